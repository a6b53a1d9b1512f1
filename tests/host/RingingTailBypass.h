#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <vector>

namespace savu::test
{

/** A reverb tail ringing through the host's bypass, recorded as a listener
    hears it, for any plug-in format's host.

    The input: a 220 Hz sine of 0.5 for 0.5 s, silence until 1.5 s, the sine
    again until 3 s, on every input channel, sent in blocks. A channel beyond
    the inputs (the right one behind a mono input) is an output only: it
    holds a stale pattern far above the signal whenever a block goes in, as
    a host's scratch memory may, and should carry the first input's signal,
    as a mono track on a stereo output does. The bypass goes on at
    the first block boundary after 1 s at which the tail is loud (its last
    sample at least half the peak of the last 0.1 s), and off at the first
    block boundary after 2 s at which the input is loud (0.4 or more). So
    the switch on cuts a ringing tail, and the switch off leaves a playing
    input for a product restarting, and a hard switch would jump at either.

    Message thread (the test's); the callbacks run on it too.
*/
class RingingTailBypass
{
public:
    using ProcessBlock = std::function<void (juce::AudioBuffer<float>& block)>;
    using SetBypassed = std::function<void (bool shouldBeBypassed)>;

    static constexpr double sampleRate = 48000.0;
    static constexpr int numChannels = 2;

    /** 10 ms: how long a switch may take to settle. */
    static constexpr int fadeSamples = 480;

    /** Runs the whole signal through the plug-in, block by block, the
        first numInputChannels channels of each block being inputs. */
    RingingTailBypass (int blockSize, const ProcessBlock& process, const SetBypassed& setBypassed,
                       int numInputChannels = numChannels);

    /** The samples at which the bypass went on and off (the first sample of
        the block that the switch applied to); 0 when it never did. */
    size_t getBypassOn() const noexcept { return bypassOn; }
    size_t getBypassOff() const noexcept { return bypassOff; }

    /** The largest sample-to-sample jump of any channel from the sample
        before a switch to the end of its fade. */
    float largestJumpAcross (size_t switchSample) const;

    /** The largest jump of any channel outside both switches' windows. */
    float largestJumpElsewhere() const;

    /** What a hard switch would jump by at a switch from the output before it
        to the input delayed by latencySamples: the larger of the channels. */
    float hardSwitchJumpOn (int latencySamples) const;

    /** The first sample in [from, to) at which a channel's output is not
        exactly its input delayed by latencySamples; `to` when there is none. */
    size_t firstDifferenceFromDelayedInput (size_t from, size_t to, int latencySamples) const;

    const std::vector<float>& getOutput (int channel) const { return output[(size_t) channel]; }

    /** The largest magnitude of any channel's output in [from, to). */
    float peakOutput (size_t from, size_t to) const;

    /** The checks every format's host test makes of the run: both switches
        happened, a hard switch would have clicked, neither switch jumps
        much further than the signal does elsewhere (half as far again at
        most, where a hard switch jumps five times as far), nothing from the switch on to
        the end of the switch off's fade is louder than the input or the
        output before and after, and from the end of the fade on until the
        bypass ends each channel's output is its input delayed by
        latencySamples (an output-only channel's: the first input's), bit
        for bit. */
    void expectSwitchesWithoutClicks (int latencySamples) const;

private:
    float delayedInput (int channel, size_t sample, int latencySamples) const;

    /** Each channel's output and delayed input at a sample, for a failure's message. */
    juce::String describeSample (size_t sample, int latencySamples) const;

    /** Per channel: what it carries in, the first input's signal on an
        output-only channel. */
    std::vector<float> input[numChannels], output[numChannels];
    size_t bypassOn = 0, bypassOff = 0;
};

} // namespace savu::test
