#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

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

    float sampleRate = 0.0f;
    double sampleInterval = 0.0; // seconds
    float rate = 0.0f;
    double period = 0.0;         // seconds
    float lastTarget = 0.0f;
    double timeToNext = 0.0;     // seconds
    juce::Random random;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> smoother;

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

    std::array<decltype (smoother), N> ramps;
    std::array<double, N> times {};

    for (size_t k = 0; k < N; ++k)
    {
        ramps[k] = sources[k]->smoother;
        times[k] = sources[k]->timeToNext;
    }

    for (int n = 0; n < numSamples; ++n)
    {
        for (size_t k = 0; k < N; ++k)
        {
            auto& source = *sources[k];

            if (times[k] <= 0.0)
            {
                source.smoother = ramps[k];
                source.timeToNext = times[k];
                source.drawNextTarget();
                ramps[k] = source.smoother;
                times[k] = source.timeToNext;
            }

            times[k] -= source.sampleInterval;
            outputs[k][n] = (float) ramps[k].getNextValue();
        }
    }

    for (size_t k = 0; k < N; ++k)
    {
        sources[k]->smoother = ramps[k];
        sources[k]->timeToNext = times[k];
    }
}
