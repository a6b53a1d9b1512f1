#include "engine/OneFreqShiftBranchProcessor.h"
#include "engine/OnePitchBranchProcessor.h"
#include "engine/WetSignalProcessor.h"
#include "engine/WetSignalSettings.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using savu::test::silence;
using savu::test::Stereo;
using savu::test::stereoNoise;
using savu::test::rms;


/** The sound settings in the units of the effect's parameters, fanned
    out by the processor's own mapping, plus the pre-delay in samples. */
struct Settings : WetSignalSettings
{
    Settings()
    {
        feedbackPercent = 50.0f;
        sizePercent = 50.0f;
        diffusionPercent = 50.0f;
        modPercent = 30.0f;
        widthPercent = 100.0f;
        lowCutHz = 20.0f;
        highCutHz = 20000.0f;
        pitchShift1Semitones = 12.0f;
        pitchShift2Semitones = -12.0f;
        freqShiftHz = 100.0f;
        branchLevelPercent = { 100.0f, 100.0f, 100.0f };
    }

    double preDelaySamples = 0.0;
};

void apply (WetSignalProcessor& wet, const Settings& s)
{
    s.applyTo (wet);

    for (auto& line : wet.preDelayLines)
        line.delaySamples.setTargetValue (juce::jlimit (0.0, (double) line.getMaximumDelaySamples(), s.preDelaySamples));
}

/** A wet path with the settings applied before prepare, so that every ramp
    starts snapped. */
std::unique_ptr<WetSignalProcessor> makeWet (const Settings& s, double sampleRate, int blockSize = 512, juce::int64 seed = 11)
{
    auto wet = std::make_unique<WetSignalProcessor>();
    wet->setRandomSeed (seed);
    apply (*wet, s);
    wet->prepare (sampleRate, blockSize);
    return wet;
}

/** Runs the input through in blocks, applying the settings before each. */
Stereo run (WetSignalProcessor& wet, const Stereo& input, const Settings& s, int blockSize = 512)
{
    Stereo out = input;
    const auto total = (int) input.left.size();
    juce::AudioBuffer<float> block (2, blockSize);

    for (int start = 0; start < total; start += blockSize)
    {
        const auto n = juce::jmin (blockSize, total - start);
        block.setSize (2, n, false, false, true);
        block.copyFrom (0, 0, input.left.data() + start, n);
        block.copyFrom (1, 0, input.right.data() + start, n);
        apply (wet, s);
        wet.process (block);
        std::copy (block.getReadPointer (0), block.getReadPointer (0) + n, out.left.begin() + start);
        std::copy (block.getReadPointer (1), block.getReadPointer (1) + n, out.right.begin() + start);
    }

    return out;
}

/** The first sample at which a and b differ, or -1. */
long firstDifference (const Stereo& a, const Stereo& b)
{
    for (size_t n = 0; n < a.left.size(); ++n)
        if (a.left[n] != b.left[n] || a.right[n] != b.right[n])
            return (long) n;

    return -1;
}

