/*
 * Checks ModulatedDelayEngine's four modulated taps from the outside by feeding impulses,
 * constants, noise and click trains through fresh engines. It compares the output with values
 * worked out in the test itself. Rate, depth and width are set as targets before prepare, and the
 * checks expect them from the start. The exception is the ramp test, which sets the rate after
 * prepare and watches it glide. The last test holds the block form of processing to the per-sample
 * form bit for bit.
 */
#include "engine/ModulatedDelayEngine.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using savu::test::noise;
using savu::test::processStereo;

const double sampleRates[] = { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 };

TEST (ModulatedDelayEngine, AtDepthZeroEveryTapSitsAtOneThirdOfAMillisecond)
{
    for (const double sampleRate : sampleRates)
    {
        ModulatedDelayEngine engine;
        engine.prepare (sampleRate, 512);

        // 400 samples leave room for the tap at 64 samples at 192 kHz and for the shelf's tail
        // after it.
        const size_t length = 400;
        std::vector<float> impulse (length, 0.0f);
        impulse[0] = 1.0f;
        const auto out = processStereo (engine, impulse, std::vector<float> (length, 0.0f));

        // 7.35 samples at 22.05 kHz, 14.7 at 44.1 kHz, 16 at 48 kHz, ...
        const double delay = sampleRate / 3000.0;
        // The small guard keeps an exact delay such as 16.0 from flooring to 15 if the division
        // lands just under it, and jmax keeps frac from going negative in that case. At 44.1 kHz:
        // delay 14.7, whole 14, frac 0.7.
        const auto whole = static_cast<size_t> (std::floor (delay + 1.0e-4));
        const double frac = juce::jmax (0.0, delay - static_cast<double> (whole));

        // Three plain taps and one high-shelved tap, each at a quarter, all
        // landing on the same fractional delay.
        std::vector<double> delayed (length, 0.0);
        // Linear interpolation splits the unit impulse between two neighbours. At 44.1 kHz that is
        // 0.3 at sample 14 and 0.7 at sample 15, and with frac 0 all of it lands on sample whole.
        delayed[whole] = 1.0 - frac;
        delayed[whole + 1] = frac;

        // Reference for the shelved tap is a high shelf at 1600 Hz, Q 0.5, gain 0.75. It runs over
        // the same interpolated impulse, so its ringing after the tap is part of the expectation.
        juce::IIRFilter shelf;
        shelf.setCoefficients (juce::IIRCoefficients::makeHighShelf (sampleRate, 1600.0, 0.5, 0.75f));

        for (size_t n = 0; n < length; ++n)
        {
            // Three quarters come from the plain taps and one quarter from the shelved one. At
            // 44.1 kHz, sample 15, the plain share is 0.75 × 0.7 = 0.525 before the shelf's part
            // is added.
            const double expected = 0.75 * delayed[n] + 0.25 * static_cast<double> (shelf.processSingleSampleRaw (static_cast<float> (delayed[n])));
            ASSERT_NEAR (out.left[n], expected, 2.0e-5) << "sample " << n << " at " << sampleRate << " Hz";
            ASSERT_EQ (out.right[n], 0.0f) << "width 1 must keep the left taps on the left";

            // Before the tap the output must be exactly zero, not just near it: nothing of the
            // impulse may arrive early.
            if (n < whole)
            {
                ASSERT_EQ (out.left[n], 0.0f) << "output before the tap delay, sample " << n;
            }
        }
    }
}

// Expected steady-state levels for one depth and width, read while one channel is fed a constant 1
// and the other is silent.
struct GainCase
{
    float depth;
    float width;
    double sameSide;  // DC gain from one input to its own side
    double otherSide; // DC gain from one input to the other side
};

