#include "engine/AllPassDiffuser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int leftBase[] { 16, 1217, 2011, 2531, 3739, 5279, 5683 };
constexpr int rightBase[] { 16, 1471, 1753, 2741, 3659, 5113, 7621 };

struct Response
{
    std::vector<float> left, right, firstLeft, firstRight;
};

// An impulse on both sides at once.
Response impulseResponse (AllPassDiffuser& diffuser, int length)
{
    Response r;

    for (int n = 0; n < length; ++n)
    {
        auto left = n == 0 ? 1.0f : 0.0f;
        auto right = left;
        float firstLeft = 0.0f, firstRight = 0.0f;
        diffuser.process (left, right, firstLeft, firstRight);
        r.left.push_back (left);
        r.right.push_back (right);
        r.firstLeft.push_back (firstLeft);
        r.firstRight.push_back (firstRight);
    }

    return r;
}

double energy (const std::vector<float>& x)
{
    double sum = 0.0;

    for (auto v : x)
        sum += (double) v * v;

    return sum;
}

// The delays of stages 1 to 6 of one side at a sample rate, size 1.
double cascadeDelay (const int* base, double sampleRate)
{
    double sum = 0.0;

    for (int i = 1; i < 7; ++i)
        sum += (double) ((float) base[i] * (float) (sampleRate / 44100.0));

    return sum;
}
} // namespace

