#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** One fractional-delay all-pass stage of the diffuser.

    With v the ring read `delay` samples back (linear interpolation),
    w = x - g v is written and g w + v comes out, so the stage's transfer is
    (g + z^-D) / (1 + g z^-D): flat in magnitude, it only smears in time.

    The ring keeps one guard sample after its end that repeats sample 0, so
    reading between the last sample and the first needs no wrap.

    Clearing costs the same few steps whatever the capacity: the stage keeps
    which samples of the ring have been written since, and reads the others
    as silence.

    Audio thread only. setSize allocates and belongs to the owner's prepare;
    everything else is real-time safe.
*/
class AllPassFilter
{
public:
    /** An empty stage (capacity 0): it outputs silence until sized. */
    AllPassFilter();
    virtual ~AllPassFilter() = default;

    /** Runs one sample through the stage. Returns 0 while the capacity is 0. */
    float processSample (float x) noexcept;

    /** Runs numSamples samples through the stage, sample n with the read
        delay delays[n] (each as setDelay would have left it), exactly as
        that many processSample calls would; output may be input. The stored
        delay is left as it is; without delays (nullptr) it serves every
        sample. With the samples in one loop the processor
        overlaps consecutive ones (each reads the ring at least a sample
        back), where per sample calls wait for the stage before. */
    void process (const float* input, float* output, const float* delays, int numSamples) noexcept;

    /** Sets the read delay to base x factor samples, held within
        [1, capacity] so that the read never overtakes the write. */
    void setDelay (float base, float factor) noexcept;

    /** Writes to delays[n] the read delay that setDelay (base, factors[n])
        would leave, for n below numSamples; the stored delay is untouched. */
    void delaysFor (float base, const float* factors, float* delays, int numSamples) const noexcept;

    /** Gives the ring a capacity of n samples (negative counts as 0), clears
        it and restarts the write position. Allocates: prepare only. */
    void setSize (int n);

    /** Sets the all-pass coefficient g; |g| < 1 keeps the stage stable. */
    void setCoefficient (float g) noexcept { coefficient = g; }

    /** Silences the ring and restarts the write position; afterwards silence
        in gives silence out, whatever delay is set later. */
    void clear() noexcept;

    /** The read delay in samples, fractional, within [1, capacity]. */
    float getDelay() const noexcept { return delay; }

    /** The ring capacity in samples. */
    int getSize() const noexcept { return size; }

    /** The all-pass coefficient g. */
    float getCoefficient() const noexcept { return coefficient; }

private:
    struct ReadStep
    {
        bool exact = false;
        int offset = 0;
        float fraction = 0.0f;
    };

    static float delayFor (float base, float factor, float capacity) noexcept;
    static ReadStep readStepFor (float delay, int size) noexcept;
    void updateReadStep() noexcept;

    /** The ring read `fraction` of the way from sample index to the next (the
        guard included); the samples from writeAt up to unwritten, not written
        since the last clear, read as silence. Once the writes have gone round
        the ring (unwritten 0) there is nothing to look for. */
    static float readBetween (const float* ring, int index, float fraction, int writeAt, int unwritten) noexcept;

    float delay = 0.0f;
    int writeIndex = 0;
    float coefficient = 0.0f;
    std::vector<float> buffer;
    int size = 0;

    // The samples from writeIndex up to here hold what was there before the
    // last clear; 0 once the write position has gone round.
    int unwrittenEnd = 0;

    // Where the read lands, as processSample computes it, worked out once per
    // delay: while every position (float) writeIndex - delay is exact, which
    // holds when the delay is at least half the capacity less one sample,
    // the read trails the write by ceil(delay) samples with the fraction
    // ceil(delay) - delay on every sample.
    bool readIsExact = false;
    int readOffset = 0;
    float readFraction = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AllPassFilter)
};

inline float AllPassFilter::readBetween (const float* ring, int index, float fraction, int writeAt, int unwritten) noexcept
{
    auto before = ring[index];
    auto after = ring[index + 1];

    if (unwritten != 0)
    {
        if (index >= writeAt && index < unwritten)
            before = 0.0f;

        if (index + 1 >= writeAt && index + 1 < unwritten)
            after = 0.0f;
    }

    return before + (after - before) * fraction;
}

// Defined here so that the diffuser's fourteen calls per sample inline.
inline float AllPassFilter::processSample (float x) noexcept
{
    if (size < 1)
        return 0.0f;

    int index;
    float fraction;

    if (readIsExact)
    {
        index = writeIndex - readOffset;
        fraction = readFraction;

        if (index < 0)
            index += size;
    }
    else
    {
        const auto position = (float) writeIndex - delay;

        // floor() without the library call that baseline x86-64 compiles it to.
        index = (int) position;

        if ((float) index > position)
            --index;

        fraction = position - (float) index;

        if (index < 0)
            index += size;
        else if (index >= size)
            index -= size;
    }

    auto* ring = buffer.data();
    const auto delayed = readBetween (ring, index, fraction, writeIndex, unwrittenEnd);
    const auto w = x - coefficient * delayed;

    ring[writeIndex] = w;

    if (writeIndex == 0)
        ring[size] = w;

    if (++writeIndex >= size)
    {
        writeIndex -= size;
        unwrittenEnd = 0;
    }

    return coefficient * w + delayed;
}

inline float AllPassFilter::delayFor (float base, float factor, float capacity) noexcept
{
    auto samples = base * factor;
    samples = samples >= 1.0f ? samples : 1.0f; // also catches NaN
    return samples > capacity ? capacity : samples;
}

inline void AllPassFilter::delaysFor (float base, const float* factors, float* delays, int numSamples) const noexcept
{
    const auto capacity = (float) size;

    for (int n = 0; n < numSamples; ++n)
        delays[n] = delayFor (base, factors[n], capacity);
}

inline void AllPassFilter::setDelay (float base, float factor) noexcept
{
    const auto samples = delayFor (base, factor, (float) size);

    if (samples != delay)
    {
        delay = samples;
        updateReadStep();
    }
}

inline AllPassFilter::ReadStep AllPassFilter::readStepFor (float d, int capacity) noexcept
{
    // With w an integer below the capacity and d the delay: for w up to 2 d
    // the difference w - d is a multiple of d's last place no larger than d
    // (or, from d / 2 on, exact by Sterbenz's lemma), so a float holds it
    // exactly; then floor(w - d) = w - ceil(d) and the fraction is
    // ceil(d) - d, itself exact. Beyond 2 d the difference may round.
    ReadStep step;

    if (! (d >= 1.0f && 2.0f * d >= (float) (capacity - 1) && d < 16777216.0f && d <= (float) capacity))
        return step;

    auto whole = (int) d;

    if ((float) whole < d)
        ++whole;

    step.exact = true;
    step.offset = whole;
    step.fraction = (float) whole - d;
    return step;
}

inline void AllPassFilter::updateReadStep() noexcept
{
    const auto step = readStepFor (delay, size);
    readIsExact = step.exact;
    readOffset = step.offset;
    readFraction = step.fraction;
}
