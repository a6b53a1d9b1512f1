#pragma once

#include "engine/LinearRamp.h"
#include "engine/Sse2.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>

/** A slow random modulation source: straight lines between random values in
    [0, 1), one new value per period of 1 / rate seconds, each line taking
    floor(sample rate x period) samples.

    The ramp and the time to the next value are kept in double precision: at
    0.002 Hz and 192 kHz a ramp step is about 1e-8 and a sample 5e-6 s out of
    500 s, both far below what a float can add to the running value, so in
    float the ramp would stall and then jump, and no new value would ever be
    drawn.

    The generator seeds itself from the clock, so two instances (and two runs)
    differ; setRandomSeed makes a run repeatable.

    Audio thread only; nothing here allocates or locks.
*/
class RandomLfo
{
public:
    /** Starts holding initialValue; the generator is seeded from the clock. */
    explicit RandomLfo (float initialValue) noexcept;

    /** Takes the sample rate (Hz, above 0) and snaps the output to its
        current target. */
    void prepare (double newSampleRate) noexcept;

    /** Sets how many new random values are drawn per second (Hz). 0 (and any
        negative value) holds the output still. Returns at once when the rate
        is unchanged; otherwise snaps the output to its current target. */
    void setRate (float newRate) noexcept;

    /** Advances one sample and returns the output, in [0, 1). */
    float getNextValue() noexcept;

    /** Advances numSamples samples, writing each output as getNextValue
        would return it. */
    void getNextValues (float* output, int numSamples) noexcept;

    /** Advances several sources numSamples samples each, source k writing
        to outputs[k] exactly what its own getNextValues would. Each source's
        countdown and ramp are chains of dependent additions; side by side
        the processor works on all of them at once. */
    template <size_t N>
    static void getNextValues (const std::array<RandomLfo*, N>& sources, const std::array<float*, N>& outputs,
                               int numSamples) noexcept;

    /** Restarts the generator from a fixed seed, for repeatable runs. */
    void setRandomSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

    /** The rate in Hz last set. */
    float getRate() const noexcept { return rate; }

    /** The value drawn last, which the output is ramping towards. */
    float getLastTarget() const noexcept { return lastTarget; }

private:
    void snapRamp() noexcept;
    void drawNextTarget() noexcept;

    /** The longest run that getNextValues advances side by side in one go. */
    static constexpr int longestStretch = 1024;

    /** How many samples from now on certainly neither draw a target nor
        end the ramp, up to limit: each of them only subtracts a sample
        interval from the countdown and adds the ramp's step. */
    int plainSamples (int limit) const noexcept;

    /** Advances every source numSamples plain samples, side by side,
        writing sample n of source k to outputs[k][offset + n]. */
    template <size_t N>
    static void advancePlainSamples (const std::array<RandomLfo*, N>& sources, const std::array<float*, N>& outputs,
                                     int offset, int numSamples) noexcept;

    float sampleRate = 0.0f;
    double sampleInterval = 0.0; // seconds
    float rate = 0.0f;
    double period = 0.0;         // seconds
    float lastTarget = 0.0f;
    double timeToNext = 0.0;     // seconds
    juce::Random random;
    LinearRamp smoother;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RandomLfo)
};

// Defined here so that the diffuser's seven calls per sample inline.
inline float RandomLfo::getNextValue() noexcept
{
    if (rate == 0.0f)
        return (float) smoother.getCurrentValue();

    if (timeToNext <= 0.0)
        drawNextTarget();

    timeToNext -= sampleInterval;
    return (float) smoother.getNextValue();
}

inline void RandomLfo::drawNextTarget() noexcept
{
    lastTarget = random.nextFloat();
    smoother.setTargetValue (lastTarget);
    timeToNext += period;
}

inline int RandomLfo::plainSamples (int limit) const noexcept
{
    if (! (timeToNext > 0.0))
        return 0;

    // The countdown stays above 0 for floor(t / interval) - 1 more samples
    // with a whole interval to spare. Each subtraction rounds by at most
    // 2^-53 t, so a stretch of up to longestStretch samples drifts by less
    // than 3e-13 t, below one interval while t spans fewer than 3e12 of
    // them (a period of 180 days at 192 kHz).
    auto samples = (double) limit;

    if (sampleInterval > 0.0)
        samples = juce::jmin (samples, std::floor (timeToNext / sampleInterval) - 1.0);

    // The ramp's last step lands on the target instead of adding the step.
    if (smoother.isSmoothing())
        samples = juce::jmin (samples, (double) (smoother.getCountdown() - 1));

    return samples > 0.0 ? (int) samples : 0;
}

