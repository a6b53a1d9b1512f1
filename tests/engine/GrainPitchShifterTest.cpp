/*
 * Tests a grain-based stereo pitch shifter driven through processStereo. prepareShifter sets the
 * seed, grain factor and shift before calling prepare. The tests check five things: a 440 Hz sine
 * lands on the shifted pitch, both forward and reversed, with most of its energy near it; the read
 * position stays fine deep in a long memory; with no shift the input passes through after half a
 * grain; width 0 gives mono while full width keeps the channels apart; and the grain length
 * follows the interval while a seed fixes the random jitter.
 */
#include "engine/GrainPitchShifter.h"
#include "tests/engine/SpectrumProbe.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using savu::test::noise;
using savu::test::processStereo;
using savu::test::makeSine;
using savu::test::SpectrumProbe;

void prepareShifter (GrainPitchShifter& shifter, double sampleRate, float semitones, bool reverse, juce::int64 seed = 1234)
{
    // The seed is set first so that the jitter repeats for runs with the same seed.
    shifter.setRandomSeed (seed);
    shifter.setGrainFactor (1.5f);
    shifter.setShift (semitones, reverse);
    shifter.prepare (sampleRate);
}

struct IntervalRun
{
    double sampleRate;
    int fftOrder; // about 0.7 Hz per bin
    std::vector<int> semitones;
};

TEST (GrainPitchShifter, MovesA440HzSineByTheInterval)
{
    const IntervalRun runs[] = {
        { 48000.0, 16, { -12, -7, -5, -1, 0, 3, 7, 12, 19, 24 } },
        { 22050.0, 15, { -7, 5, 12 } },
        { 96000.0, 17, { -12, 7, 24 } },
        { 192000.0, 18, { -5, 19 } },
    };

    for (const auto& r : runs)
    {
        const auto skip = static_cast<size_t> (r.sampleRate * 2.0);
        // The first two seconds are left out of the spectrum, so start-up is not measured. The
        // analysed span is 2^order samples, for example 65536 at 48 kHz.
        const auto input = makeSine (440.0, r.sampleRate, skip + (size_t { 1 } << r.fftOrder));

        for (const int semitones : r.semitones)
        {
            for (const bool reverse : { false, true })
            {
                GrainPitchShifter shifter;
                prepareShifter (shifter, r.sampleRate, static_cast<float> (semitones), reverse);

                const auto out = processStereo (shifter, input, input);
                // For +7 semitones the target is 440·2^(7/12) ≈ 659.26 Hz.
                const double expected = 440.0 * std::pow (2.0, semitones / 12.0);
                const auto label = [&] { return std::to_string (semitones) + (reverse ? " reversed at " : " at ") + std::to_string (r.sampleRate); };

                // Each new grain restarts from the input's current phase, so
                // the shifted tone's phase steps once per half grain; its
                // strongest line then sits up to half the grain rate
                // (sampleRate / L, below 2.7 Hz for every interval here) away
                // from the exact interval. A semitone is 13 Hz even at 220 Hz.
                const double lineSpacing = r.sampleRate / shifter.getGrainLength();

                // A sine played backwards is the same sine: reversal keeps the pitch.
                for (const auto* channel : { &out.left, &out.right })
                {
                    const SpectrumProbe spectrum (*channel, skip, r.fftOrder, r.sampleRate);

                    // The peak may miss the exact interval by one line spacing plus half a hertz.
                    // For +12 semitones at 48 kHz the grain is 36000 samples, so the spacing is
                    // 48000/36000 ≈ 1.33 Hz.
                    EXPECT_NEAR (spectrum.peakHz (100.0, 4000.0), expected, lineSpacing + 0.5) << label();

                    // At least 95% of the energy between 20 Hz and 20 kHz must lie within three
                    // line spacings of the target, which keeps grain-switching sidebands small.
                    const double near = spectrum.bandEnergy (expected - 3.0 * lineSpacing, expected + 3.0 * lineSpacing);
                    const double total = spectrum.bandEnergy (20.0, 20000.0);
                    EXPECT_GT (near / total, 0.95) << label();
                }
            }
        }
    }
}

TEST (GrainPitchShifter, KeepsTheReadPositionFineAtTheEndOfALongMemory)
{
    // At 192 kHz the memory holds 960000 samples; a single-precision read
    // position there keeps only 1/16 of a sample, which turns a shifted tone
    // into a tone plus broadband grit only about 75 dB down; kept in double,
    // the grit stays below -95 dB.
    const double sampleRate = 192000.0;
    const int order = 17;
    // Skipping 3.5 s puts the measured 131072 samples at positions 672000 to 803072, far into the
    // 960000-sample memory.
    const auto skip = static_cast<size_t> (sampleRate * 3.5);
    const size_t length = skip + (size_t { 1 } << order);
    const auto input = makeSine (440.0, sampleRate, length);

    for (const int semitones : { 7, -5 })
    {
        GrainPitchShifter shifter;
        prepareShifter (shifter, sampleRate, static_cast<float> (semitones), false);
        const auto out = processStereo (shifter, input, input);

        const double toneHz = 440.0 * std::pow (2.0, semitones / 12.0);
        const SpectrumProbe spectrum (out.left, skip, order, sampleRate);
        const double tone = spectrum.bandEnergy (toneHz - 100.0, toneHz + 100.0);
        const double far = spectrum.bandEnergy (4000.0, 90000.0);

        // The band from 4 kHz to 90 kHz must hold at least 85 dB less energy than the ±100 Hz band
        // around the tone.
        EXPECT_LT (10.0 * std::log10 (far / tone), -85.0) << semitones << " semitones";
    }
}

