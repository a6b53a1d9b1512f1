/*
 * Tests the feedback branch shared by the pitch and frequency-shift processors, running whole
 * stereo buffers through it in blocks. configure sets the seed, every target and the tone stage's
 * LFO rate before prepare, then resets, so runs start from settled settings and an empty loop.
 * ProbeBranch replaces the shifter with a plain delay and records what enters it. That lets the
 * echo test predict the loop from saturate, the compressor's threshold gain and a band-limit
 * filter pair built here. Other tests replay the branch from a separate shifter and tone stage,
 * measure spectra, or hold processLoops to processLoopSamples bit for bit.
 */
#include "engine/GrainPitchShifter.h"
#include "engine/OneFreqShiftBranchProcessor.h"
#include "engine/OnePitchBranchProcessor.h"
#include "tests/engine/SpectrumProbe.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using savu::test::silence;
using savu::test::Stereo;
using savu::test::stereoNoise;
using savu::test::makeSine;
using savu::test::SpectrumProbe;

// Processes a copy of x in place, blockSize samples at a time with a shorter final block, and
// returns the processed copy. The caller's buffers stay untouched.
Stereo run (OneBranchProcessor& branch, Stereo x, int blockSize = 512)
{
    const auto total = (int) x.left.size();

    for (int start = 0; start < total; start += blockSize)
        branch.process (x.left.data() + start, x.right.data() + start, juce::jmin (blockSize, total - start));

    return x;
}

/** Settings as the effect processor writes them, given before prepare so
    that prepare snaps them and nothing ramps. */
struct BranchSettings
{
    float feedback = 0.0f;
    float shift = 0.0f;
    bool reverse = false;
    float width = 1.0f;
    float size = 0.45f;
    float diffusion = 0.0f;
    float modulationDepth = 0.0f;
    float lowCut = 20.0f;
    float highCut = 20000.0f;
};

// The seed comes first and prepare comes after every target. reset then empties the loop while
// keeping these values, as ResetKeepsTheSettings checks.
void configure (OneBranchProcessor& branch, const BranchSettings& s, double sampleRate, juce::int64 seed = 3)
{
    branch.setRandomSeed (seed);
    branch.toneStage.lfoRate.setTargetValue (0.002f);
    branch.feedbackAmount.setTargetValue (s.feedback);
    branch.setShift (s.shift, s.reverse);
    branch.setWidth (s.width);
    branch.toneStage.size.setTargetValue (s.size);
    branch.toneStage.diffusion.setTargetValue (s.diffusion);
    branch.toneStage.modulationDepth.setTargetValue (s.modulationDepth);
    branch.toneStage.lowCut.setTargetValue (s.lowCut);
    branch.toneStage.highCut.setTargetValue (s.highCut);
    branch.prepare (sampleRate, 512);
    branch.reset();
}

// Grain factor 1.5 is set before configure. The replay test gives its own GrainPitchShifter the
// same factor so that the two shift alike.
std::unique_ptr<OnePitchBranchProcessor> makePitchBranch (const BranchSettings& s, double sampleRate, juce::int64 seed = 3)
{
    auto branch = std::make_unique<OnePitchBranchProcessor>();
    branch->getShifter().setGrainFactor (1.5f);
    configure (*branch, s, sampleRate, seed);
    return branch;
}

std::unique_ptr<OneFreqShiftBranchProcessor> makeFrequencyBranch (const BranchSettings& s, double sampleRate, juce::int64 seed = 3)
{
    auto branch = std::make_unique<OneFreqShiftBranchProcessor>();
    branch->getShifter().setGrainFactor (1.5f);
    configure (*branch, s, sampleRate, seed);
    return branch;
}

/** A branch whose "shifter" is a pure delay of a few samples and which
    records what enters it: the loop signal after the feedback is mixed in. */
class ProbeBranch final : public OneBranchProcessor
{
public:
    // A ring of delaySamples + 1 slots. Each call writes the current slot, steps on and reads the
    // next slot, which was written delaySamples calls earlier. With 0 the ring has one slot and
    // the sample passes straight through; until the ring fills, the reads are zero.
    explicit ProbeBranch (int delaySamples)
        : delay ((size_t) delaySamples), ringLeft (delay + 1), ringRight (delay + 1)
    {
    }

    // The probe has nothing to shift; it only delays.
    void setShift (float, bool) noexcept override {}

