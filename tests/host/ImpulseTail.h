#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <vector>

namespace savu::test
{

/** A plug-in's answer to one impulse (1 left, 0.5 right) over a long render,
    block by block, for any plug-in format's host: whether every sample was
    finite, and the largest sample of either output in each second. Only the
    figures are kept, so that renders of tens of millions of samples need no
    memory.

    Message thread (the test's); the callback runs on it too.
*/
class ImpulseTail
{
public:
    using ProcessBlock = std::function<void (juce::AudioBuffer<float>& stereoBlock)>;

    /** Renders whole seconds of audio at sampleRate in blocks of blockSize. */
    ImpulseTail (double sampleRate, int blockSize, int seconds, const ProcessBlock& process);

    bool isFinite() const noexcept { return finite; }

    /** The largest sample of either output from second `from` up to second
        `to` (excluded), dBFS; -400 for exact silence. */
    double getPeakDecibels (int from, int to) const noexcept;

private:
    bool finite = true;
    std::vector<double> peaks; // the largest sample of each second
};

} // namespace savu::test