TEST (ModulatedDelayEngine, DirectCurrentGainsFollowDepthAndConstantPowerWidth)
{
    // Width sets a constant-power split. At width 0 both sides get 0.70711; at 0.5 they get
    // 0.92388 and 0.38268, whose squares add to 1. Depth scales both by 1 at depth 0, 1.5 at 0.25,
    // and 2 at 0.5 and at 1, so 0.5 / 0.5 gives 2 × 0.92388 = 1.84776.
    const GainCase cases[] = {
        { 0.0f, 1.0f, 1.0, 0.0 },
        { 0.0f, 0.0f, 0.70711, 0.70711 },
        { 0.0f, 0.5f, 0.92388, 0.38268 },
        { 0.25f, 1.0f, 1.5, 0.0 },
        { 0.5f, 0.5f, 1.84776, 0.76537 },
        { 1.0f, 1.0f, 2.0, 0.0 },
        { 1.0f, 0.0f, 1.41421, 1.41421 },
    };

    const double sampleRate = 48000.0;
    // One second at 48 kHz, of which only the second half is checked, after the settings have
    // settled.
    const auto length = static_cast<size_t> (sampleRate);
    const std::vector<float> ones (length, 1.0f), zeros (length, 0.0f);

    for (const auto& c : cases)
    {
        // Each case is run from either input, so the split must come out the same for both
        // channels.
        for (const bool fromLeft : { true, false })
        {
            ModulatedDelayEngine engine;
            // A nonzero rate keeps the taps moving, so the case also shows that modulation leaves
            // a constant's level alone.
            engine.rate.setTargetValue (0.8f);
            engine.depth.setTargetValue (c.depth);
            engine.width.setTargetValue (c.width);
            engine.prepare (sampleRate, 512);

            const auto out = fromLeft ? processStereo (engine, ones, zeros) : processStereo (engine, zeros, ones);
            const auto& same = fromLeft ? out.left : out.right;
            const auto& other = fromLeft ? out.right : out.left;

            // Modulated taps still read a constant: check the whole last half second.
            for (size_t n = length / 2; n < length; ++n)
            {
                ASSERT_NEAR (same[n], c.sameSide, 2.0e-4) << "depth " << c.depth << " width " << c.width;
                ASSERT_NEAR (other[n], c.otherSide, 2.0e-4) << "depth " << c.depth << " width " << c.width;
            }
        }
    }
}

TEST (ModulatedDelayEngine, WidthZeroGivesIdenticalOutputs)
{
    ModulatedDelayEngine engine;
    engine.rate.setTargetValue (0.9f);
    engine.depth.setTargetValue (0.7f);
    engine.width.setTargetValue (0.0f);
    engine.prepare (44100.0, 512);

    // Different noise on each input (seeds 1 and 2) with modulation running must still give equal
    // samples on both sides at width 0.
    const auto out = processStereo (engine, noise (44100, 1), noise (44100, 2));

    for (size_t n = 0; n < out.left.size(); ++n)
        ASSERT_EQ (out.left[n], out.right[n]) << n;
}

struct RateCase
{
    float normalised;
    double baseHz;
};

TEST (ModulatedDelayEngine, RateCurveMapsTheKnobToTheSweepFrequencies)
{
    // The ends of the knob map to 0.01 Hz and 2.5 Hz and the middle to 0.5 Hz. Values below 0 or
    // above 1 give the end frequencies, so out-of-range settings are clamped.
    const RateCase cases[] = {
        { 0.0f, 0.01 }, { 0.25f, 0.106426 }, { 0.5f, 0.5 }, { 0.75f, 1.278182 }, { 1.0f, 2.5 },
        { -0.5f, 0.01 }, { 3.0f, 2.5 },
    };

    // Oscillator k runs at the base frequency times ratios[k], so at full rate the four sweep at
    // 2.5, 3.125, 3.75 and 2.65625 Hz.
    const double ratios[] = { 1.0, 1.25, 1.5, 1.0625 };

    for (const auto& c : cases)
    {
        ModulatedDelayEngine engine;
        engine.rate.setTargetValue (c.normalised);
        engine.prepare (48000.0, 512);

        // The first sample always sets the frequencies.
        float left = 0.0f, right = 0.0f;
        engine.processSample (left, right);

        for (int k = 0; k < ModulatedDelayEngine::numLines; ++k)
            EXPECT_NEAR (engine.getOscillatorFrequencyHz (k), c.baseHz * ratios[k], c.baseHz * ratios[k] * 1.0e-4)
                << "rate " << c.normalised << ", oscillator " << k;
    }
}

// A rate change after prepare glides over 10 ms, which is 441 samples at 44.1 kHz. After 440
// samples the first oscillator is still below 2.49 Hz, and the 441st brings it to 2.5 Hz.
TEST (ModulatedDelayEngine, RateRampsOverTenMilliseconds)
{
    ModulatedDelayEngine engine;
    engine.prepare (44100.0, 512);
    engine.rate.setTargetValue (1.0f);

    float left = 0.0f, right = 0.0f;

    for (int n = 0; n < 440; ++n)
        engine.processSample (left, right);

    EXPECT_LT (engine.getOscillatorFrequencyHz (0), 2.49);

    engine.processSample (left, right);
    EXPECT_NEAR (engine.getOscillatorFrequencyHz (0), 2.5, 1.0e-6);
}