    void processSample (float& left, float& right) noexcept override
    {
        // Records only the left channel, once per sample, so loopInput[n] is what entered the loop
        // at sample n. It grows with every sample, which is why the echo test reserves the length
        // first.
        loopInput.push_back (left);
        ringLeft[position] = left;
        ringRight[position] = right;
        position = (position + 1) % ringLeft.size();
        left = ringLeft[position];
        right = ringRight[position];
    }

    std::vector<float> loopInput;

private:
    size_t delay;
    std::vector<float> ringLeft, ringRight;
    size_t position = 0;
};

/** Impulse response of the feedback band limit, built from the same
    filters the loop is documented to use. */
std::vector<float> bandLimitImpulseResponse (double sampleRate, size_t length)
{
    // High-pass at 100 Hz and then low-pass at lowPassCutoffFor, in series, fed a unit impulse. Q
    // is given as the float 0.707f widened to double, not the double 0.707.
    juce::IIRFilter highPass, lowPass;
    highPass.setCoefficients (juce::IIRCoefficients::makeHighPass (sampleRate, 100.0, (double) 0.707f));
    lowPass.setCoefficients (juce::IIRCoefficients::makeLowPass (sampleRate, OneBranchProcessor::lowPassCutoffFor (sampleRate), (double) 0.707f));

    std::vector<float> h (length);

    for (size_t k = 0; k < length; ++k)
        h[k] = lowPass.processSingleSampleRaw (highPass.processSingleSampleRaw (k == 0 ? 1.0f : 0.0f));

    return h;
}

// The output must be within 1.5e-4 of tanh from -4.9 to 4.9. Beyond that, inputs up to the float
// maximum and infinity, of either sign, must give finite values no larger than 1 in size and
// within 1e-4 of ±1.
TEST (OneBranchProcessor, SaturationFollowsTanhAndStaysWithinOneForAnyInput)
{
    for (float x = -4.9f; x <= 4.9f; x += 0.01f)
        ASSERT_NEAR (OneBranchProcessor::saturate (x), std::tanh (x), 1.5e-4f) << x;

    const float huge[] = { 4.97f, 5.0f, 10.0f, 20.0f, 1.0e4f, 1.0e7f, 1.0e20f,
                           std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity() };

    for (const auto x : huge)
    {
        for (const auto sign : { 1.0f, -1.0f })
        {
            const auto y = OneBranchProcessor::saturate (sign * x);
            ASSERT_TRUE (std::isfinite (y)) << sign * x;
            EXPECT_LE (std::abs (y), 1.0f) << sign * x;
            EXPECT_GT (sign * y, 0.9999f) << sign * x;
        }
    }
}

// One loop to probe: the rate, the feedback amount and the probe's delay in samples.
struct EchoCase
{
    double sampleRate;
    float feedback;
    int shifterDelay;
};