TEST (WetSignalProcessor, BuildsPitchPitchAndFrequencyBranchesWithSlowModulation)
{
    WetSignalProcessor wet;
    ASSERT_EQ (wet.branches.size(), 3u);
    auto* pitch1 = dynamic_cast<OnePitchBranchProcessor*> (wet.branches[0].get());
    auto* pitch2 = dynamic_cast<OnePitchBranchProcessor*> (wet.branches[1].get());
    auto* frequency = dynamic_cast<OneFreqShiftBranchProcessor*> (wet.branches[2].get());
    ASSERT_NE (pitch1, nullptr);
    ASSERT_NE (pitch2, nullptr);
    ASSERT_NE (frequency, nullptr);

    for (auto& branch : wet.branches)
    {
        EXPECT_EQ (branch->toneStage.lfoRate.getCurrentValue(), 0.002f);
        EXPECT_EQ (branch->toneStage.recirculation.getCurrentValue(), 0.0f);
    }

    EXPECT_EQ (wet.toneStage.lfoRate.getCurrentValue(), 0.0f);
    EXPECT_EQ (wet.toneStage.modulationDepth.getCurrentValue(), 0.0f);
    EXPECT_FALSE (wet.freeze);
    EXPECT_EQ (wet.unfrozenRecirculation, 0.0f);

    for (const double sampleRate : { 22050.0, 44100.0, 48000.0, 192000.0 })
    {
        wet.prepare (sampleRate, 512);
        EXPECT_EQ (wet.preDelayLines[0].getSize(), (int) (sampleRate * 4.0));
        EXPECT_EQ (wet.preDelayLines[1].getSize(), (int) (sampleRate * 4.0));
        EXPECT_EQ (pitch1->getShifter().getBaseLength(), (int) (sampleRate * 1.5));
        EXPECT_EQ (frequency->getShifter().getBaseLength(), (int) (sampleRate * 1.5));
        EXPECT_EQ (frequency->getShifter().getRatio(), 1.0f);
    }

    // Prepare gives the pre-delay a 10 ms ramp: 441 samples at 44.1 kHz.
    wet.prepare (44100.0, 512);
    auto& line = wet.preDelayLines[0];

    for (int n = 0; n < 1000; ++n)
        line.processSample ((float) n);

    line.delaySamples.setTargetValue (200.0);

    for (int k = 1; k <= 500; ++k)
    {
        const auto n = 999 + k;
        const auto delay = (double) n - (double) line.processSample ((float) n);
        ASSERT_NEAR (delay, 200.0 * juce::jmin (1.0, k / 441.0), 2e-3) << k;
    }
}

TEST (WetSignalProcessor, AllBranchLevelsAtZeroGiveExactSilence)
{
    std::vector<Settings> cases (4);
    cases[1].feedbackPercent = 100.0f;
    cases[1].freeze = true;
    cases[2].pitchShift1Semitones = 24.0f;
    cases[2].pitchShift1Reverse = true;
    cases[2].pitchShift2Semitones = -12.0f;
    cases[2].pitchShift2Reverse = true;
    cases[2].freqShiftHz = -1000.0f;
    cases[2].freqShiftReverse = true;
    cases[2].modPercent = 100.0f;
    cases[3].lowCutHz = 2000.0f;
    cases[3].highCutHz = 200.0f;
    cases[3].sizePercent = 0.0f;
    cases[3].diffusionPercent = 100.0f;
    cases[3].preDelaySamples = 1000.0;

    for (const double sampleRate : { 22050.0, 48000.0, 96000.0 })
    {
        for (auto s : cases)
        {
            s.branchLevelPercent = { 0.0f, 0.0f, 0.0f };
            auto wet = makeWet (s, sampleRate);
            const auto out = run (*wet, stereoNoise ((size_t) sampleRate / 2, 3, 4.0f), s);

            for (size_t n = 0; n < out.left.size(); ++n)
            {
                ASSERT_EQ (out.left[n], 0.0f) << sampleRate << " Hz, n " << n;
                ASSERT_EQ (out.right[n], 0.0f) << sampleRate << " Hz, n " << n;
            }
        }
    }

    // Levels turned down from full: silent once the 479-sample ramp is over.
    Settings s;
    auto wet = makeWet (s, 48000.0);
    run (*wet, stereoNoise (48000, 4, 1.0f), s);
    s.branchLevelPercent = { 0.0f, 0.0f, 0.0f };
    const auto out = run (*wet, stereoNoise (4800, 5, 1.0f), s);

    EXPECT_NE (out.left[400], 0.0f);

    for (size_t n = 478; n < out.left.size(); ++n)
    {
        ASSERT_EQ (out.left[n], 0.0f) << n;
        ASSERT_EQ (out.right[n], 0.0f) << n;
    }
}

struct GainRampCase
{
    double sampleRate;
    int rampSamples;
};

