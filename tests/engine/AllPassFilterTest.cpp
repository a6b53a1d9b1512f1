#include "engine/AllPassFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
std::vector<float> impulseResponse (AllPassFilter& stage, int length)
{
    std::vector<float> out;
    out.reserve ((size_t) length);

    for (int n = 0; n < length; ++n)
        out.push_back (stage.processSample (n == 0 ? 1.0f : 0.0f));

    return out;
}
} // namespace

// (g + z^-D) / (1 + g z^-D): g at once, then (1 - g^2)(-g)^(k-1) at every
// multiple kD of the delay and nothing in between; the energy sums to 1.
TEST (AllPassFilter, ImpulseResponseOfOneStageForATableOfGainsAndDelays)
{
    constexpr int capacity = 8;
    constexpr int length = 600;

    for (const auto g : { -0.9f, -0.7f, -0.3f, 0.0f, 0.3f, 0.7f, 0.9f })
    {
        for (const auto delay : { 1, 5, capacity })
        {
            SCOPED_TRACE (testing::Message() << "g " << g << ", delay " << delay);

            AllPassFilter stage;
            stage.setSize (capacity);
            stage.setCoefficient (g);
            stage.setDelay ((float) delay, 1.0f);

            const auto h = impulseResponse (stage, length);
            double energy = 0.0;

            for (int n = 0; n < length; ++n)
            {
                double expected = 0.0;

                if (n == 0)
                    expected = g;
                else if (n % delay == 0)
                    expected = (1.0 - (double) g * g) * std::pow (-(double) g, n / delay - 1);

                EXPECT_NEAR (h[(size_t) n], expected, 1.0e-6) << "at sample " << n;
                energy += (double) h[(size_t) n] * h[(size_t) n];
            }

            EXPECT_NEAR (energy, 1.0, 1.0e-5);
        }
    }
}

// A half-sample delay splits the first echo evenly over its two neighbours;
// at 4.5 samples in a ring of 8 the read straddles the ring's end, which only
// the guard sample makes right.
TEST (AllPassFilter, FractionalDelayInterpolatesAcrossTheRingEnd)
{
    for (const auto g : { -0.7f, 0.0f, 0.5f })
    {
        SCOPED_TRACE (testing::Message() << "g " << g);

        AllPassFilter stage;
        stage.setSize (8);
        stage.setCoefficient (g);
        stage.setDelay (4.5f, 1.0f);

        const auto h = impulseResponse (stage, 8);
        const auto echo = 0.5f * (1.0f - g * g);

        EXPECT_FLOAT_EQ (h[0], g);
        EXPECT_FLOAT_EQ (h[1], 0.0f);
        EXPECT_FLOAT_EQ (h[3], 0.0f);
        EXPECT_NEAR (h[4], echo, 1.0e-6f);
        EXPECT_NEAR (h[5], echo, 1.0e-6f);
    }
}

TEST (AllPassFilter, DelayIsHeldBetweenOneSampleAndTheCapacity)
{
    AllPassFilter stage;
    stage.setSize (8);

    struct Case { float base; float factor; float expected; };

    for (const auto c : { Case { 16.0f, 0.01f, 1.0f },   // 0.16 samples
                          Case { 3.0f, 1.5f, 4.5f },
                          Case { 100.0f, 1.0f, 8.0f },
                          Case { 5.0f, -1.0f, 1.0f },     // modulation deeper than 1
                          Case { std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f } })
    {
        stage.setDelay (c.base, c.factor);
        EXPECT_FLOAT_EQ (stage.getDelay(), c.expected) << c.base << " x " << c.factor;
    }
}