// The loop feeds back after the shifter, the compressor, the saturation
// (+6 dB) and the band limit, one sample later: an impulse of a enters the
// shifter as a / (1 + w), and its first echo enters it shifterDelay + 1
// samples later as w / (1 + w) x tanh(a / (1 + w)) / 0.5011872, shaped by the
// band limit's impulse response; the echo of the echo follows as many
// samples after that.
TEST (OneBranchProcessor, FirstFeedbackEchoesLandOneLoopAfterTheInput)
{
    // Delays run from 0, where the echo follows the input at once, up to 1000 samples, with
    // feedback from 0.25 to 1 and rates from 22.05 to 192 kHz.
    const EchoCase cases[] = {
        { 44100.0, 1.0f, 0 }, { 44100.0, 1.0f, 5 },    { 48000.0, 0.5f, 480 },
        { 22050.0, 0.25f, 64 }, { 192000.0, 1.0f, 1000 },
    };

    constexpr float a = 0.01f;           // quiet: the compressor stays at gain 1
    constexpr size_t start = 100;

    for (const auto& c : cases)
    {
        ProbeBranch branch (c.shifterDelay);
        branch.feedbackAmount.setTargetValue (c.feedback);
        branch.prepare (c.sampleRate, 512);
        branch.reset();

        const auto delay = (size_t) c.shifterDelay;
        // Room before the impulse, then three full loops of delay + 1 samples each, and ten
        // samples more.
        const auto length = start + 3 * (delay + 1) + 10;
        auto x = silence (length);
        x.left[start] = a;
        // The right channel gets the opposite sign, but only the left is recorded.
        x.right[start] = -a;
        branch.loopInput.reserve (length);
        run (branch, x);

        const auto& r = branch.loopInput;
        const auto w = c.feedback;
        const auto h = bandLimitImpulseResponse (c.sampleRate, length);
        // s is the loop input after saturation and make-up gain. At full feedback a / (1 + w) =
        // 0.005, and tanh(0.005) / 0.5011872 ≈ 0.00998.
        const auto s = OneBranchProcessor::saturate (a / (1.0f + w)) / branch.getCompressor().getThresholdGain();
        const auto firstEcho = start + delay + 1;

        // Silence in gives silence recorded, so the reset loop adds nothing of its own.
        for (size_t n = 0; n < start; ++n)
            ASSERT_EQ (r[n], 0.0f);

        // The impulse enters scaled by 1 / (1 + w): 0.005 at full feedback, 0.008 at 0.25.
        EXPECT_FLOAT_EQ (r[start], a / (1.0f + w));

        // With delay d the probe holds the sample for d calls and the feedback adds one more. The
        // first echo therefore arrives at start + d + 1, and everything between is exactly zero.
        for (size_t n = start + 1; n < firstEcho; ++n)
            ASSERT_EQ (r[n], 0.0f) << "nothing comes back before the loop closes, n = " << n;

        // Over one loop length the echo is the scaled, saturated input times the band limit's
        // impulse response, sample by sample. The tolerance is a ten-thousandth of the input.
        for (size_t k = 0; k <= delay; ++k)
            ASSERT_NEAR (r[firstEcho + k], w / (1.0f + w) * s * h[k], 1e-4f * a) << c.sampleRate << " Hz, k = " << k;

        // The first echo is the loop's small-signal gain times the input:
        // 0.5 x 1.99526 at full feedback, before the band limit.
        EXPECT_NEAR (r[firstEcho] / (r[start] * h[0]), w / (1.0f + w) * 1.99526f, 1e-3f);

        // The second echo adds two parts: the first echo's band-limited tail, s × h[delay + 1],
        // and the echo of the first echo, s2 × h[0]. With delay 0 the two echoes are samples start
        // + 1 and start + 2.
        const auto secondEcho = firstEcho + delay + 1;
        const auto s2 = OneBranchProcessor::saturate (r[firstEcho]) / branch.getCompressor().getThresholdGain();
        EXPECT_NEAR (r[secondEcho], w / (1.0f + w) * (s * h[delay + 1] + s2 * h[0]), 1e-4f * a) << c.sampleRate;
    }
}

TEST (OneBranchProcessor, PitchBranchAtUnityFeedsBackFromTheVeryNextSample)
{
    // At 0 semitones the grain shifter passes the loop through without
    // delay, so feedback 1 halves the output up to the impulse and changes it
    // from the next sample on.
    constexpr double sampleRate = 48000.0;
    BranchSettings settings;
    auto dry = makePitchBranch (settings, sampleRate);
    settings.feedback = 1.0f;
    auto fed = makePitchBranch (settings, sampleRate);

    const size_t start = 48000; // after the shifter's half-grain fade-in
    auto x = silence (start + 2000);
    x.left[start] = 0.01f;
    x.right[start] = 0.005f;

    const auto a = run (*dry, x);
    const auto b = run (*fed, x);

    // The halving is the input's 1 / (1 + w) scaling at w = 1, the same scaling the echo test
    // checks.
    for (size_t n = 0; n <= start; ++n)
    {
        ASSERT_EQ (b.left[n], 0.5f * a.left[n]) << n;
        ASSERT_EQ (b.right[n], 0.5f * a.right[n]) << n;
    }

    EXPECT_GT (std::abs (b.left[start + 1] - 0.5f * a.left[start + 1]), 1e-6f);
}

