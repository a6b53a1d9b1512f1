#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

namespace savu::test
{

/** A plug-in's answer to one impulse (1 left, 0.5 right) over a long render,
    block by block, for any plug-in format's host: whether every sample was
    finite and how loud the latest part of it still is. Only the figures are
    kept, so that renders of tens of millions of samples need no memory.

    Message thread (the test's); the callback runs on it too.
*/
class ImpulseTail
{
public:
    using ProcessBlock = std::function<void (juce::AudioBuffer<float>& stereoBlock)>;

    /** Renders seconds of audio at sampleRate in blocks of blockSize and
        measures the largest sample from lateFromSeconds on. */
    ImpulseTail (double sampleRate, int blockSize, double seconds, double lateFromSeconds, const ProcessBlock& process);

    bool isFinite() const noexcept { return finite; }

    /** The largest sample of either output from lateFromSeconds on, dBFS
        (-400 for exact silence). */
    double getLatePeakDecibels() const noexcept;

private:
    bool finite = true;
    double latePeak = 0.0;
};

} // namespace savu::test