TEST (ModulatedDelayEngine, FullDepthSweepsTheTapsBetweenOneThirdAndTwentyMilliseconds)
{
    const double sampleRate = 48000.0;
    ModulatedDelayEngine engine;
    engine.rate.setTargetValue (1.0f);
    engine.depth.setTargetValue (1.0f);
    engine.prepare (sampleRate, 512);

    // Clicks 50 ms apart; the sweep periods (0.27 s to 0.4 s) are not
    // multiples of that, so the clicks catch the taps all along their paths.
    const auto spacing = static_cast<size_t> (sampleRate * 0.05);
    // 80 clicks of 2400 samples each make four seconds of input.
    const size_t numClicks = 80;
    std::vector<float> clicks (spacing * numClicks, 0.0f), zeros (clicks.size(), 0.0f);

    for (size_t i = 0; i < numClicks; ++i)
        clicks[i * spacing] = 1.0f;

    const auto out = processStereo (engine, clicks, zeros);

    // The earliest tap sits at the resting delay, 16 samples at 48 kHz. The longest is 1/3 + 2 ×
    // 29/3 = 59/3 ms, about 944 samples, plus one sample for the interpolation's second neighbour.
    const auto earliest = static_cast<size_t> (std::floor (sampleRate / 3000.0));
    const double longestMs = 1.0 / 3.0 + 2.0 * 29.0 / 3.0;
    const auto latest = static_cast<size_t> (std::ceil (longestMs * sampleRate * 0.001)) + 1;
    size_t latestSeen = 0;

    for (size_t i = 0; i < numClicks; ++i)
    {
        const auto start = i * spacing;

        for (size_t n = 0; n < spacing; ++n)
        {
            const float magnitude = std::abs (out.left[start + n]);

            // Only the shelf's ringing may reach outside the sweep range.
            if (n < earliest)
            {
                ASSERT_LT (magnitude, 1.0e-3f) << "click " << i << ", sample " << n;
            }

            // Anything above 0.02 counts as a tap's arrival, and every such sample must lie within
            // the longest delay after its click.
            if (magnitude > 0.02f)
            {
                ASSERT_LE (n, latest) << "click " << i;
                latestSeen = std::max (latestSeen, n);
            }
        }
    }

    // Requiring a tap beyond 90% of the limit shows that full depth really reaches the long end,
    // not just that it stays inside the range.
    EXPECT_GT (static_cast<double> (latestSeen), 0.9 * static_cast<double> (latest)) << "the taps never swept far";
}

} // namespace

// The block form writes a stretch to the memory before reading its taps and
// steps the oscillators stretch by stretch while the settings hold; it must
// give exactly what sample-by-sample processing gives, while settings ramp,
// while they hold, and across the memory's wrap.
TEST (ModulatedDelayEngine, BlockProcessingEqualsSampleBySampleBitForBit)
{
    // Checked at a low and a high rate, where ramps measured in time span different numbers of
    // samples.
    for (const double sampleRate : { 44100.0, 192000.0 })
    {
        SCOPED_TRACE (sampleRate);
        ModulatedDelayEngine single, block;
        const auto input = savu::test::stereoNoise (100000, 5, 1.0f);
        // Both engines start from the same noise and overwrite their own copies in place.
        std::vector<float> expectedLeft (input.left), expectedRight (input.right);
        std::vector<float> actualLeft (input.left), actualRight (input.right);

        for (auto* engine : { &single, &block })
            engine->prepare (sampleRate, 512);

        size_t start = 0;

        for (int step = 0; start < input.left.size(); ++step)
        {
            // Stretch lengths run between 37 and 736 samples in an uneven pattern, and the last
            // one is cut to what is left of the 100000 samples.
            const auto length = juce::jmin ((size_t) (37 + (step * 101) % 700), input.left.size() - start);

            // New targets every few stretches: the ramps run out and the
            // settings hold in between (the depth's ramp takes 200 ms).
            const auto quick = step / 8;
            const auto slow = step / 40;

            for (auto* engine : { &single, &block })
            {
                engine->rate.setTargetValue ((float) (quick % 5) * 0.25f);
                engine->depth.setTargetValue ((float) (slow % 3) * 0.5f);
                engine->width.setTargetValue ((float) (quick % 4) / 3.0f);
            }

            // The reference takes the stretch one sample at a time, while the block engine takes
            // the same span in one call.
            for (size_t n = start; n < start + length; ++n)
                single.processSample (expectedLeft[n], expectedRight[n]);

            block.process (actualLeft.data() + start, actualRight.data() + start, (int) length);
            start += length;
        }

        // Exact equality rather than a tolerance, so any difference in arithmetic between the two
        // paths shows up here.
        for (size_t n = 0; n < input.left.size(); ++n)
        {
            ASSERT_EQ (actualLeft[n], expectedLeft[n]) << n;
            ASSERT_EQ (actualRight[n], expectedRight[n]) << n;
        }
    }
}