TEST (OneBranchProcessor, WithoutFeedbackTheOutputIsTwoThirdsInputAndOneThirdShifted)
{
    // Intervals at or below unity draw no random jitter, so a separate
    // shifter and tone stage can replay the branch exactly.
    constexpr double sampleRate = 44100.0;

    for (const float semitones : { 0.0f, -5.0f, -12.0f })
    {
        BranchSettings settings;
        settings.shift = semitones;
        settings.diffusion = 0.6f;
        auto branch = makePitchBranch (settings, sampleRate);

        // The replica shifter and tone stage get the branch's grain factor, shift, size and
        // diffusion, no recirculation, and the same noise sample by sample.
        GrainPitchShifter shifter;
        shifter.setGrainFactor (1.5f);
        shifter.setShift (semitones, false);
        shifter.prepare (sampleRate);

        ToneStage tone;
        tone.recirculation.setTargetValue (0.0f);
        tone.size.setTargetValue (settings.size);
        tone.diffusion.setTargetValue (settings.diffusion);
        tone.prepare (sampleRate);

        const auto input = stereoNoise (44100, 9, 0.3f);
        const auto out = run (*branch, input);

        for (size_t n = 0; n < input.left.size(); ++n)
        {
            float fL = input.left[n], fR = input.right[n];
            shifter.processSample (fL, fR);
            // The dry share is 1 - 0.33 = 0.67 and the shifted share 0.33, which the test's name
            // rounds to two thirds and one third.
            auto xL = (1.0f - 0.33f) * input.left[n] + 0.33f * fL;
            auto xR = (1.0f - 0.33f) * input.right[n] + 0.33f * fR;
            tone.processSample (xL, xR);
            ASSERT_NEAR (out.left[n], xL, 1e-6f) << semitones << " st, n = " << n;
            ASSERT_NEAR (out.right[n], xR, 1e-6f) << semitones << " st, n = " << n;
        }
    }
}

// Where the input tone and its first and second shifts should appear in the spectrum.
struct PassCase
{
    bool frequencyShift;
    float shift;
    double inputHz;
    double firstPassHz;
    double secondPassHz;
};

// Every pass around the loop shifts again: without feedback only the first
// shift is heard, with it the second one too.
TEST (OneBranchProcessor, EveryPassAroundTheLoopShiftsAgain)
{
    constexpr double sampleRate = 48000.0;

    // +12 semitones doubles 300 Hz to 600 and then 1200 Hz. +7 semitones multiplies by about
    // 1.498, taking 400 to 599.3 to 898 Hz. The frequency shifter adds 150 Hz per pass, taking 500
    // to 650 to 800 Hz.
    for (const auto& c : { PassCase { false, 12.0f, 300.0, 600.0, 1200.0 }, PassCase { false, 7.0f, 400.0, 599.3, 898.0 },
                           PassCase { true, 150.0f, 500.0, 650.0, 800.0 } })
    {
        // Second-pass level relative to the input tone: index 0 without feedback, index 1 with it.
        double secondPassDb[2] {};

        for (const int withFeedback : { 0, 1 })
        {
            BranchSettings settings;
            settings.shift = c.shift;
            settings.feedback = withFeedback != 0 ? 1.0f : 0.0f;
            settings.diffusion = 1.0f; // only the all-pass cascade: a flat response
            auto branch = c.frequencyShift ? std::unique_ptr<OneBranchProcessor> (makeFrequencyBranch (settings, sampleRate))
                                           : std::unique_ptr<OneBranchProcessor> (makePitchBranch (settings, sampleRate));

            // Three seconds of a sine at amplitude 0.1, fed to both channels.
            const auto sine = makeSine (c.inputHz, sampleRate, 3 * 48000, 0.1f);
            const auto out = run (*branch, Stereo { sine, sine });
            // The left output is analysed from 32768 samples before the two-second mark.
            const SpectrumProbe spectrum (out.left, 2 * 48000 - 32768, 15, sampleRate);

            const auto inputDb = spectrum.levelDb (c.inputHz, 5.0);
            // In both runs the first shift must be within 20 dB of the input tone.
            EXPECT_GT (spectrum.levelDb (c.firstPassHz, 5.0), inputDb - 20.0) << c.shift << " first pass";
            secondPassDb[withFeedback] = spectrum.levelDb (c.secondPassHz, 5.0) - inputDb;
        }

        // Without feedback the second shift must be more than 50 dB down; with full feedback it
        // must come within 25 dB.
        EXPECT_LT (secondPassDb[0], -50.0) << c.shift;
        EXPECT_GT (secondPassDb[1], -25.0) << c.shift;
    }
}

