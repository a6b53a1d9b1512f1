#include "engine/RandomLfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

TEST (RandomLfo, RateZeroHoldsTheInitialValueForever)
{
    RandomLfo lfo (0.25f);
    lfo.setRandomSeed (1);
    lfo.prepare (48000.0);

    for (int n = 0; n < 48000; ++n)
        ASSERT_EQ (lfo.getNextValue(), 0.25f) << "at sample " << n;

    lfo.setRate (-3.0f); // held still like 0
    EXPECT_EQ (lfo.getNextValue(), 0.25f);
}

// Straight lines from one random value to the next, one per period: the
// output moves by at most 1 / (samples per period) per sample, stays in
// [0, 1) and reaches a new value once per period.
TEST (RandomLfo, RampsLinearlyToANewRandomValueEveryPeriod)
{
    struct Case { double sampleRate; float rate; };

    for (const auto c : { Case { 22050.0, 50.0f }, Case { 48000.0, 10.0f }, Case { 192000.0, 3.0f } })
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, rate " << c.rate);

        RandomLfo lfo (0.0f);
        lfo.setRandomSeed (42);
        lfo.prepare (c.sampleRate);
        lfo.setRate (c.rate);

        const auto samplesPerPeriod = std::floor (c.sampleRate / c.rate);
        constexpr int periods = 20;
        const auto length = (int) samplesPerPeriod * periods;

        float previous = 0.0f;
        float previousTarget = -1.0f;
        float largestStep = 0.0f;
        int draws = 0;

        for (int n = 0; n < length; ++n)
        {
            const auto value = lfo.getNextValue();
            ASSERT_GE (value, 0.0f);
            ASSERT_LT (value, 1.0f);

            if (lfo.getLastTarget() != previousTarget)
            {
                // Each new line starts where the last one ended: at its target.
                if (draws > 0)
                {
                    EXPECT_NEAR (previous, previousTarget, 1.0e-5f) << "at sample " << n;
                }

                previousTarget = lfo.getLastTarget();
                ++draws;
            }

            largestStep = std::max (largestStep, std::abs (value - previous));
            previous = value;
        }

        EXPECT_NEAR (draws, periods, 1);
        EXPECT_LE (largestStep, (float) (1.0 / samplesPerPeriod) * 1.001f);
    }
}

// At 0.002 Hz and 192 kHz one period is 96 million samples: a ramp step of
// about 1e-8 and a sample of 5.2e-6 s out of 500 s. The ramp must still move
// smoothly and the next value must still be drawn after 500 s.
TEST (RandomLfo, VerySlowRateAtHighSampleRateNeitherStallsNorStopsRedrawing)
{
    constexpr double sampleRate = 192000.0;
    constexpr float rate = 0.002f;
    const auto samplesPerPeriod = (long long) std::floor (sampleRate / (double) rate);

    RandomLfo lfo (0.0f);
    lfo.setRandomSeed (0x2545F4914F6C); // small seeds start near 0 in JUCE's generator
    lfo.prepare (sampleRate);
    lfo.setRate (rate);

    float previous = lfo.getNextValue();
    const auto firstTarget = lfo.getLastTarget();
    ASSERT_GT (firstTarget, 0.05f) << "pick a seed whose first value is not near 0";

    float largestStep = 0.0f;
    long long redrawAt = -1;

    for (long long n = 1; n < samplesPerPeriod + 1000; ++n)
    {
        const auto value = lfo.getNextValue();
        largestStep = std::max (largestStep, std::abs (value - previous));
        previous = value;

        if (n == samplesPerPeriod / 2)
        {
            EXPECT_NEAR (value, firstTarget * 0.5f, 1.0e-5f) << "the ramp stalled";
        }

        if (redrawAt < 0 && lfo.getLastTarget() != firstTarget)
            redrawAt = n;
    }

    // One float step of the output near 1 is 6e-8; a stalled ramp jumps by far more.
    EXPECT_LT (largestStep, 1.0e-6f);
    EXPECT_NEAR ((double) redrawAt, (double) samplesPerPeriod, 2.0);
}

TEST (RandomLfo, AFasterRateTakesOverWithinOneNewPeriod)
{
    RandomLfo lfo (0.0f);
    lfo.setRandomSeed (3);
    lfo.prepare (48000.0);
    lfo.setRate (0.01f);

    for (int n = 0; n < 100; ++n)
        lfo.getNextValue();

    const auto slowTarget = lfo.getLastTarget();
    lfo.setRate (10.0f);

    int redrawAfter = -1;

    for (int n = 0; n < 10000 && redrawAfter < 0; ++n)
    {
        lfo.getNextValue();

        if (lfo.getLastTarget() != slowTarget)
            redrawAfter = n;
    }

    EXPECT_GE (redrawAfter, 0);
    EXPECT_LE (redrawAfter, 4801);
}

TEST (RandomLfo, TheSameSeedRepeatsAndAnotherSeedDiffers)
{
    const auto run = [] (juce::int64 seed)
    {
        RandomLfo lfo (0.0f);
        lfo.setRandomSeed (seed);
        lfo.prepare (44100.0);
        lfo.setRate (20.0f);

        std::vector<float> out;

        for (int n = 0; n < 20000; ++n)
            out.push_back (lfo.getNextValue());

        return out;
    };

    EXPECT_EQ (run (11), run (11));
    EXPECT_NE (run (11), run (12));
}

// The diffuser advances its seven sources side by side over a stretch; each
// must come out exactly as its own sample-by-sample run, across draws, ramp
// ends, a rate change that snaps the ramps, and stretches of any length.
TEST (RandomLfo, SideBySideStretchesMatchSampleBySampleRunsBitForBit)
{
    constexpr size_t numSources = 7;
    const std::array<float, numSources> rates { { 0.3f, 2.0f, 7.5f, 40.0f, 230.0f, 1000.0f, 0.01f } };

    std::array<std::unique_ptr<RandomLfo>, numSources> sideBySide, alone;

    for (size_t k = 0; k < numSources; ++k)
    {
        for (auto* set : { &sideBySide, &alone })
        {
            auto& lfo = (*set)[k];
            lfo = std::make_unique<RandomLfo> (0.0f);
            lfo->setRandomSeed (100 + (juce::int64) k);
            lfo->prepare (44100.0);
            lfo->setRate (rates[k]);
        }
    }

    std::array<RandomLfo*, numSources> sources {};
    std::array<std::vector<float>, numSources> blocks;
    std::array<float*, numSources> outputs {};

    for (size_t k = 0; k < numSources; ++k)
    {
        sources[k] = sideBySide[k].get();
        blocks[k].resize (128);
        outputs[k] = blocks[k].data();
    }

    juce::Random lengths (7);
    int position = 0;

    for (int block = 0; block < 1500; ++block)
    {
        if (block == 700)
            for (size_t k = 0; k < numSources; ++k)
                for (auto* set : { &sideBySide, &alone })
                    (*set)[k]->setRate (rates[k] * 1.5f);

        const auto length = 1 + lengths.nextInt (128);
        RandomLfo::getNextValues (sources, outputs, length);

        for (size_t k = 0; k < numSources; ++k)
            for (int n = 0; n < length; ++n)
                ASSERT_EQ (blocks[k][(size_t) n], alone[k]->getNextValue())
                    << "source " << k << " at sample " << position + n;

        position += length;
    }

    for (size_t k = 0; k < numSources; ++k)
        EXPECT_EQ (sideBySide[k]->getLastTarget(), alone[k]->getLastTarget()) << "source " << k;
}