TEST (WetSignalProcessor, BranchLevelChangesRampOneSampleLessThanTenMilliseconds)
{
    for (const auto& c : { GainRampCase { 44100.0, 440 }, GainRampCase { 48000.0, 479 }, GainRampCase { 96000.0, 959 } })
    {
        // Same seed and settings: the branches run the same either way, only
        // the level of branch 0 differs.
        Settings full;
        full.branchLevelPercent = { 100.0f, 0.0f, 0.0f };
        Settings rising = full;
        rising.branchLevelPercent = { 0.0f, 0.0f, 0.0f };

        auto a = makeWet (full, c.sampleRate);
        auto b = makeWet (rising, c.sampleRate);
        const auto input = stereoNoise ((size_t) c.sampleRate, 6, 0.5f);
        const auto head = 512 * 20;

        const Stereo first { std::vector<float> (input.left.begin(), input.left.begin() + head),
                             std::vector<float> (input.right.begin(), input.right.begin() + head) };
        const Stereo second { std::vector<float> (input.left.begin() + head, input.left.end()),
                              std::vector<float> (input.right.begin() + head, input.right.end()) };

        run (*a, first, full);
        run (*b, first, rising);
        const auto outA = run (*a, second, full);
        const auto outB = run (*b, second, full);

        for (size_t k = 0; k < 2000; ++k)
        {
            const auto gain = juce::jmin (1.0, (double) (k + 1) / c.rampSamples);
            ASSERT_NEAR (outB.left[k], gain * outA.left[k], 1e-6 + 1e-5 * std::abs (outA.left[k])) << c.sampleRate << " Hz, k " << k;
            ASSERT_NEAR (outB.right[k], gain * outA.right[k], 1e-6 + 1e-5 * std::abs (outA.right[k])) << c.sampleRate << " Hz, k " << k;
        }

        EXPECT_NE (outB.left[(size_t) c.rampSamples - 2], outA.left[(size_t) c.rampSamples - 2]);
        EXPECT_EQ (outB.left[(size_t) c.rampSamples - 1], outA.left[(size_t) c.rampSamples - 1]);
    }
}

TEST (WetSignalProcessor, PreDelayShiftsTheWholeWetSignalBySamples)
{
    // Settings under which the wet path does not change with time: no
    // modulation, unshifted grains, a 0 Hz frequency shift, no diffusion.
    Settings s;
    s.modPercent = 0.0f;
    s.diffusionPercent = 0.0f;
    s.pitchShift1Semitones = 0.0f;
    s.pitchShift2Semitones = 0.0f;
    s.freqShiftHz = 0.0f;
    s.feedbackPercent = 60.0f;

    constexpr double sampleRate = 48000.0;
    const size_t quiet = 24000; // past the grain shifters' fade-in
    const size_t length = quiet + 30000 + 4000;
    auto input = stereoNoise (length, 7, 0.25f);

    for (size_t n = 0; n < quiet; ++n)
        input.left[n] = input.right[n] = 0.0f;

    for (size_t n = quiet + 4000; n < length; ++n)
        input.left[n] = input.right[n] = 0.0f;

    // The diffusers read their rings at float positions whose rounding
    // depends on the write index, which moves the output by about 1e-3 of
    // its RMS from one start time to another; a shift by one sample would
    // move it by about its RMS.
    auto reference = makeWet (s, sampleRate);
    const auto undelayed = run (*reference, input, s);
    const auto level = rms (undelayed.left, quiet, quiet + 4000);
    ASSERT_GT (level, 1e-4);

    for (const int delay : { 1, 37, 4800, 24000 })
    {
        auto settings = s;
        settings.preDelaySamples = delay;
        auto wet = makeWet (settings, sampleRate);
        const auto delayed = run (*wet, input, settings);

        for (size_t n = 0; n + (size_t) delay < length; ++n)
        {
            const auto expectedLeft = n < quiet ? 0.0f : undelayed.left[n];
            ASSERT_NEAR (delayed.left[n + (size_t) delay], expectedLeft, 1e-2 * level) << "delay " << delay << ", n " << n;
            ASSERT_NEAR (delayed.right[n + (size_t) delay], n < quiet ? 0.0f : undelayed.right[n], 1e-2 * level) << "delay " << delay << ", n " << n;
        }
    }
}