TEST (AllPassDiffuser, StageDelaysAndCapacitiesFollowTheSampleRate)
{
    for (const auto sampleRate : { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (testing::Message() << sampleRate << " Hz");

        AllPassDiffuser diffuser;
        diffuser.prepare (sampleRate);
        const auto factor = sampleRate / 44100.0;

        for (int i = 0; i < AllPassDiffuser::numStages; ++i)
        {
            EXPECT_FLOAT_EQ (diffuser.getStage (0, i).getDelay(), juce::jmax (1.0f, (float) leftBase[i] * (float) factor));
            EXPECT_FLOAT_EQ (diffuser.getStage (1, i).getDelay(), juce::jmax (1.0f, (float) rightBase[i] * (float) factor));

            // Built at 44.1 kHz, the rings only ever grow.
            EXPECT_EQ (diffuser.getStage (0, i).getSize(), (int) std::ceil (leftBase[i] * juce::jmax (1.0, factor)));
            EXPECT_EQ (diffuser.getStage (1, i).getSize(), (int) std::ceil (rightBase[i] * juce::jmax (1.0, factor)));
        }
    }
}

TEST (AllPassDiffuser, ALowerRateAfterAHigherOneKeepsTheRingsButShortensTheDelays)
{
    AllPassDiffuser diffuser;
    diffuser.prepare (88200.0);
    diffuser.prepare (44100.0);

    for (int i = 0; i < AllPassDiffuser::numStages; ++i)
    {
        EXPECT_EQ (diffuser.getStage (0, i).getSize(), 2 * leftBase[i]);
        EXPECT_EQ (diffuser.getStage (1, i).getSize(), 2 * rightBase[i]);
        EXPECT_FLOAT_EQ (diffuser.getStage (0, i).getDelay(), (float) leftBase[i]);
        EXPECT_FLOAT_EQ (diffuser.getStage (1, i).getDelay(), (float) rightBase[i]);
    }

    // And it still sounds like 44.1 kHz: diffusion 0 is one negated echo.
    const auto delay = (int) cascadeDelay (leftBase, 44100.0);
    const auto r = impulseResponse (diffuser, delay + 10);
    EXPECT_FLOAT_EQ (r.left[(size_t) delay], -1.0f);
}

// At diffusion 0 stages 1 to 6 are pure delays and the signal is negated three
// times: the cascade answers an impulse with one negated impulse after the sum
// of the six delays, exactly, and doubles that delay at twice the rate.
TEST (AllPassDiffuser, DiffusionZeroIsOneNegatedEchoAfterTheSumOfTheDelays)
{
    for (const auto sampleRate : { 44100.0, 88200.0 })
    {
        SCOPED_TRACE (testing::Message() << sampleRate << " Hz");

        AllPassDiffuser diffuser;
        diffuser.setRandomSeed (1);
        diffuser.prepare (sampleRate);
        diffuser.setDiffusion (0.0f);

        const auto scale = (int) (sampleRate / 44100.0);
        const auto leftDelay = scale * 20460;
        const auto rightDelay = scale * 22358;
        const auto r = impulseResponse (diffuser, rightDelay + 100);

        for (size_t n = 0; n < r.left.size(); ++n)
        {
            ASSERT_EQ (r.left[n], (int) n == leftDelay ? -1.0f : 0.0f) << "left, sample " << n;
            ASSERT_EQ (r.right[n], (int) n == rightDelay ? -1.0f : 0.0f) << "right, sample " << n;
        }

        // Stage 0 keeps its own g = -0.7 over 16 samples (at 44.1 kHz).
        const auto d0 = (size_t) (16 * scale);

        for (const auto* first : { &r.firstLeft, &r.firstRight })
        {
            EXPECT_FLOAT_EQ ((*first)[0], -0.7f);
            EXPECT_NEAR ((*first)[d0], 0.51f, 1.0e-6f);
            EXPECT_NEAR ((*first)[2 * d0], 0.51f * 0.7f, 1.0e-6f);
            EXPECT_EQ ((*first)[d0 - 1], 0.0f);
        }
    }
}

// Between the exact rates the delays are fractional; linear interpolation
// keeps the response's sum and its centre of gravity, so the echo still sits
// at the sum of the scaled delays.
TEST (AllPassDiffuser, DiffusionZeroEchoSitsAtTheScaledDelayAtEveryRate)
{
    for (const auto sampleRate : { 22050.0, 32000.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (testing::Message() << sampleRate << " Hz");

        AllPassDiffuser diffuser;
        diffuser.prepare (sampleRate);
        diffuser.setDiffusion (0.0f);

        const auto leftDelay = cascadeDelay (leftBase, sampleRate);
        const auto rightDelay = cascadeDelay (rightBase, sampleRate);
        const auto r = impulseResponse (diffuser, (int) rightDelay + 20);

        for (const auto& [response, delay] : { std::pair { &r.left, leftDelay }, std::pair { &r.right, rightDelay } })
        {
            double sum = 0.0, moment = 0.0;

            for (size_t n = 0; n < response->size(); ++n)
            {
                sum += (*response)[n];
                moment += (double) n * (*response)[n];
            }

            EXPECT_NEAR (sum, -1.0, 1.0e-5);
            EXPECT_NEAR (moment / sum, delay, 0.01);
        }
    }
}

TEST (AllPassDiffuser, DiffusionSetsAlternatingCoefficientsClampedToOne)
{
    AllPassDiffuser diffuser;
    diffuser.prepare (44100.0);

    struct Case { float diffusion; float magnitude; };

    for (const auto c : { Case { 1.0f, 0.7f }, Case { 0.5f, 0.35f }, Case { 0.0f, 0.0f },
                          Case { 3.0f, 0.7f }, Case { -2.0f, 0.0f } })
    {
        SCOPED_TRACE (testing::Message() << "diffusion " << c.diffusion);
        diffuser.setDiffusion (c.diffusion);

        for (int side = 0; side < 2; ++side)
        {
            EXPECT_FLOAT_EQ (diffuser.getStage (side, 0).getCoefficient(), -0.7f);

            for (int i = 1; i < AllPassDiffuser::numStages; ++i)
                EXPECT_FLOAT_EQ (diffuser.getStage (side, i).getCoefficient(), (i % 2 != 0 ? -1.0f : 1.0f) * c.magnitude);
        }
    }
}

// An all-pass network keeps the energy of what goes in. With whole-sample
// delays (44.1 and 88.2 kHz) it keeps all of it; between them the linear
// interpolation inside the loops darkens it (an impulse keeps 30 to 40 % at
// 48 and 96 kHz) but can never add.
TEST (AllPassDiffuser, DiffusionOneKeepsTheEnergyOfAnImpulse)
{
    struct Case { double sampleRate; double lowest; };

    for (const auto c : { Case { 44100.0, 0.999 }, Case { 88200.0, 0.999 }, Case { 48000.0, 0.25 }, Case { 96000.0, 0.25 } })
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz");

        AllPassDiffuser diffuser;
        diffuser.prepare (c.sampleRate);
        diffuser.setDiffusion (1.0f);

        const auto r = impulseResponse (diffuser, (int) (c.sampleRate * 8.0));

        for (const auto* response : { &r.left, &r.right, &r.firstLeft, &r.firstRight })
        {
            const auto e = energy (*response);
            EXPECT_LE (e, 1.0001);
            EXPECT_GE (e, c.lowest);
        }

        // Diffused, not delayed: no single echo holds more than half the energy.
        float peak = 0.0f;

        for (auto v : r.left)
            peak = std::max (peak, std::abs (v));

        EXPECT_LT (peak * peak, 0.5f);
    }
}

TEST (AllPassDiffuser, SizeScalesEveryDelayDownToOneSample)
{
    AllPassDiffuser diffuser;
    diffuser.prepare (44100.0);
    diffuser.setSize (0.01f);

    EXPECT_FLOAT_EQ (diffuser.getStage (0, 0).getDelay(), 1.0f); // 0.16 samples, raised
    EXPECT_FLOAT_EQ (diffuser.getStage (0, 6).getDelay(), 5683.0f * 0.01f);
    EXPECT_FLOAT_EQ (diffuser.getStage (1, 6).getDelay(), 7621.0f * 0.01f);

    diffuser.setSize (5.0f); // clamped to 1
    EXPECT_FLOAT_EQ (diffuser.getSize(), 1.0f);
    EXPECT_FLOAT_EQ (diffuser.getStage (1, 6).getDelay(), 7621.0f);
}

TEST (AllPassDiffuser, ModulationShortensDelaysWithinTheirRangeAndRepeatsWithASeed)
{
    const auto run = [] (juce::int64 seed)
    {
        AllPassDiffuser diffuser;
        diffuser.setRandomSeed (seed);
        diffuser.prepare (48000.0);
        diffuser.setDiffusion (1.0f);
        diffuser.setModulationDepth (0.5f);
        diffuser.setLfoRate (40.0f);

        std::vector<float> out;
        float shortest = 1.0e9f, longest = 0.0f;
        const auto nominal = 5683.0f * (float) (48000.0 / 44100.0);

        for (int n = 0; n < 48000; ++n)
        {
            auto left = std::sin ((float) n * 0.05f), right = -left;
            float firstLeft = 0.0f, firstRight = 0.0f;
            diffuser.process (left, right, firstLeft, firstRight);
            out.push_back (left);

            const auto delay = diffuser.getStage (0, 6).getDelay();
            shortest = std::min (shortest, delay);
            longest = std::max (longest, delay);
        }

        EXPECT_LE (longest, nominal * 1.0001f);
        EXPECT_GE (shortest, nominal * 0.5f);
        EXPECT_LT (shortest, nominal * 0.9f); // it did move
        return out;
    };

    EXPECT_EQ (run (5), run (5));
    EXPECT_NE (run (5), run (6));
}