template <size_t N>
void RandomLfo::getNextValues (const std::array<RandomLfo*, N>& sources, const std::array<float*, N>& outputs,
                               int numSamples) noexcept
{
    for (const auto* source : sources)
    {
        if (source->rate == 0.0f)
        {
            for (size_t k = 0; k < N; ++k)
                sources[k]->getNextValues (outputs[k], numSamples);

            return;
        }
    }

    // Stretches in which no source draws or ends its ramp run side by side;
    // a sample on which one does runs source by source. A new target comes
    // once per period, thousands of samples apart.
    for (int n = 0; n < numSamples;)
    {
        auto stretch = juce::jmin (numSamples - n, longestStretch);

        for (const auto* source : sources)
            stretch = source->plainSamples (stretch);

        if (stretch > 0)
        {
            advancePlainSamples (sources, outputs, n, stretch);
            n += stretch;
            continue;
        }

        for (size_t k = 0; k < N; ++k)
            outputs[k][n] = sources[k]->getNextValue();

        ++n;
    }
}

template <size_t N>
void RandomLfo::advancePlainSamples (const std::array<RandomLfo*, N>& sources, const std::array<float*, N>& outputs,
                                     int offset, int numSamples) noexcept
{
   #if SAVU_SSE2
    // Two sources to a register; an odd last one pairs with a still lane
    // whose values go nowhere.
    constexpr auto pairs = (N + 1) / 2;
    __m128d times[pairs], intervals[pairs], values[pairs], steps[pairs];
    std::array<float*, 2 * pairs> destinations {};

    for (size_t p = 0; p < pairs; ++p)
    {
        const auto& first = *sources[2 * p];
        const auto& second = 2 * p + 1 < N ? *sources[2 * p + 1] : first;
        const auto still = 2 * p + 1 >= N;

        times[p] = _mm_setr_pd (first.timeToNext, second.timeToNext);
        intervals[p] = _mm_setr_pd (first.sampleInterval, still ? 0.0 : second.sampleInterval);
        values[p] = _mm_setr_pd (first.smoother.getCurrentValue(), second.smoother.getCurrentValue());
        steps[p] = _mm_setr_pd (first.smoother.isSmoothing() ? first.smoother.getStep() : 0.0,
                                ! still && second.smoother.isSmoothing() ? second.smoother.getStep() : 0.0);
        destinations[2 * p] = outputs[2 * p] + offset;
        destinations[2 * p + 1] = still ? nullptr : outputs[2 * p + 1] + offset;
    }

    for (int n = 0; n < numSamples; ++n)
    {
        for (size_t p = 0; p < pairs; ++p)
        {
            times[p] = _mm_sub_pd (times[p], intervals[p]);
            values[p] = _mm_add_pd (values[p], steps[p]);
            const auto out = _mm_cvtpd_ps (values[p]);
            _mm_store_ss (destinations[2 * p] + n, out);

            if (2 * p + 1 < N)
                _mm_store_ss (destinations[2 * p + 1] + n, _mm_shuffle_ps (out, out, _MM_SHUFFLE (1, 1, 1, 1)));
        }
    }

    for (size_t k = 0; k < N; ++k)
    {
        const auto lane = [&] (const __m128d v) { return (k % 2 == 0) ? _mm_cvtsd_f64 (v) : _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); };
        auto& source = *sources[k];
        source.timeToNext = lane (times[k / 2]);
        source.smoother.skipSteps (numSamples, lane (values[k / 2]));
    }
   #else
    for (size_t k = 0; k < N; ++k)
    {
        auto& source = *sources[k];
        auto time = source.timeToNext;
        auto value = source.smoother.getCurrentValue();
        const auto step = source.smoother.isSmoothing() ? source.smoother.getStep() : 0.0;

        for (int n = 0; n < numSamples; ++n)
        {
            time -= source.sampleInterval;
            value += step;
            outputs[k][offset + n] = (float) value;
        }

        source.timeToNext = time;
        source.smoother.skipSteps (numSamples, value);
    }
   #endif
}
