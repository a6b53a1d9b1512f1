/*
 * Checks the table oscillator against a double-precision sine over long runs, and checks that
 * start phases map to wrapped table positions. It also checks that the oscillator stays still
 * without a sample rate and keeps its position inside the table for tiny, huge or negative steps
 * and odd phases. Further checks: non-finite frequencies are ignored, and a negative frequency
 * mirrors the tone in time.
 */
#include "engine/SineTableOscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

// One tone to render: sample rate, frequency in Hz (negative values run backwards) and start phase
// in cycles.
struct ToneCase
{
    double sampleRate;
    double hz;
    float startPhase;
};

TEST (SineTableOscillator, FollowsTheExactSineOverManyPeriods)
{
    const ToneCase cases[] = {
        { 44100.0, 0.01, 0.0f },   { 48000.0, 0.5, 0.11f },    { 48000.0, 440.0, 0.25f },
        { 22050.0, 1000.0, 0.3f }, { 96000.0, -200.0, 0.0f },  { 192000.0, 2000.0, 0.75f },
        { 44100.0, -1999.0, 0.5f }, { 48000.0, 12345.6, 0.9f },
    };

    for (const auto& c : cases)
    {
        SineTableOscillator oscillator (c.startPhase);
        oscillator.setSampleRate (c.sampleRate);
        oscillator.setFrequency (c.hz);

        double worst = 0.0;

        for (int n = 0; n < 100000; ++n)
        {
            // The expected phase is computed afresh from n in double, so it carries no accumulated
            // error; at 48 kHz, 440 Hz and start 0.25, sample 48000 sits at 440.25 cycles.
            const double cycles = static_cast<double> (c.startPhase) + c.hz * static_cast<double> (n) / c.sampleRate;
            const double expected = std::sin (juce::MathConstants<double>::twoPi * cycles);
            // Only the largest absolute deviation over all 100000 samples is kept, so one bad
            // sample anywhere fails the case.
            worst = std::max (worst, std::abs (static_cast<double> (oscillator.getNextSample()) - expected));
        }

        // Single-precision table with linear interpolation: a few 1e-7.
        EXPECT_LT (worst, 1.0e-6) << c.hz << " Hz at " << c.sampleRate << " Hz, start phase " << c.startPhase;
    }
}

TEST (SineTableOscillator, QuarterStartPhaseIsTheCosine)
{
    SineTableOscillator cosine (0.25f);
    // Positions are in table entries: a quarter cycle lands on entry 8192, so the full table spans
    // 32768 entries.
    EXPECT_DOUBLE_EQ (cosine.getPosition(), 8192.0);
    EXPECT_NEAR (cosine.getNextSample(), 1.0f, 1.0e-7f);

    SineTableOscillator wrapped (1.25f);
    // A phase of 1.25 wraps to 0.25 and gives the same entry as the cosine above.
    EXPECT_DOUBLE_EQ (wrapped.getPosition(), 8192.0);

    SineTableOscillator negative (-0.25f);
    // A phase of -0.25 wraps to 0.75, which is 3 × 8192 = 24576.
    EXPECT_DOUBLE_EQ (negative.getPosition(), 24576.0);
}

TEST (SineTableOscillator, DoesNotMoveWithoutASampleRate)
{
    SineTableOscillator oscillator (0.1f);
    oscillator.setFrequency (440.0);
    const double start = oscillator.getPosition();

    for (int n = 0; n < 10; ++n)
        oscillator.getNextSample();

    // With no sample rate set, the step stays zero and the position stays exactly where the phase
    // put it.
    EXPECT_EQ (oscillator.getPosition(), start);
    EXPECT_EQ (oscillator.getIncrement(), 0.0);
}

TEST (SineTableOscillator, TinyNegativeStepsNeverLeaveTheTable)
{
    // A step just below zero makes position + tableSize round to exactly
    // tableSize; the next read would then index past the guard entry.
    for (const double hz : { -1.0e-300, -1.0e-20, -1.0e-13, -1.0e-9 })
    {
        SineTableOscillator oscillator (0.0f);
        oscillator.setSampleRate (48000.0);
        oscillator.setFrequency (hz);

        for (int n = 0; n < 1000; ++n)
        {
            const float value = oscillator.getNextSample();
            // The range is checked after every sample, so a single stray wrap is caught at once.
            ASSERT_GE (oscillator.getPosition(), 0.0) << hz;
            ASSERT_LT (oscillator.getPosition(), static_cast<double> (SineTableOscillator::tableSize)) << hz;
            ASSERT_NEAR (value, 0.0f, 1.0e-6f) << "sample " << n << " at " << hz << " Hz";
        }
    }
}

TEST (SineTableOscillator, PositionStaysInsideForAnyStepOrPhase)
{
    SineTableOscillator oscillator (0.0f);
    oscillator.setSampleRate (22050.0);

    // Steps beyond a whole period per sample, both ways, and phases outside [0, 1).
    for (const double hz : { 50000.0, -50000.0, 22050.0, -22050.0, 1.0e9, -3.3e7 })
    {
        oscillator.setFrequency (hz);

        for (const float phase : { 0.0f, 1.0f, -1.0f, -1.0e-12f, 0.99999994f, 7.5f, -3.25f })
        {
            oscillator.setPhase (phase);

            for (int n = 0; n < 64; ++n)
            {
                // At 22050 Hz, 1e9 Hz is about 45351 periods per sample, far beyond one wrap per
                // step.
                const float value = oscillator.getNextSample();
                ASSERT_TRUE (std::isfinite (value));
                ASSERT_LE (std::abs (value), 1.0f);
                ASSERT_GE (oscillator.getPosition(), 0.0);
                ASSERT_LT (oscillator.getPosition(), static_cast<double> (SineTableOscillator::tableSize));
            }
        }
    }

    const double before = oscillator.getFrequency();
    // Neither NaN nor infinity is taken, so the last finite frequency remains.
    oscillator.setFrequency (std::numeric_limits<double>::quiet_NaN());
    oscillator.setFrequency (std::numeric_limits<double>::infinity());
    EXPECT_EQ (oscillator.getFrequency(), before);
}

TEST (SineTableOscillator, NegativeFrequencyRunsBackwards)
{
    SineTableOscillator forwards (0.3f);
    SineTableOscillator backwards (0.3f);

    for (auto* oscillator : { &forwards, &backwards })
        oscillator->setSampleRate (48000.0);

    forwards.setFrequency (100.0);
    backwards.setFrequency (-100.0);

    // sin(φ + x) and sin(φ - x) share sin φ cos x; their sum is 2 sin φ cos x.
    const double phase = juce::MathConstants<double>::twoPi * static_cast<double> (0.3f);

    for (int n = 0; n < 2000; ++n)
    {
        // x grows by one period every 480 samples, so 2000 samples cover just over four periods.
        const double x = juce::MathConstants<double>::twoPi * 100.0 * n / 48000.0;
        const double sum = static_cast<double> (forwards.getNextSample()) + static_cast<double> (backwards.getNextSample());
        ASSERT_NEAR (sum, 2.0 * std::sin (phase) * std::cos (x), 2.0e-6) << n;
    }
}

} // namespace