TEST (AllPassFilter, AnUnsizedStageIsSilentAndClearSilencesARingingOne)
{
    AllPassFilter unsized;
    unsized.setCoefficient (0.5f);
    unsized.setDelay (3.0f, 1.0f);

    for (int n = 0; n < 16; ++n)
        EXPECT_EQ (unsized.processSample (1.0f), 0.0f);

    AllPassFilter stage;
    stage.setSize (37);
    stage.setCoefficient (0.9f);
    stage.setDelay (23.5f, 1.0f);

    for (int n = 0; n < 1000; ++n)
        stage.processSample (std::sin ((float) n * 0.1f));

    stage.clear();

    for (int n = 0; n < 1000; ++n)
        ASSERT_EQ (stage.processSample (0.0f), 0.0f) << "at sample " << n;
}

// Shrinking the ring must not leave the write position past its end.
TEST (AllPassFilter, ResizingSmallerKeepsReadsAndWritesInside)
{
    AllPassFilter stage;
    stage.setSize (64);
    stage.setCoefficient (0.5f);
    stage.setDelay (60.0f, 1.0f);

    for (int n = 0; n < 50; ++n)
        stage.processSample (1.0f);

    stage.setSize (4);
    EXPECT_LE (stage.getDelay(), 4.0f);

    for (int n = 0; n < 100; ++n)
        EXPECT_TRUE (std::isfinite (stage.processSample (n == 0 ? 1.0f : 0.0f)));
}

// The block form must compute exactly what the per-sample steps compute,
// whatever the delays: below and above four samples (the four-at-once path
// needs more), moving every sample, reading across the ring's end and the
// guard, at the capacity itself, in place and not.
TEST (AllPassFilter, BlockProcessingEqualsSampleBySampleBitForBit)
{
    // swing: how far the delay moves, smoothly, or in steps held for 37
    // samples (as the modulation moves it).
    struct Case { int capacity; float base; float swing; bool stepped; };

    for (const auto& c : { Case { 37, 2.5f, 0.0f, false }, Case { 37, 6.25f, 3.0f, false }, Case { 64, 40.0f, 0.0f, false },
                           Case { 64, 63.7f, 0.4f, false }, Case { 1217, 880.3f, 0.05f, false }, Case { 9, 9.0f, 0.0f, false },
                           Case { 500, 3.0f, 2.5f, false }, Case { 1217, 880.3f, 0.37f, true }, Case { 20, 6.0f, 3.3f, true } })
    {
        for (const bool inPlace : { false, true })
        {
            SCOPED_TRACE (testing::Message() << "capacity " << c.capacity << ", delay " << c.base << ", in place " << inPlace);

            AllPassFilter single, block;

            for (auto* stage : { &single, &block })
            {
                stage->setSize (c.capacity);
                stage->setCoefficient (-0.7f);
            }

            juce::Random random (c.capacity);
            std::vector<float> input (3000), delays (input.size()), expected (input.size()), actual (input.size());

            for (size_t n = 0; n < input.size(); ++n)
            {
                input[n] = random.nextFloat() * 2.0f - 1.0f;
                const auto phase = c.stepped ? (float) (n / 37 % 5) : std::sin ((float) n * 0.01f);
                single.setDelay (c.base + c.swing * phase, 1.0f);
                delays[n] = single.getDelay();
                expected[n] = single.processSample (input[n]);
            }

            // Odd lengths, so that every phase of the four-sample groups and
            // of the ring meets a block boundary.
            for (size_t start = 0, length = 1; start < input.size(); start += length, length = length % 61 + 7)
            {
                const auto n = (int) juce::jmin (length, input.size() - start);
                auto* out = inPlace ? input.data() + start : actual.data() + start;

                // As the diffuser leaves it: the stage holds the block's last delay.
                block.setDelay (delays[start + (size_t) n - 1], 1.0f);
                block.process (input.data() + start, out, delays.data() + start, n);

                if (inPlace)
                    std::copy (out, out + n, actual.begin() + (std::ptrdiff_t) start);
            }

            for (size_t n = 0; n < input.size(); ++n)
                ASSERT_EQ (actual[n], expected[n]) << "n " << n;
        }
    }
}
