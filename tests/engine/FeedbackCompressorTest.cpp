/*
 * Tests a compressor's time constants, its static gain curve and its envelope follower.
 * setSampleRate sets attack and release coefficients, which are compared with
 * exp(-2π/(rate·ms/1000)) for 10 ms and 100 ms. gainForEnvelope is checked as a 2:1 curve above a
 * -6 dB threshold. process writes the gained samples back into its two arguments; it is driven
 * with steady and step signals and checked against that curve and a one-pole envelope, and reset
 * must return the envelope to zero.
 */
#include "engine/FeedbackCompressor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

struct CoefficientCase
{
    float sampleRate;
    float attack;
    float release;
};

TEST (FeedbackCompressor, TimeCoefficientsFollowTheSampleRate)
{
    FeedbackCompressor compressor;
    EXPECT_EQ (compressor.getAttackCoefficient(), 0.0f); // no rate yet
    EXPECT_NEAR (compressor.getThresholdGain(), 0.5011872f, 1e-7f);

    // At 48000 Hz, 10 ms is 480 samples, so exp(-2π/480) = 0.98700, the rounded value listed for
    // 48 kHz; 100 ms gives 0.99869.
    const auto exact = [] (double rate, double ms) { return std::exp (-2.0 * juce::MathConstants<double>::pi / (rate * ms * 0.001)); };

    for (const auto& c : { CoefficientCase { 44100.0f, 0.98585f, 0.99858f }, CoefficientCase { 48000.0f, 0.98700f, 0.99869f },
                           CoefficientCase { 22050.0f, (float) exact (22050.0, 10.0), (float) exact (22050.0, 100.0) },
                           CoefficientCase { 192000.0f, (float) exact (192000.0, 10.0), (float) exact (192000.0, 100.0) } })
    {
        compressor.setSampleRate (c.sampleRate);
        EXPECT_NEAR (compressor.getAttackCoefficient(), c.attack, 5e-6f) << c.sampleRate;
        EXPECT_NEAR (compressor.getReleaseCoefficient(), c.release, 5e-6f) << c.sampleRate;
    }
}

struct GainCase
{
    float envelope;
    float gain;
};

TEST (FeedbackCompressor, GainTableHalvesEveryDecibelAboveTheThreshold)
{
    FeedbackCompressor compressor;

    // Above 0.5011872 the gain is (envelope / 0.5011872)^-0.5: for 2.0 the ratio is 3.9905 and the
    // gain 0.50059. At and below the threshold the gain is exactly 1.
    const GainCase cases[] = {
        { 0.0f, 1.0f },  { 0.25f, 1.0f },        { 0.5011872f, 1.0f },
        { 1.0f, 0.70795f }, // (1 / 0.5011872)^-0.5
        { 2.0f, 0.50059f }, { 4.0f, 0.35397f }, { 100.0f, 0.070795f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (compressor.gainForEnvelope (c.envelope), c.gain, 2e-5f * c.gain) << c.envelope;

    // In decibels: output level = threshold + (input level - threshold) / 2.
    for (const float inputDb : { 0.0f, 6.0f, 20.0f, 40.0f })
    {
        const auto input = juce::Decibels::decibelsToGain (inputDb);
        const auto outputDb = juce::Decibels::gainToDecibels (input * compressor.gainForEnvelope (input));
        // For 20 dB in, the output is -6 + 26/2 = 7 dB.
        EXPECT_NEAR (outputDb, -6.0f + (inputDb + 6.0f) / 2.0f, 1e-3f) << inputDb;
    }
}

TEST (FeedbackCompressor, SteadyLevelsSettleOnTheGainTable)
{
    FeedbackCompressor compressor;
    compressor.setSampleRate (48000.0f);

    for (const float level : { 0.1f, 0.5f, 1.0f, 3.0f, 30.0f })
    {
        compressor.reset();
        float left = 0.0f, right = 0.0f;

        // A second of a steady level: the envelope settles within a few
        // attack times. The quieter side gets the louder side's gain.
        for (int n = 0; n < 48000; ++n)
        {
            // Alternating signs keep |left| at level on every sample, so the envelope sees a
            // constant level with no ripple. The right side sits at a quarter of it, so it must
            // end up with the louder side's gain.
            left = (n % 2 == 0 ? level : -level);
            right = 0.25f * left;
            compressor.process (left, right);
        }

        const auto expectedGain = compressor.gainForEnvelope (level);
        // The envelope settles on the input level itself, so the gain applied must match
        // gainForEnvelope(level).
        EXPECT_NEAR (compressor.getEnvelope(), level, level * 1e-4f);
        EXPECT_NEAR (std::abs (left), level * expectedGain, level * 1e-4f) << level;
        EXPECT_NEAR (std::abs (right), 0.25f * level * expectedGain, level * 1e-4f) << level;
    }
}

TEST (FeedbackCompressor, EnvelopeRisesWithTheAttackAndFallsWithTheRelease)
{
    FeedbackCompressor compressor;
    compressor.setSampleRate (48000.0f);
    const auto attack = compressor.getAttackCoefficient();
    const auto release = compressor.getReleaseCoefficient();

    // One loud sample moves the envelope by (1 - attack) of the step.
    float left = 2.0f, right = 0.0f;
    compressor.process (left, right);
    // From a zero envelope, a one-pole step to 2.0 gives 2·(1 - attack) ≈ 0.026 at 48 kHz.
    EXPECT_NEAR (compressor.getEnvelope(), 2.0f * (1.0f - attack), 1e-6f);

    // Then it falls by the release coefficient per sample of silence.
    const auto start = compressor.getEnvelope();

    for (int n = 0; n < 480; ++n)
    {
        left = right = 0.0f;
        compressor.process (left, right);
    }

    EXPECT_NEAR (compressor.getEnvelope(), start * std::pow (release, 480.0f), 1e-6f);

    // A step held for the attack time (10 ms) reaches 1 - e^-2pi of it.
    compressor.reset();

    for (int n = 0; n < 480; ++n)
    {
        left = 1.0f;
        right = 1.0f;
        compressor.process (left, right);
    }

    // 480 samples at 48 kHz is the 10 ms attack time, and attack^480 = exp(-2π), so a unit step
    // leaves the envelope at 1 - exp(-2π) ≈ 0.99813.
    EXPECT_NEAR (compressor.getEnvelope(), 1.0f - std::exp (-juce::MathConstants<float>::twoPi), 1e-4f);

    compressor.reset();
    EXPECT_EQ (compressor.getEnvelope(), 0.0f);
}

} // namespace