TEST (WetSignalProcessor, WhileFrozenTheOutputNoLongerDependsOnTheInput)
{
    constexpr double sampleRate = 48000.0;
    Settings s;
    s.preDelaySamples = 4800.0;

    auto a = makeWet (s, sampleRate);
    auto b = makeWet (s, sampleRate);
    const auto lead = stereoNoise (48000, 8, 0.5f);
    EXPECT_EQ (run (*a, lead, s).left, run (*b, lead, s).left);

    s.freeze = true;
    const auto frozenA = run (*a, stereoNoise (96000, 9, 0.5f), s);
    const auto frozenB = run (*b, silence (96000), s);

    EXPECT_EQ (frozenA.left, frozenB.left);
    EXPECT_EQ (frozenA.right, frozenB.right);

    // The held reverb still sounds.
    EXPECT_GT (rms (frozenA.left, 48000, 96000), 1e-3);

    // The pre-delay lines kept recording: on release both continue with
    // what they heard during the freeze, which differed.
    s.freeze = false;
    const auto releasedA = run (*a, silence (2048), s);
    const auto releasedB = run (*b, silence (2048), s);
    EXPECT_NE (releasedA.left, releasedB.left);
}

TEST (WetSignalProcessor, MaximumFeedbackOctaveUpLoudNoiseForAMinuteStaysBounded)
{
    constexpr double sampleRate = 48000.0;
    Settings s;
    s.feedbackPercent = 100.0f;
    s.sizePercent = 100.0f;
    s.diffusionPercent = 100.0f;
    s.modPercent = 100.0f;
    s.pitchShift1Semitones = 12.0f;
    s.pitchShift2Semitones = 12.0f;
    s.freqShiftHz = 500.0f;
    s.highCutHz = 20000.0f;
    s.lowCutHz = 20.0f;

    auto wet = makeWet (s, sampleRate);
    juce::AudioBuffer<float> block (2, 512);
    juce::Random random (10);

    const int numBlocks = (int) (60.0 * sampleRate / 512.0);
    float firstHalfPeak = 0.0f, secondHalfPeak = 0.0f;
    double lastSecondEnergy = 0.0;

    for (int i = 0; i < numBlocks; ++i)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < 512; ++n)
                block.setSample (ch, n, 4.0f * (2.0f * random.nextFloat() - 1.0f));

        apply (*wet, s);
        wet->process (block);

        for (int ch = 0; ch < 2; ++ch)
        {
            for (int n = 0; n < 512; ++n)
            {
                const auto y = block.getSample (ch, n);
                ASSERT_TRUE (std::isfinite (y)) << "block " << i;
                auto& peak = i < numBlocks / 2 ? firstHalfPeak : secondHalfPeak;
                peak = juce::jmax (peak, std::abs (y));

                if (i >= numBlocks - (int) (sampleRate / 512.0))
                    lastSecondEnergy += (double) y * y;
            }
        }
    }

    // Noise at 4 (+12 dBFS) comes out with peaks near 10; a loop that ran
    // away would keep growing through the second half.
    EXPECT_LT (secondHalfPeak, 30.0f);
    EXPECT_LT (secondHalfPeak, 1.5f * firstHalfPeak);
    EXPECT_GT (lastSecondEnergy, 1.0);
}