TEST (GrainPitchShifter, WithoutShiftPassesTheInputAfterHalfAGrain)
{
    const double sampleRate = 44100.0;
    GrainPitchShifter shifter;
    prepareShifter (shifter, sampleRate, 0.0f, false);

    const int grainLength = shifter.getGrainLength();
    // At 44.1 kHz the unshifted grain is 16537 samples long, an odd length, which the tolerance
    // below relies on.
    ASSERT_EQ (grainLength, 16537);

    const auto inLeft = noise (100000, 11);
    const auto inRight = noise (100000, 12);
    const auto out = processStereo (shifter, inLeft, inRight);

    // The windows of one channel add to 1 within 1/L for an odd length.
    const float tolerance = 1.0f / static_cast<float> (grainLength) + 1.0e-6f;

    // The comparison starts at 16537/2 + 1 = 8269 samples, and the tolerance is 1/16537 + 1e-6 ≈
    // 6.15e-5.
    for (auto n = static_cast<size_t> (grainLength / 2 + 1); n < inLeft.size(); ++n)
    {
        ASSERT_NEAR (out.left[n], inLeft[n], tolerance) << n;
        ASSERT_NEAR (out.right[n], inRight[n], tolerance) << n;
    }

    // Fade-in: the first sample starts the slot-0 grain at window 0.
    EXPECT_EQ (out.left[0], 0.0f);
    EXPECT_LT (std::abs (out.left[100]), 0.02f);
}

TEST (GrainPitchShifter, WidthZeroIsMonoAndWidthOneKeepsTheChannelsApart)
{
    const double sampleRate = 48000.0;
    const auto input = noise (60000, 21);
    const std::vector<float> silence (input.size(), 0.0f);

    GrainPitchShifter narrow;
    prepareShifter (narrow, sampleRate, 7.0f, false);
    // width is a public field set after prepare. At 0 both outputs must be bit-identical even
    // though the two inputs are different noise.
    narrow.width = 0.0f;
    const auto mono = processStereo (narrow, input, noise (input.size(), 22));

    for (size_t n = 0; n < input.size(); ++n)
        ASSERT_EQ (mono.left[n], mono.right[n]) << n;

    GrainPitchShifter wide;
    prepareShifter (wide, sampleRate, 7.0f, true);
    // With the default width and a silent right input, the right output must stay exactly zero, so
    // nothing crosses from left to right, even when reversed.
    const auto apart = processStereo (wide, input, silence);

    double leftEnergy = 0.0;

    for (size_t n = 0; n < input.size(); ++n)
    {
        ASSERT_EQ (apart.right[n], 0.0f) << n;
        leftEnergy += static_cast<double> (apart.left[n]) * apart.left[n];
    }

    // This only shows that the left side was not silenced along with the right.
    EXPECT_GT (leftEnergy, 100.0);
}

struct LengthCase
{
    double sampleRate;
    float semitones;
    bool reverse;
    int expectedLength;
};

TEST (GrainPitchShifter, GrainLengthFollowsTheRatio)
{
    // The table pins exact lengths. At 48 kHz, no shift, -5 and +24 semitones all give 18000 while
    // +12 gives 36000, and reversal leaves the length unchanged in these cases.
    const LengthCase cases[] = {
        { 48000.0, 12.0f, false, 36000 }, { 48000.0, 7.0f, false, 48055 }, { 48000.0, 24.0f, false, 18000 },
        { 48000.0, 0.0f, false, 18000 },  { 48000.0, -5.0f, false, 18000 }, { 48000.0, 0.0f, true, 18000 },
        { 48000.0, 12.0f, true, 36000 },  { 44100.0, 12.0f, false, 33075 }, { 44100.0, 24.0f, false, 16538 },
        { 44100.0, -12.0f, true, 16537 },
    };

    for (const auto& c : cases)
    {
        GrainPitchShifter shifter;
        prepareShifter (shifter, c.sampleRate, c.semitones, c.reverse);
        EXPECT_EQ (shifter.getGrainLength(), c.expectedLength) << c.semitones << (c.reverse ? " reversed" : "") << " at " << c.sampleRate;
    }
}

TEST (GrainPitchShifter, SeededRunsMatchSampleBySample)
{
    const auto input = noise (80000, 31);

    auto render = [&] (juce::int64 seed)
    {
        GrainPitchShifter shifter;
        prepareShifter (shifter, 48000.0, 7.0f, false, seed);
        return processStereo (shifter, input, input);
    };

    // Two renders with seed 99 must match exactly, and seed 100 must change the left output.
    const auto first = render (99);
    const auto second = render (99);
    const auto other = render (100);

    EXPECT_EQ (first.left, second.left);
    EXPECT_EQ (first.right, second.right);
    EXPECT_NE (first.left, other.left) << "the jitter should depend on the seed";
}

} // namespace