TEST (OneBranchProcessor, BandLimitStaysBelowNyquistAndStableAtLowRates)
{
    // The cutoff is 15 kHz at 44.1 and 192 kHz and 10584 Hz (0.48 × 22050) at 22.05 kHz. At 30 kHz
    // it is also below 15 kHz.
    EXPECT_EQ (OneBranchProcessor::lowPassCutoffFor (44100.0), 15000.0);
    EXPECT_EQ (OneBranchProcessor::lowPassCutoffFor (192000.0), 15000.0);
    EXPECT_NEAR (OneBranchProcessor::lowPassCutoffFor (22050.0), 10584.0, 1e-9);
    EXPECT_LT (OneBranchProcessor::lowPassCutoffFor (30000.0), 15000.0);

    // At these low rates, full feedback on two seconds of noise must stay finite, with the two
    // channels' magnitudes together below 20.
    for (const double sampleRate : { 22050.0, 24000.0, 30000.0 })
    {
        BranchSettings settings;
        settings.feedback = 1.0f;
        settings.shift = 0.0f;
        auto branch = makePitchBranch (settings, sampleRate);
        const auto out = run (*branch, stereoNoise ((size_t) sampleRate * 2, 4, 0.5f));

        for (size_t n = 0; n < out.left.size(); ++n)
        {
            ASSERT_TRUE (std::isfinite (out.left[n]) && std::isfinite (out.right[n])) << sampleRate;
            ASSERT_LT (std::abs (out.left[n]) + std::abs (out.right[n]), 20.0f) << sampleRate;
        }
    }
}

// Uses a pitch branch and a reversed frequency branch, both with feedback, diffusion and
// modulation running.
TEST (OneBranchProcessor, ResetKeepsTheSettings)
{
    constexpr double sampleRate = 44100.0;
    BranchSettings settings;
    settings.feedback = 1.0f;
    settings.shift = 7.0f;
    settings.diffusion = 1.0f;
    settings.modulationDepth = 0.02f;

    std::vector<std::unique_ptr<OneBranchProcessor>> branches;
    branches.push_back (makePitchBranch (settings, sampleRate));
    settings.shift = 40.0f;
    settings.reverse = true;
    branches.push_back (makeFrequencyBranch (settings, sampleRate));

    for (auto& branch : branches)
    {
        run (*branch, stereoNoise (30000, 8, 2.0f));
        branch->feedbackAmount.setTargetValue (0.3f); // ramping when reset comes
        run (*branch, stereoNoise (100, 8, 2.0f));
        // Read mid-ramp; after reset the current value must be unchanged, neither snapped to the
        // new target nor moved.
        const auto feedbackBefore = branch->feedbackAmount.getCurrentValue();

        branch->reset();
        EXPECT_EQ (branch->feedbackAmount.getCurrentValue(), feedbackBefore);
        // Reset clears the compressor's envelope.
        EXPECT_EQ (branch->getCompressor().getEnvelope(), 0.0f);
    }
}

// The same seed gives identical output, and seed 78 instead of 77 changes the left channel. The
// frequency branch is checked for repeatability too.
TEST (OneBranchProcessor, SeededRunsRepeatSampleBySample)
{
    constexpr double sampleRate = 48000.0;
    BranchSettings settings;
    settings.feedback = 0.8f;
    settings.shift = 7.0f;
    settings.diffusion = 0.8f;
    settings.modulationDepth = 0.016f;

    const auto input = stereoNoise (48000, 12, 0.5f);
    const auto a = run (*makePitchBranch (settings, sampleRate, 77), input);
    const auto b = run (*makePitchBranch (settings, sampleRate, 77), input);
    const auto c = run (*makePitchBranch (settings, sampleRate, 78), input);

    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
    EXPECT_NE (a.left, c.left);

    settings.reverse = true;
    settings.shift = 80.0f;
    const auto d = run (*makeFrequencyBranch (settings, sampleRate, 5), input);
    const auto e = run (*makeFrequencyBranch (settings, sampleRate, 5), input);
    EXPECT_EQ (d.left, e.left);
    EXPECT_EQ (d.right, e.right);
}

// Width 0 makes the channels equal bit for bit even with feedback, a shift and diffusion on, for
// both kinds of branch.
TEST (OneBranchProcessor, WidthZeroGivesIdenticalChannels)
{
    BranchSettings settings;
    settings.width = 0.0f;
    settings.feedback = 0.7f;
    settings.shift = 5.0f;
    settings.diffusion = 0.7f;

    for (const bool frequency : { false, true })
    {
        auto branch = frequency ? std::unique_ptr<OneBranchProcessor> (makeFrequencyBranch (settings, 44100.0))
                                : std::unique_ptr<OneBranchProcessor> (makePitchBranch (settings, 44100.0));
        const auto out = run (*branch, stereoNoise (44100, 13, 0.5f));
        EXPECT_EQ (out.left, out.right);
    }
}