// The last guard: whatever drives the wet path to Inf, NaN or a level no
// input within full scale reaches (a host's NaN or absurd sample, a setting
// that is not finite) is heard as one silent block, and from the next block
// on the path sounds again, finite, from its settings. A NaN setting would
// otherwise stay in its ramp for good, however finite the settings after it.
TEST (WetSignalProcessor, ABlockThatIsNotFiniteOrFarTooLoudComesOutSilentAndTheNextOnesSoundAgain)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int faultyBlock = 40;
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        const char* name;
        std::function<void (Stereo&)> spoilInput; // the faulty block's input
        std::function<void (Settings&)> spoilSettings; // the faulty block's settings
        bool silenced;
    };

    const auto sampleAt = [] (float value) { return [value] (Stereo& x) { x.left[100] = value; }; };
    const auto keepInput = [] (Stereo&) {};
    const auto keepSettings = [] (Settings&) {};

    const std::vector<Case> cases {
        { "a NaN input sample", sampleAt (nan), keepSettings, true },
        { "an infinite input sample", sampleAt (std::numeric_limits<float>::infinity()), keepSettings, true },
        { "an input sample of 1e30", sampleAt (1.0e30f), keepSettings, true },
        { "a NaN feedback", keepInput, [nan] (Settings& s) { s.feedbackPercent = nan; }, true },
        { "a NaN modulation", keepInput, [nan] (Settings& s) { s.modPercent = nan; }, true },
        { "a NaN width", keepInput, [nan] (Settings& s) { s.widthPercent = nan; }, true },
        // Loud but sound input at the loudest settings: never silenced.
        { "full-scale square waves", [] (Stereo& x)
          {
              for (size_t n = 0; n < x.left.size(); ++n)
                  x.left[n] = x.right[n] = (n / 29) % 2 == 0 ? 1.0f : -1.0f;
          }, [] (Settings& s) { s.feedbackPercent = 100.0f; s.lowCutHz = 10.0f; }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        Settings s;
        s.feedbackPercent = 90.0f;
        auto wet = makeWet (s, sampleRate, blockSize);
        juce::AudioBuffer<float> block (2, blockSize);

        for (int b = 0; b < faultyBlock + 80; ++b)
        {
            auto input = stereoNoise ((size_t) blockSize, 100 + b, 0.5f);
            auto settings = s;

            if (b == faultyBlock || ! c.silenced)
            {
                c.spoilInput (input);
                c.spoilSettings (settings);
            }

            block.copyFrom (0, 0, input.left.data(), blockSize);
            block.copyFrom (1, 0, input.right.data(), blockSize);
            apply (*wet, settings);
            wet->process (block);

            const auto silent = block.getMagnitude (0, blockSize) == 0.0f;
            bool finite = true;

            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < blockSize; ++n)
                    finite = finite && std::isfinite (block.getSample (ch, n));

            ASSERT_TRUE (finite) << "block " << b;

            if (b == faultyBlock && c.silenced)
            {
                EXPECT_TRUE (silent) << "block " << b;
            }
            else if (b > 4)
            {
                ASSERT_FALSE (silent) << "block " << b << ": the guard silenced sound";
            }
        }
    }
}

TEST (WetSignalProcessor, ResetKeepsTheSettings)
{
    Settings s;
    s.feedbackPercent = 100.0f;
    s.preDelaySamples = 2000.0;
    s.pitchShift1Semitones = 5.0f;
    s.pitchShift2Reverse = true;
    s.freqShiftReverse = true;

    auto wet = makeWet (s, 44100.0);
    run (*wet, stereoNoise (44100, 13, 1.0f), s);
    s.branchLevelPercent = { 50.0f, 25.0f, 100.0f }; // ramping when reset comes
    run (*wet, stereoNoise (100, 14, 1.0f), s);
    const auto gain0 = wet->branchGains[0].getCurrentValue();

    wet->reset();
    EXPECT_EQ (wet->branchGains[0].getCurrentValue(), gain0);
    EXPECT_EQ (wet->preDelayLines[0].delaySamples.getTargetValue(), 2000.0);

    // And sound comes back with the same settings.
    const auto after = run (*wet, stereoNoise (8192, 15, 1.0f), s);
    EXPECT_GT (rms (after.left, 4096, 8192), 1e-3);
}

