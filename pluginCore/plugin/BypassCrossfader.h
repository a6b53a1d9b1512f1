#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace ov::pluginCore
{

/** The host's bypass without a click: whenever the host switches between
    processing and bypassing, the output crossfades over 10 ms between the
    product's output and the input delayed by the reported latency, as a
    product's own level switches fade. Once the fade is over, the bypassed
    output is the delayed input, sample for sample.

    The delay line is fed with every block, processed or bypassed, so that at
    a switch it already holds the recent input and the delayed input never
    starts stale or silent.

    An output channel without an input of its own (the right one behind a
    mono input) holds whatever the host left in it: scratch memory, or the
    last block's output. It is never read. Such a channel carries channel 0's
    input instead, delayed as channel 0 is, the copy that a product makes
    before it processes; with no input channel at all, it carries silence.
    Its delay line is fed that way in every block, processed or bypassed, so
    that nothing stale is left in it when the layout changes.

    While the host bypasses, the product runs only until its output has faded
    out; after that it is no longer called, so a session with many bypassed
    instances spends no more than a delay line on each. When the host
    processes again, the product is reset first and starts from silence:
    nothing it held when it stopped (a tail cut off mid-ring, filters
    mid-swing) comes back, and the fade from the delayed input covers the
    restart. A bypass that ends while its fade-out is still running stops
    nothing: the fade just turns back from where it is.

    Each block goes through two calls, as with juce::dsp::DryWetMixer:
    pushInput before the product runs on the block, then mixOutput after it.

    Threads: prepare on the host's preparation thread (it allocates), never
    during the audio callback; everything else on the audio thread, where
    nothing locks or allocates.
*/
class BypassCrossfader
{
public:
    /** How long a switch fades, in seconds. */
    static constexpr double fadeSeconds = 0.01;

    /** What the product has to do in a block. */
    struct ProductRun
    {
        /** False while the host bypasses and the product's output has faded out. */
        bool runs = true;

        /** Samples from the block's start that the product processes in place:
            the whole block, or while a bypass fades out, the rest of the fade. */
        int numSamples = 0;

        /** The product was silenced for a whole bypass: reset it before it runs. */
        bool restartsFromSilence = false;
    };

    BypassCrossfader() = default;

    /** Sizes the delay line for the largest latency (its capacity only grows,
        and it is cleared), the fade for the rate, and the fade's buffers for
        numChannels (at least one). The first block after it takes the host's
        mode at once, without a fade: nothing was playing. Allocates. */
    void prepare (double sampleRate, int numChannels, int maximumLatencySamples);

    /** False until the first prepare. Unprepared, every processed block runs
        the product whole and a bypassed block passes the input unchanged,
        with channel 0's input (or silence) in every output-only channel. */
    bool isPrepared() const noexcept { return prepared; }

    /** The delay of the bypassed signal, in samples: clamped to what the
        delay line holds. Audio thread. */
    void setLatencySamples (int latencySamples) noexcept;

    /** Feeds the block's input (every channel prepared for) into the delay
        line, keeps the delayed input that a fade will mix and, while the host
        bypasses, writes the delayed input over the samples the product will
        not process. The first numInputChannels channels are the inputs (the
        processor's count in this block, as it may change between prepares);
        every channel after them is an output only, fed with channel 0's
        input. Says what the product must do with the block before
        mixOutput. Audio thread. */
    ProductRun pushInput (juce::AudioBuffer<float>& buffer, int numInputChannels, bool hostBypassed) noexcept;

    /** Mixes the block that the product has processed: across a fade, from
        the product's output to the delayed input or back, with a linear gain
        ramp. A bypassed block then clears every channel beyond those
        prepared: they cannot be kept in time with the others, and silence is
        safer than an early copy. Audio thread. */
    void mixOutput (juce::AudioBuffer<float>& buffer) noexcept;

private:
    using DelayLine = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None>;

    DelayLine delayLine;
    int delayCapacity = 0;
    int delayChannels = 0;

    /** 1: the product's output; 0: the delayed input. */
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> productGain;
    juce::AudioBuffer<float> fadeInput; ///< the delayed input of the block's fading samples
    std::vector<float> fadeGains;       ///< the product's gain at each of them
    int fadingSamples = 0;
    bool blockBypassed = false;

    bool prepared = false;
    bool started = false;
    bool productSilenced = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BypassCrossfader)
};

} // namespace ov::pluginCore