// LoopsSideBySideOverABlockMatchTheSampleBySampleLoopsBitForBit at one rate.
void loopsSideBySideMatchTheLoopsSampleBySample (double sampleRate)
{
    // Loud passages drive the compressor and the saturator, a near-silent
    // one the filters' snapping to zero; the feedback ramps in between.
    constexpr int blockSize = 512;
    // Nine blocks in all: three loud, three near silent, then three loud again.
    const auto loud = stereoNoise (3 * blockSize, 21, 4.0f);
    const auto quiet = stereoNoise (3 * blockSize, 22, 1.0e-8f);
    Stereo input;

    for (const auto* part : { &loud, &quiet, &loud })
    {
        input.left.insert (input.left.end(), part->left.begin(), part->left.end());
        input.right.insert (input.right.end(), part->right.begin(), part->right.end());
    }

    // Three branches of different kinds and seeds. The lambda is called twice, giving two sets
    // that start identical.
    auto makeBranches = [&]
    {
        BranchSettings up, down, shifted;
        up.feedback = 0.9f;
        up.shift = 7.0f;
        down.feedback = 1.0f;
        down.shift = -5.0f;
        down.reverse = true;
        shifted.feedback = 0.6f;
        shifted.shift = 120.0f;

        std::vector<std::unique_ptr<OneBranchProcessor>> branches;
        branches.push_back (makePitchBranch (up, sampleRate, 4));
        branches.push_back (makePitchBranch (down, sampleRate, 5));
        branches.push_back (makeFrequencyBranch (shifted, sampleRate, 6));
        return branches;
    };

    // sideBySide goes through processLoops a block at a time and oneByOne through
    // processLoopSamples a sample at a time. lanes and singles only borrow the branches the
    // vectors own.
    auto sideBySide = makeBranches();
    auto oneByOne = makeBranches();
    const std::array<OneBranchProcessor*, 3> lanes { { sideBySide[0].get(), sideBySide[1].get(), sideBySide[2].get() } };
    const std::array<OneBranchProcessor*, 3> singles { { oneByOne[0].get(), oneByOne[1].get(), oneByOne[2].get() } };

    std::array<Stereo, 3> expected, actual;

    for (auto* out : { &expected, &actual })
        for (auto& branch : *out)
            branch = silence (input.left.size());

    for (size_t start = 0; start < input.left.size(); start += blockSize)
    {
        // At sample 1024, the third loud block, the second branch's feedback target drops from 1
        // to 0.3 in both sets, so its ramp runs through the following blocks.
        if (start == 2 * blockSize)
            for (auto* branches : { &lanes, &singles })
                (*branches)[1]->feedbackAmount.setTargetValue (0.3f);

        std::array<float*, 3> left {}, right {};

        for (size_t k = 0; k < 3; ++k)
        {
            left[k] = actual[k].left.data() + start;
            right[k] = actual[k].right.data() + start;
        }

        // All three lanes read the same input block, and each writes its own output block.
        OneBranchProcessor::processLoops (lanes, input.left.data() + start, input.right.data() + start, left, right, blockSize);

        for (size_t n = start; n < start + blockSize; ++n)
        {
            std::array<float, 3> l {}, r {};
            // Each branch gets the same input sample, and processLoopSamples replaces each entry
            // with that branch's output.
            l.fill (input.left[n]);
            r.fill (input.right[n]);
            OneBranchProcessor::processLoopSamples (singles, l, r);

            for (size_t k = 0; k < 3; ++k)
            {
                expected[k].left[n] = l[k];
                expected[k].right[n] = r[k];
            }
        }
    }

    for (size_t k = 0; k < 3; ++k)
    {
        EXPECT_EQ (actual[k].left, expected[k].left) << "branch " << k;
        EXPECT_EQ (actual[k].right, expected[k].right) << "branch " << k;
        // The compressor envelopes must match as well, so both paths leave the same state behind.
        EXPECT_EQ (lanes[k]->getCompressor().getEnvelope(), singles[k]->getCompressor().getEnvelope()) << "branch " << k;
    }
}

// Above 48 kHz the band limit's high-pass lanes snap at a limit of their own.
TEST (OneBranchProcessor, LoopsSideBySideOverABlockMatchTheSampleBySampleLoopsBitForBit)
{
    // Run at 48 kHz and at 192 kHz, so the comparison covers both sides of that limit.
    for (const auto sampleRate : { 48000.0, 192000.0 })
    {
        SCOPED_TRACE (testing::Message() << sampleRate << " Hz");
        loopsSideBySideMatchTheLoopsSampleBySample (sampleRate);
    }
}

} // namespace