TEST (WetSignalProcessor, SettingsSnappedAfterPreparingSoundAsIfTheyWereThereBefore)
{
    // Far from the construction values, in every setting that ramps.
    Settings s;
    s.feedbackPercent = 85.0f;
    s.sizePercent = 20.0f;
    s.diffusionPercent = 30.0f;
    s.modPercent = 100.0f;
    s.widthPercent = 30.0f;
    s.lowCutHz = 300.0f;
    s.highCutHz = 2500.0f;
    s.branchLevelPercent = { 70.0f, 40.0f, 90.0f };
    s.preDelaySamples = 300.0;

    for (const auto sampleRate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (sampleRate);
        const auto input = stereoNoise ((size_t) (0.3 * sampleRate), 21, 0.5f);

        // Every target set before preparing, which snaps them all; the lines
        // hold no delay before then, so theirs is set unclamped.
        WetSignalProcessor reference;
        reference.setRandomSeed (11);
        apply (reference, s);

        for (auto& line : reference.preDelayLines)
            line.delaySamples.setTargetValue (s.preDelaySamples);

        reference.prepare (sampleRate, 512);
        const auto before = run (reference, input, s);

        // The settings arrive only after preparing, as from a host that
        // hands a preset then.
        const auto handedLate = [&] (bool snap)
        {
            auto wet = std::make_unique<WetSignalProcessor>();
            wet->setRandomSeed (11);
            wet->prepare (sampleRate, 512);
            apply (*wet, s);

            if (snap)
                wet->snapSettingsToTargets();

            return run (*wet, input, s);
        };

        const auto snapped = handedLate (true);
        EXPECT_EQ (firstDifference (before, snapped), -1L);

        // Without the snap, the first 200 ms ramp (the network's depth).
        const auto ramped = handedLate (false);
        EXPECT_NE (firstDifference (before, ramped), -1L);
    }
}

TEST (WetSignalProcessor, SeededRunsRepeatSampleBySampleAndOtherSeedsDiffer)
{
    Settings s;
    s.pitchShift1Semitones = 7.0f;
    s.pitchShift2Reverse = true;
    const auto input = stereoNoise (48000, 16, 0.5f);

    const auto a = run (*makeWet (s, 48000.0, 512, 100), input, s);
    const auto b = run (*makeWet (s, 48000.0, 512, 100), input, s);
    const auto c = run (*makeWet (s, 48000.0, 512, 101), input, s);

    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
    EXPECT_NE (a.left, c.left);
}

TEST (WetSignalProcessor, IsSilentUnpreparedAndSoundsAtEveryRate)
{
    WetSignalProcessor unprepared;
    juce::AudioBuffer<float> block (2, 64);
    block.setSample (0, 0, 1.0f);
    unprepared.process (block);
    EXPECT_EQ (block.getMagnitude (0, 64), 0.0f);

    Settings s;
    s.feedbackPercent = 90.0f;

    for (const double sampleRate : { 8000.0, 22050.0, 32000.0, 44100.0, 88200.0, 192000.0, 768000.0 })
    {
        auto wet = makeWet (s, sampleRate);
        const auto out = run (*wet, stereoNoise ((size_t) sampleRate, 17, 1.0f), s);
        EXPECT_GT (rms (out.left, out.left.size() / 2, out.left.size()), 1e-2) << sampleRate;
    }
}

/*  After a reset, nothing of what the memories held before may be heard,
    however far back a setting reaches afterwards. Two wet paths share one
    seed and one history of settings; up to the reset one hears loud noise
    and its twin silence, so the twin's memories are as silent as a fresh
    prepare leaves them. From the reset on both hear the same input while
    the settings move, one by one, to those that read furthest back: Size,
    modulation depth, the shifts of each branch (pitch up, reversed), and the
    pre-delay up to the longest the lines hold, then back to just before the
    reset. The two must give the same output, sample for sample. */
struct ResetCase
{
    double sampleRate;
    double preDelayLineSeconds; ///< the lines as grown by the owner; 0: as prepared
};

void PrintTo (const ResetCase& c, std::ostream* os)
{
    *os << c.sampleRate << " Hz, pre-delay lines " << (c.preDelayLineSeconds > 0.0 ? c.preDelayLineSeconds : 4.0) << " s";
}

