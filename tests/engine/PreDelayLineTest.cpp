/*
 * Tests PreDelayLine, a ring of samples read behind the write position by a smoothed delaySamples,
 * with linear interpolation between neighbours. It checks exact whole-sample delays at every rate,
 * the clamping of requests longer than the ring, the 10 ms glide on a target change, and the
 * read-position arithmetic at its edges. It also covers ring management: setSize only grows and
 * always clears, clear keeps the delay, and swapInRing trades storage with a makeRing ring without
 * allocating.
 */
#include "engine/PreDelayLine.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using savu::test::noise;


// As the wet path prepares its lines: a 10 ms ramp and four seconds of ring.
void prepareLine (PreDelayLine& line, double sampleRate)
{
    // A 10 ms ramp is 441 samples at 44.1 kHz and 220 at 22.05 kHz, as the ramp test expects.
    line.delaySamples.reset (sampleRate, 0.01);
    line.setSize ((int) (sampleRate * 4.0));
}

TEST (PreDelayLine, IntegerDelaysGiveAnExactShiftedCopyAtEveryRate)
{
    for (const double sampleRate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        PreDelayLine line;
        prepareLine (line, sampleRate);
        const auto size = line.getSize();
        ASSERT_EQ (size, (int) (sampleRate * 4.0));

        // Delays from 0, a plain pass-through, up to size - 1, the longest the ring holds.
        for (const int delay : { 0, 1, 2, 17, 441, (int) (sampleRate * 0.5), size - 1 })
        {
            line.clear();
            // Cleared and set without a ramp, so the first output already has the full delay.
            line.delaySamples.setCurrentAndTargetValue (delay);

            const auto length = (size_t) delay + 2000;
            const auto input = noise (length, delay + 1);

            for (size_t n = 0; n < length; ++n)
            {
                // The cleared ring yields zeros for the first delay samples and then the input
                // from delay samples back.
                const auto expected = n >= (size_t) delay ? input[n - (size_t) delay] : 0.0f;
                ASSERT_EQ (line.processSample (input[n]), expected) << sampleRate << " Hz, delay " << delay << ", n " << n;
            }
        }
    }
}

TEST (PreDelayLine, LongerRequestsAreClampedToTheRingWithoutGrowingIt)
{
    PreDelayLine line;
    prepareLine (line, 22050.0);
    const auto size = line.getSize();
    ASSERT_EQ (line.getMaximumDelaySamples(), size - 1);

    // Ten times the ring is requested, yet the reads stay at size - 1 samples back.
    line.delaySamples.setCurrentAndTargetValue (10.0 * size);
    const auto length = (size_t) size + 500;
    const auto input = noise (length, 5);
    std::vector<float> output (length);

    {
        const savu::test::ScopedAllocationCounter allocations;

        for (size_t n = 0; n < length; ++n)
            output[n] = line.processSample (input[n]);

        // Clamping happens during processing without allocating or resizing.
        EXPECT_EQ (allocations.getCount(), 0);
    }

    EXPECT_EQ (line.getSize(), size);

    // The output is the input from size - 1 samples back, with zeros before that.
    for (size_t n = 0; n < length; ++n)
        ASSERT_EQ (output[n], n >= (size_t) size - 1 ? input[n - (size_t) size + 1] : 0.0f) << n;
}

struct RampCase
{
    double sampleRate;
    int rampSamples;
};

TEST (PreDelayLine, ATargetChangeRampsOverTenMillisecondsReadingBetweenSamples)
{
    for (const auto& c : { RampCase { 22050.0, 220 }, RampCase { 44100.0, 441 }, RampCase { 48000.0, 480 },
                           RampCase { 96000.0, 960 }, RampCase { 192000.0, 1920 } })
    {
        PreDelayLine line;
        prepareLine (line, c.sampleRate);

        // A rising ramp as input turns the read position into the output:
        // delay = n - y[n], exact while the interpolation is linear.
        int n = 0;

        for (; n < 3000; ++n)
            ASSERT_EQ (line.processSample ((float) n), (float) n);

        const double target = 100.0;
        line.delaySamples.setTargetValue (target);

        // k counts samples since the target change. The delay must climb by 100 / rampSamples each
        // sample (about 0.227 at 44.1 kHz), then hold at 100 for 100 more samples.
        for (int k = 1; k <= c.rampSamples + 100; ++k, ++n)
        {
            const auto delay = (double) n - (double) line.processSample ((float) n);
            const auto expected = target * juce::jmin (1.0, (double) k / c.rampSamples);
            ASSERT_NEAR (delay, expected, 2e-3) << c.sampleRate << " Hz, step " << k;

            if (k < c.rampSamples)
            {
                // Until the ramp ends, the delay must not already have reached the target.
                ASSERT_LT (delay, target - 1e-3);
            }
        }
    }
}

struct ReadCase
{
    int writeIndex;
    double delay;
    int size;
    int index;
    float fraction;
};

