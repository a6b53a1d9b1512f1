#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** One channel of the pre-delay: a ring of recorded input read back a
    smoothed, possibly fractional, number of samples later.

    The ring keeps one guard sample after its end that always repeats sample
    0, so reading between the last sample and the first needs no wrap. The
    delay is held in double precision: a four-second ring at 192 kHz has
    768000 samples, where a float keeps only 1/16 of a sample and a moving
    delay would grate.

    A reset (clear) costs the same whatever the ring's length: rather than
    zeroing seconds of samples on the audio thread, the line remembers which
    of them have been written since, and reads the others as silence.

    Threading: setSize and makeRing allocate and belong to prepare or to a
    thread other than the audio thread; everything else is real-time safe. A
    delay longer than the ring allows is clamped to it; on the audio thread
    the ring grows only by swapping in one made elsewhere (swapInRing).
*/
class PreDelayLine
{
public:
    /** A setting: the owner sets its target, the line steps it per sample. */
    using Setting = juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear>;

    /** Where a delayed read lands: the ring index of the earlier sample and
        the weight of the next one. */
    struct ReadPosition
    {
        int index = 0;         ///< 0 to size - 1
        float fraction = 0.0f; ///< 0 to below 1
    };

    PreDelayLine() = default;

    /** Grows the ring to n samples when n exceeds the current size (it never
        shrinks), then silences it (clear). Allocates
        when growing: prepare or message thread only. */
    void setSize (int n);

    /** A silent ring of n samples and its guard, for swapInRing. Allocates:
        never on the audio thread. */
    static std::vector<float> makeRing (int n);

    /** Takes over a ring made by makeRing when it is longer than the current
        one: the line then holds that many samples of silence, its write
        position restarts and its delay setting is kept. The previous storage
        is left in ring, to be freed off the audio thread; a ring that is not
        longer is left there untouched. Real-time safe: swaps, never
        allocates or frees. Returns whether the line took the ring. */
    bool swapInRing (std::vector<float>& ring) noexcept;

    /** Silences the ring and restarts the write position; afterwards silence
        in gives silence out, however far back the delay later reaches. The
        delay setting is kept. Takes the same few steps at any ring length. */
    void clear() noexcept;

    /** Records one sample and returns the sample delaySamples behind it
        (the sample itself at a delay of 0 or less). An unsized line passes
        the input through. */
    float processSample (float x) noexcept;

    /** Runs processSample over numSamples samples in place. */
    void process (float* samples, int numSamples) noexcept;

    /** The ring length in samples. */
    int getSize() const noexcept { return size; }

    /** The longest delay the ring can give, size - 1 samples; longer
        settings are clamped to it. */
    int getMaximumDelaySamples() const noexcept { return juce::jmax (0, size - 1); }

    /** Where a read delay samples behind writeIndex lands in a ring of size
        samples (delay between 0 and size, writeIndex between 0 and size - 1):
        the index always stays inside the ring, even when the wrapped position
        rounds to exactly size. */
    static ReadPosition getReadPosition (int writeIndex, double delay, int size) noexcept;

    /** The delay in samples, fractional while it ramps. The owner sets its
        target (and its ramp length at prepare). */
    Setting delaySamples { 0.0 };

private:
    /** Ring sample i, or silence where nothing has been written since the
        last clear. i may be the guard. */
    float recordedAt (int i) const noexcept { return i > writeIndex && i < unwrittenEnd ? 0.0f : buffer[(size_t) i]; }

    std::vector<float> buffer; // size + 1 samples, the last one a guard
    int writeIndex = 0;
    int size = 0;

    // The samples from the one after writeIndex up to here hold what was
    // there before the last clear; 0 once the write position has gone round.
    int unwrittenEnd = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreDelayLine)
};