class WetSignalReset : public ::testing::TestWithParam<ResetCase>
{
protected:
    /** The settings that read furthest back, except the pre-delay. */
    static Settings farReaching()
    {
        Settings s;
        s.feedbackPercent = 90.0f;
        s.sizePercent = 100.0f;
        s.diffusionPercent = 100.0f;
        s.modPercent = 100.0f;
        s.pitchShift1Semitones = 24.0f;
        s.pitchShift2Semitones = -12.0f;
        s.pitchShift2Reverse = true;
        s.freqShiftHz = 200.0f;
        s.freqShiftReverse = true;
        return s;
    }

    std::unique_ptr<WetSignalProcessor> makeGrownWet (const Settings& s) const
    {
        const auto& param = GetParam();
        auto wet = makeWet (s, param.sampleRate, 512, 23);

        if (param.preDelayLineSeconds > 0.0)
        {
            for (auto& line : wet->preDelayLines)
            {
                auto ring = PreDelayLine::makeRing ((int) (param.preDelayLineSeconds * param.sampleRate));
                EXPECT_TRUE (line.swapInRing (ring));
            }
        }

        return wet;
    }

    static size_t samplesOf (double seconds) { return (size_t) (seconds * GetParam().sampleRate); }
};

TEST_P (WetSignalReset, NothingHeardBeforeTheResetComesBackWhateverReadsFurtherBackLater)
{
    auto settings = farReaching();
    auto heard = makeGrownWet (settings);
    auto twin = makeGrownWet (settings);

    // Enough to fill every memory, the longest pre-delay line included.
    const auto longest = heard->preDelayLines[0].getMaximumDelaySamples();
    const auto filling = (size_t) longest + samplesOf (0.5);
    settings.preDelaySamples = 0.5 * longest;
    const auto loud = run (*heard, stereoNoise (filling, 31, 1.0f), settings);
    run (*twin, silence (filling), settings);
    ASSERT_GT (rms (loud.left, filling - samplesOf (0.1), filling), 0.1) << "the memories should hold loud audio";

    heard->reset();
    twin->reset();

    // First only what reads close behind the reset, then each far-reaching
    // setting in turn. A small shift up leads: a grain faster than its input
    // starts just behind the write position, which right after the reset
    // is memory not written since, and blends each sample it reads with the
    // one after it.
    Settings s;
    s.feedbackPercent = 90.0f;
    s.sizePercent = 5.0f;
    s.pitchShift1Semitones = 0.0f;
    s.pitchShift2Semitones = 0.0f;
    s.freqShiftHz = 0.0f;

    const std::vector<std::function<void (Settings&)>> steps {
        [] (Settings& x) { x.pitchShift1Semitones = 1.0f; },
        [] (Settings&) {},
        [] (Settings& x) { x.sizePercent = 100.0f; x.diffusionPercent = 100.0f; },
        [] (Settings& x) { x.modPercent = 100.0f; },
        [] (Settings& x) { x.pitchShift1Semitones = 24.0f; },
        [] (Settings& x) { x.pitchShift2Semitones = -12.0f; x.pitchShift2Reverse = true; },
        [] (Settings& x) { x.freqShiftHz = 200.0f; x.freqShiftReverse = true; },
        [&] (Settings& x) { x.preDelaySamples = (double) longest; },
        [&] (Settings& x) { x.preDelaySamples = (double) samplesOf (2.05); }, // 0.05 s before the reset
    };

    const auto stepLength = samplesOf (0.25);
    juce::int64 seed = 40;

    for (size_t step = 0; step < steps.size(); ++step)
    {
        steps[step] (s);
        const auto input = stereoNoise (stepLength, seed++, 0.5f);
        const auto afterLoud = run (*heard, input, s);
        const auto afterSilence = run (*twin, input, s);

        EXPECT_EQ (firstDifference (afterLoud, afterSilence), -1) << "step " << step;

        if (step < 7) // from then on, the longest pre-delay holds the new input back
        {
            EXPECT_GT (rms (afterSilence.left, 0, stepLength), 1e-3) << "step " << step << " should sound";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (LinesAsPreparedAndGrown,
                          WetSignalReset,
                          ::testing::Values (ResetCase { 44100.0, 32.0 }, ResetCase { 192000.0, 0.0 }));

} // namespace