TEST (PreDelayLine, ReadPositionStaysInsideTheRing)
{
    // The index is writeIndex - delay wrapped into [0, size). For example, 3 - 9.25 + 10 = 3.75
    // gives index 3, fraction 0.75, and 0 - 0.5 + 10 = 9.5 gives index 9, fraction 0.5. With 1e-9
    // at size 100 the sum stays below 100, giving index 99 with a fraction close to 1.
    const ReadCase cases[] = {
        { 5, 0.0, 10, 5, 0.0f },       { 5, 5.0, 10, 0, 0.0f },        { 3, 9.25, 10, 3, 0.75f },
        { 0, 0.5, 10, 9, 0.5f },       { 9, 9.0, 10, 0, 0.0f },        { 0, 9.0, 10, 1, 0.0f },
        // A delay so small that the wrapped position rounds to the size:
        // that is sample 0 again, not one past the ring.
        { 0, 1e-13, 768000, 0, 0.0f }, { 0, 1e-20, 176400, 0, 0.0f }, { 0, 1e-9, 100, 99, 1.0f },
    };

    for (const auto& c : cases)
    {
        const auto read = PreDelayLine::getReadPosition (c.writeIndex, c.delay, c.size);
        EXPECT_GE (read.index, 0);
        EXPECT_LT (read.index, c.size);
        EXPECT_EQ (read.index, c.index) << c.writeIndex << " " << c.delay << " " << c.size;
        EXPECT_NEAR (read.fraction, c.fraction, 1e-6f);
    }
}

TEST (PreDelayLine, ATinyDelayOnTheFirstSampleReadsTheSampleJustWritten)
{
    PreDelayLine line;
    line.setSize (768000);
    line.delaySamples.setCurrentAndTargetValue (1e-13);
    // Even on the very first sample, a near-zero delay returns the sample just written rather than
    // an empty slot.
    EXPECT_NEAR (line.processSample (0.75f), 0.75f, 1e-6f);
    EXPECT_NEAR (line.processSample (-0.5f), -0.5f, 1e-6f);
}

TEST (PreDelayLine, SetSizeNeverShrinksAndClearsTheRing)
{
    PreDelayLine line;
    // Before any setSize the line returns its input unchanged.
    EXPECT_EQ (line.processSample (0.3f), 0.3f); // unsized: passes through

    line.setSize (100);
    line.delaySamples.setCurrentAndTargetValue (10.0);

    for (int n = 0; n < 50; ++n)
        line.processSample (1.0f);

    // A request for a smaller ring keeps 100 samples but still clears it, so the ones written
    // before come back as zeros.
    line.setSize (50);
    EXPECT_EQ (line.getSize(), 100);

    for (int n = 0; n < 10; ++n)
        EXPECT_EQ (line.processSample (0.0f), 0.0f);

    // clear keeps the delay setting.
    for (int n = 0; n < 50; ++n)
        line.processSample (1.0f);

    line.clear();
    EXPECT_EQ (line.delaySamples.getTargetValue(), 10.0);

    for (int n = 0; n < 10; ++n)
        EXPECT_EQ (line.processSample (n == 0 ? 0.5f : 0.0f), 0.0f);

    EXPECT_EQ (line.processSample (0.0f), 0.5f); // the first sample, 10 later
}

TEST (PreDelayLine, ALongerRingSwapsInSilentWithoutAllocatingAndTheOldOneComesBack)
{
    PreDelayLine line;
    line.setSize (100);
    line.delaySamples.setCurrentAndTargetValue (10.0);

    for (int n = 0; n < 50; ++n)
        line.processSample (1.0f);

    auto shorter = PreDelayLine::makeRing (100);
    auto longer = PreDelayLine::makeRing (300);
    // makeRing(n) holds one sample more than n, while the line reports a size of n.
    ASSERT_EQ (longer.size(), 301u); // the guard included

    {
        const savu::test::ScopedAllocationCounter allocations;
        // A ring no longer than the current one is refused and left as it was.
        EXPECT_FALSE (line.swapInRing (shorter)); // no longer: left where it is
        EXPECT_EQ (shorter.size(), 101u);
        EXPECT_EQ (line.getSize(), 100);

        // A longer ring is swapped in without any allocation.
        EXPECT_TRUE (line.swapInRing (longer));
        EXPECT_EQ (allocations.getCount(), 0);
    }

    // The previous storage, still holding the recorded ones, is handed back.
    EXPECT_EQ (longer.size(), 101u);
    EXPECT_EQ (longer[0], 1.0f);

    EXPECT_EQ (line.getSize(), 300);
    EXPECT_EQ (line.delaySamples.getTargetValue(), 10.0);
    // The new ring starts silent and the delay target survives. At 299, the new size minus one,
    // the impulse must come out 299 samples later.
    line.delaySamples.setCurrentAndTargetValue (299.0);

    for (int n = 0; n < 299; ++n)
        ASSERT_EQ (line.processSample (n == 0 ? 0.5f : 0.0f), 0.0f) << n;

    EXPECT_EQ (line.processSample (0.0f), 0.5f);
}

} // namespace
