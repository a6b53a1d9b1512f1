/*
 * Runs three shared tests over every engine block as a typed gtest suite. Each Contract
 * specialisation gives static make, prepare, reset and process functions, a list of settings and a
 * bound. The fixture's run cuts a signal into 512-sample blocks and hands each to
 * Contract::process, and BlockNames labels each instantiation. A setting is applied to a fresh
 * block before prepare, and the allocation test also applies settings between blocks. The first
 * entry of every settings list is the one used before prepare there, so its place in the list
 * matters.
 */
#include "engine/AllPassDiffuser.h"
#include "engine/FrequencyShifterChannel.h"
#include "engine/GrainPitchShifter.h"
#include "engine/ModulatedDelayEngine.h"
#include "engine/OneFreqShiftBranchProcessor.h"
#include "engine/OnePitchBranchProcessor.h"
#include "engine/PreDelayLine.h"
#include "engine/ToneStage.h"
#include "engine/WetSignalProcessor.h"
#include "engine/WetSignalSettings.h"
#include "tests/engine/DefaultSound.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

/*  What every block of the engine promises, checked once for all of them:
    after prepare, processing never allocates, even while its settings move
    and across a reset; a reset leaves nothing behind, so silence in gives
    silence out at once; and at every setting, extreme or outside its range,
    at every sample rate, the output stays finite and bounded.

    Each block comes with a Contract: how to build, prepare, run and reset
    it, its settings (a typical one first, then the extremes) and the bound
    of its output for input within [-1, 1].
*/

namespace
{
using savu::test::Stereo;

// Passed as setting values so that the finite-output test also covers NaN and infinite input to
// setters.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// A callable that changes a block's settings; the lists of them are built before any allocation
// counting starts.
template <typename Block>
using Setting = std::function<void (Block&)>;

// Declared and never defined, so a type added to Blocks without its own specialisation fails to
// compile.
template <typename Block>
struct Contract;

template <>
struct Contract<ModulatedDelayEngine>
{
    static constexpr float bound = 3.0f; // eight taps of at most 0.5, spread with at most cos(pi/4)

    static std::unique_ptr<ModulatedDelayEngine> make() { return std::make_unique<ModulatedDelayEngine>(); }
    // 512 is also the longest block run hands to process.
    static void prepare (ModulatedDelayEngine& e, double sampleRate) { e.prepare (sampleRate, 512); }
    static void reset (ModulatedDelayEngine& e) { e.reset(); }
    static void process (ModulatedDelayEngine& e, float* l, float* r, int n) { e.process (l, r, n); }

    static std::vector<Setting<ModulatedDelayEngine>> settings()
    {
        // Returns a lambda that captures the three values by copy, so each setting stays valid
        // after settings() returns.
        auto set = [] (float rate, float depth, float width)
        {
            return [=] (ModulatedDelayEngine& e)
            {
                e.rate.setTargetValue (rate);
                e.depth.setTargetValue (depth);
                e.width.setTargetValue (width);
            };
        };

        // After the typical first entry come the extremes, and the last two lie outside their
        // ranges, rate and depth negative or width above 1.
        return { set (0.6f, 0.9f, 0.3f), set (1.0f, 1.0f, 0.0f), set (0.0f, 1.0f, 1.0f), set (1.0f, 0.0f, 0.5f),
                 set (10.0f, 5.0f, -3.0f), set (-5.0f, -1.0f, 7.0f) };
    }
};

template <>
struct Contract<AllPassDiffuser>
{
    static constexpr float bound = 100.0f; // an all-pass cascade's transient gain

    static std::unique_ptr<AllPassDiffuser> make()
    {
        auto d = std::make_unique<AllPassDiffuser>();
        // A fixed seed keeps each run of a test repeatable.
        d->setRandomSeed (3);
        return d;
    }

    static void prepare (AllPassDiffuser& d, double sampleRate) { d.prepare (sampleRate); }
    static void reset (AllPassDiffuser& d) { d.clear(); }

    // firstLeft and firstRight start at zero for every sample and are added into the output, so
    // the bound and the silence check apply to the sum of the diffuser's two outputs.
    static void process (AllPassDiffuser& d, float* l, float* r, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            float firstLeft = 0.0f, firstRight = 0.0f;
            d.process (l[i], r[i], firstLeft, firstRight);
            l[i] += firstLeft;
            r[i] += firstRight;
        }
    }

    static std::vector<Setting<AllPassDiffuser>> settings()
    {
        auto set = [] (float size, float diffusion, float depth, float rate)
        {
            return [=] (AllPassDiffuser& d)
            {
                d.setSize (size);
                d.setDiffusion (diffusion);
                d.setModulationDepth (depth);
                d.setLfoRate (rate);
            };
        };

        // The fourth entry is outside every range, and the fifth gives a NaN LFO rate.
        return { set (0.7f, 0.7f, 0.2f, 5.0f), set (1.0f, 1.0f, 1.0f, 50.0f), set (0.0f, 0.0f, 0.0f, 0.0f),
                 set (2.0f, -3.0f, 3.0f, -1.0f), set (0.3f, 0.5f, 0.5f, nan) };
    }
};

template <>
struct Contract<ToneStage>
{
    static constexpr float bound = 100.0f;

    static std::unique_ptr<ToneStage> make()
    {
        auto s = std::make_unique<ToneStage>();
        s->setRandomSeed (5);
        return s;
    }

    static void prepare (ToneStage& s, double sampleRate) { s.prepare (sampleRate); }
    static void reset (ToneStage& s) { s.reset(); }
    static void process (ToneStage& s, float* l, float* r, int n) { s.process (l, r, n); }

    static std::vector<Setting<ToneStage>> settings()
    {
        // recirculation, diffusion, width, size, low cut, high cut, depth, rate
        auto set = [] (float rec, float dif, float wid, float siz, float low, float high, float dep, float rate)
        {
            return [=] (ToneStage& s)
            {
                s.recirculation.setTargetValue (rec);
                s.diffusion.setTargetValue (dif);
                s.width.setTargetValue (wid);
                s.size.setTargetValue (siz);
                s.lowCut.setTargetValue (low);
                s.highCut.setTargetValue (high);
                s.modulationDepth.setTargetValue (dep);
                s.lfoRate.setTargetValue (rate);
            };
        };

        // Arguments follow the order of the comment above; the fourth row raises the low cut to
        // 5000 Hz, and the last row puts the high cut at 100 Hz, below the low cut.
        return { set (0.9f, 0.4f, 1.0f, 0.7f, 20.0f, 20000.0f, 0.3f, 4.0f),
                 set (1.0f, 1.0f, 1.0f, 1.0f, 10.0f, 20000.0f, 0.0f, 0.0f),
                 set (1.0f, 0.0f, 0.0f, 0.0f, 10.0f, 20000.0f, 1.0f, 50.0f),
                 set (1.0f, 0.5f, 1.0f, 0.3f, 5000.0f, 20000.0f, 0.02f, 0.002f),
                 set (0.9f, 1.0f, 0.5f, 1.0f, 10.0f, 30000.0f, 0.5f, 10.0f),
                 set (0.0f, 1.0f, 1.0f, 0.45f, 10.0f, 100.0f, 0.02f, 0.002f) };
    }
};

template <>
struct Contract<GrainPitchShifter>
{
    static constexpr float bound = 2.0f; // two grains per channel, each windowed to at most 1

    static std::unique_ptr<GrainPitchShifter> make()
    {
        auto s = std::make_unique<GrainPitchShifter>();
        s->setRandomSeed (7);
        s->setGrainFactor (1.5f);
        return s;
    }

    static void prepare (GrainPitchShifter& s, double sampleRate) { s.prepare (sampleRate); }
    static void reset (GrainPitchShifter& s) { s.reset(); }

    static void process (GrainPitchShifter& s, float* l, float* r, int n)
    {
        for (int i = 0; i < n; ++i)
            s.processSample (l[i], r[i]);
    }

    static std::vector<Setting<GrainPitchShifter>> settings()
    {
        auto set = [] (float semitones, bool reverse, float width, float grainFactor)
        {
            return [=] (GrainPitchShifter& s)
            {
                s.setGrainFactor (grainFactor);
                s.setShift (semitones, reverse);
                s.width = width;
            };
        };

        // The last three go outside every range: semitones of plus or minus 1000, width 5 or -2,
        // grain factors of 100, 0 and infinity, and finally a NaN shift.
        return { set (7.0f, false, 1.0f, 1.5f), set (24.0f, false, 1.0f, 1.5f), set (24.0f, true, 0.0f, 1.5f),
                 set (-12.0f, true, 0.5f, 1.5f), set (0.1f, true, 1.0f, 1.5f), set (1000.0f, false, 5.0f, 100.0f),
                 set (-1000.0f, true, -2.0f, 0.0f), set (nan, true, infinity, infinity) };
    }
};

template <>
struct Contract<FrequencyShifterChannel>
{
    static constexpr float bound = 4.0f;

    static std::unique_ptr<FrequencyShifterChannel> make() { return std::make_unique<FrequencyShifterChannel>(); }
    static void prepare (FrequencyShifterChannel& c, double sampleRate) { c.prepare (sampleRate, 512); }
    static void reset (FrequencyShifterChannel& c) { c.reset(); }

    // One channel: the left signal goes through it, the right one is its copy.
    static void process (FrequencyShifterChannel& c, float* l, float* r, int n)
    {
        // The chained assignment writes the one output to both sides, so both checks see the same
        // channel.
        for (int i = 0; i < n; ++i)
            r[i] = l[i] = c.processSample (l[i]);
    }

    static std::vector<Setting<FrequencyShifterChannel>> settings()
    {
        std::vector<Setting<FrequencyShifterChannel>> result;

        // Includes a frequency far above any Nyquist rate, a tiny negative value of -1e-30, NaN
        // and infinity.
        for (const auto hz : { 333.0f, -100.0f, 2000.0f, 20000.0f, -20000.0f, 1.0e9f, -1.0e-30f, nan, infinity })
            result.push_back ([=] (FrequencyShifterChannel& c) { c.setFrequency (hz); });

        return result;
    }
};

template <>
struct Contract<PreDelayLine>
{
    static constexpr float bound = 1.0f; // a delayed, interpolated copy

    static std::unique_ptr<PreDelayLine> make() { return std::make_unique<PreDelayLine>(); }

    static void prepare (PreDelayLine& line, double sampleRate)
    {
        // Gives the delay's smoothing the sample rate and a time of 0.01 seconds before the line
        // is sized.
        line.delaySamples.reset (sampleRate, 0.01);
        // Four seconds of capacity at the rate being tested, the limit the oversized and negative
        // delays below are held against.
        line.setSize ((int) (sampleRate * 4.0));
    }

    static void reset (PreDelayLine& line) { line.clear(); }

    static void process (PreDelayLine& line, float* l, float* r, int n)
    {
        line.process (l, n);
        std::copy (l, l + n, r);
    }

    static std::vector<Setting<PreDelayLine>> settings()
    {
        std::vector<Setting<PreDelayLine>> result;

        // 1e12 samples is far beyond the four-second capacity; -5 and NaN test the lower end and
        // invalid input.
        for (const auto samples : { 1000.5, 0.0, 1.0e12, -5.0, (double) nan })
            result.push_back ([=] (PreDelayLine& line) { line.delaySamples.setTargetValue (samples); });

        return result;
    }
};

/** Settings of both kinds of feedback branch. */
template <typename Branch>
std::vector<Setting<Branch>> branchSettings (std::vector<float> shifts)
{
    // One setting per shift, with index i choosing the rest, so each list mixes gentle and extreme
    // branches. For example, i = 1 gives feedback 1, a reversed shift, width 1, diffusion and size
    // 0, a low cut of 5000 Hz and a high cut of 100 Hz; i = 2 gives feedback 1, width 0, full
    // diffusion and size 0.9.
    std::vector<Setting<Branch>> result;

    for (size_t i = 0; i < shifts.size(); ++i)
    {
        // Captures i and the shift by copy, since the settings outlive this loop.
        result.push_back ([i, shift = shifts[i]] (Branch& b)
        {
            b.feedbackAmount.setTargetValue (i == 0 ? 0.5f : 1.0f);
            b.setShift (shift, i % 2 == 1);
            b.setWidth (i % 3 == 2 ? 0.0f : 1.0f);
            b.toneStage.diffusion.setTargetValue (i % 2 == 0 ? 1.0f : 0.0f);
            b.toneStage.modulationDepth.setTargetValue (0.02f);
            b.toneStage.size.setTargetValue (i % 2 == 0 ? 0.9f : 0.0f);
            b.toneStage.lowCut.setTargetValue (i % 2 == 0 ? 10.0f : 5000.0f);
            b.toneStage.highCut.setTargetValue (i % 2 == 0 ? 20000.0f : 100.0f);
        });
    }

    return result;
}

/** What the two feedback branches share: how they are made, prepared and
    run, and their bound; only their settings differ. */
template <typename Branch>
struct BranchContract
{
    static constexpr float bound = 50.0f;

    static std::unique_ptr<Branch> make()
    {
        auto b = std::make_unique<Branch>();
        // The same grain factor as the GrainPitchShifter contract, plus a very slow LFO, set once
        // in make because the settings never change them.
        b->getShifter().setGrainFactor (1.5f);
        b->toneStage.lfoRate.setTargetValue (0.002f);
        b->setRandomSeed (9);
        return b;
    }

    static void prepare (Branch& b, double sampleRate) { b.prepare (sampleRate, 512); }
    static void reset (Branch& b) { b.reset(); }
    static void process (Branch& b, float* l, float* r, int n) { b.process (l, r, n); }
};

template <>
struct Contract<OnePitchBranchProcessor> : BranchContract<OnePitchBranchProcessor>
{

    static std::vector<Setting<OnePitchBranchProcessor>> settings()
    {
        // 1000 semitones is far past any range, and the last shift is NaN.
        return branchSettings<OnePitchBranchProcessor> ({ 7.0f, 24.0f, -12.0f, 0.1f, 1000.0f, nan });
    }
};

template <>
struct Contract<OneFreqShiftBranchProcessor> : BranchContract<OneFreqShiftBranchProcessor>
{

    static std::vector<Setting<OneFreqShiftBranchProcessor>> settings()
    {
        // A shift of 1e9 Hz and an infinite one test the frequency-shift branch beyond its range.
        return branchSettings<OneFreqShiftBranchProcessor> ({ 120.0f, 2000.0f, -100.0f, 0.0f, 1.0e9f, infinity });
    }
};

template <>
struct Contract<WetSignalProcessor>
{
    static constexpr float bound = 50.0f;

    static std::unique_ptr<WetSignalProcessor> make()
    {
        auto w = std::make_unique<WetSignalProcessor>();
        w->setRandomSeed (11);
        return w;
    }

    static void prepare (WetSignalProcessor& w, double sampleRate) { w.prepare (sampleRate, 512); }
    static void reset (WetSignalProcessor& w) { w.reset(); }

    static void process (WetSignalProcessor& w, float* l, float* r, int n)
    {
        // The AudioBuffer refers to l and r rather than copying them, so the processor writes its
        // output straight into the signal.
        float* channels[] = { l, r };
        juce::AudioBuffer<float> buffer (channels, 2, n);
        w.process (buffer);
    }

    static std::vector<Setting<WetSignalProcessor>> settings()
    {
        // The default sound with the frequency-shift branch heard too.
        auto typical = savu::test::defaultSound();
        // Raising the third branch's level from 0 and giving it a shift makes the frequency-shift
        // branch audible as well.
        typical.branchLevelPercent[2] = 50.0f;
        typical.freqShiftHz = 120.0f;

        // Freeze with feedback at 100 %, the case where the loop holds its energy longest.
        auto frozen = typical;
        frozen.feedbackPercent = 100.0f;
        frozen.freeze = true;

        // Every branch reversed, one pitch shift downward, the frequency shift negative, all
        // branch levels full, modulation at most and width 0.
        auto shifted = typical;
        shifted.pitchShift1Reverse = shifted.pitchShift2Reverse = shifted.freqShiftReverse = true;
        shifted.pitchShift2Semitones = -12.0f;
        shifted.freqShiftHz = -100.0f;
        shifted.branchLevelPercent = { 100.0f, 100.0f, 100.0f };
        shifted.modPercent = 100.0f;
        shifted.widthPercent = 0.0f;

        // The low cut sits above the high cut, with size and diffusion at 0 and full feedback.
        auto cutoffs = typical;
        cutoffs.lowCutHz = 5000.0f;
        cutoffs.highCutHz = 100.0f;
        cutoffs.sizePercent = 0.0f;
        cutoffs.diffusionPercent = 0.0f;
        cutoffs.feedbackPercent = 100.0f;

        std::vector<Setting<WetSignalProcessor>> result;

        for (const auto& s : { typical, frozen, shifted, cutoffs })
        {
            result.push_back ([=] (WetSignalProcessor& w)
            {
                // After the settings are applied, each pre-delay line is pushed to its longest
                // delay, so every wet setting also runs the pre-delay at its limit.
                s.applyTo (w);

                for (auto& line : w.preDelayLines)
                    line.delaySamples.setTargetValue ((double) line.getMaximumDelaySamples());
            });
        }

        return result;
    }
};

template <typename Block>
class EngineContract : public ::testing::Test
{
protected:
    /** Runs the signal through in blocks of 512 samples. */
    static Stereo run (Block& block, Stereo signal)
    {
        // The signal is taken by value, processed in place and returned; the last block is shorter
        // when the length is not a multiple of 512. For example, at 48 kHz a quarter second is
        // 12000 samples: 23 blocks of 512 and one of 224.
        for (size_t start = 0; start < signal.left.size(); start += 512)
        {
            const auto n = (int) juce::jmin ((size_t) 512, signal.left.size() - start);
            Contract<Block>::process (block, signal.left.data() + start, signal.right.data() + start, n);
        }

        return signal;
    }
};

using Blocks = ::testing::Types<ModulatedDelayEngine, AllPassDiffuser, ToneStage, GrainPitchShifter,
                                FrequencyShifterChannel, PreDelayLine, OnePitchBranchProcessor,
                                OneFreqShiftBranchProcessor, WetSignalProcessor>;

class BlockNames
{
public:
    template <typename Block>
    static std::string GetName (int)
    {
        // Names each instantiation after its block, so failures show the type; "Block" is only
        // returned for a type not listed here.
        if constexpr (std::is_same_v<Block, ModulatedDelayEngine>) return "ModulatedDelayEngine";
        if constexpr (std::is_same_v<Block, AllPassDiffuser>) return "AllPassDiffuser";
        if constexpr (std::is_same_v<Block, ToneStage>) return "ToneStage";
        if constexpr (std::is_same_v<Block, GrainPitchShifter>) return "GrainPitchShifter";
        if constexpr (std::is_same_v<Block, FrequencyShifterChannel>) return "FrequencyShifterChannel";
        if constexpr (std::is_same_v<Block, PreDelayLine>) return "PreDelayLine";
        if constexpr (std::is_same_v<Block, OnePitchBranchProcessor>) return "OnePitchBranchProcessor";
        if constexpr (std::is_same_v<Block, OneFreqShiftBranchProcessor>) return "OneFreqShiftBranchProcessor";
        if constexpr (std::is_same_v<Block, WetSignalProcessor>) return "WetSignalProcessor";
        return "Block";
    }
};

// Instantiates the three tests below once for each type in Blocks.
TYPED_TEST_SUITE (EngineContract, Blocks, BlockNames);

TYPED_TEST (EngineContract, ProcessingNeverAllocatesAfterPrepareWhileSettingsMove)
{
    using C = Contract<TypeParam>;
    // The settings and the block are made, and the first setting and prepare applied, before the
    // counter exists, so none of their allocations are counted.
    const auto settings = C::settings();
    auto block = C::make();
    settings.front() (*block);
    C::prepare (*block, 48000.0);

    // One block of noise, copied afresh before each pass so every block gets the same input rather
    // than the previous output.
    const auto input = savu::test::stereoNoise (512, 1, 1.0f);
    auto signal = input;
    // Counts allocations from here until the end of the test's scope.
    const savu::test::ScopedAllocationCounter allocations;

    // Three rounds through the settings, one block each. A reset comes once, after the first block
    // of the second round: with six settings that is 18 blocks, with the reset after the seventh.
    for (size_t i = 0; i < 3 * settings.size(); ++i)
    {
        settings[i % settings.size()] (*block);
        // std::copy writes into the vectors' existing storage, so refreshing the input adds no
        // allocation of its own.
        std::copy (input.left.begin(), input.left.end(), signal.left.begin());
        std::copy (input.right.begin(), input.right.end(), signal.right.begin());
        C::process (*block, signal.left.data(), signal.right.data(), 512);

        if (i == settings.size())
            C::reset (*block);
    }

    EXPECT_EQ (allocations.getCount(), 0);
}

TYPED_TEST (EngineContract, AfterResetSilenceInGivesSilenceOut)
{
    using C = Contract<TypeParam>;

    // A fresh block is made for each rate and setting, so no state carries over between cases.
    for (const auto sampleRate : { 8000.0, 22050.0, 48000.0, 192000.0, 768000.0 })
    {
        auto index = 0;

        for (const auto& setting : C::settings())
        {
            SCOPED_TRACE (testing::Message() << sampleRate << " Hz, setting " << index++);
            auto block = C::make();
            setting (*block);
            C::prepare (*block, sampleRate);

            // A quarter second at each rate; at 8 kHz that is 2000 samples.
            const auto length = (size_t) (sampleRate * 0.25);
            this->run (*block, savu::test::stereoNoise (length, 2, 1.0f));
            C::reset (*block);

            // The silent run follows the reset directly, so any sample left in a delay line,
            // filter or grain would show here.
            const auto out = this->run (*block, savu::test::silence (length));

            for (size_t n = 0; n < length; ++n)
            {
                // Exact equality: any trace of the noise, however small, fails, and ASSERT stops
                // at the first such sample.
                ASSERT_EQ (out.left[n], 0.0f) << "left, sample " << n;
                ASSERT_EQ (out.right[n], 0.0f) << "right, sample " << n;
            }
        }
    }
}

TYPED_TEST (EngineContract, OutputStaysFiniteAndBoundedAtEverySettingAndRate)
{
    using C = Contract<TypeParam>;

    for (const auto sampleRate : { 8000.0, 22050.0, 44100.0, 96000.0, 192000.0, 768000.0 })
    {
        auto index = 0;

        for (const auto& setting : C::settings())
        {
            SCOPED_TRACE (testing::Message() << sampleRate << " Hz, setting " << index++);
            auto block = C::make();
            setting (*block);
            C::prepare (*block, sampleRate);

            // Loud noise, then silence: the tail must neither blow up nor
            // turn into NaN.
            const auto length = (size_t) (sampleRate * 0.25);
            // The tail runs on the same block right after the noise, with no reset, so it carries
            // whatever the noise left behind.
            const auto driven = this->run (*block, savu::test::stereoNoise (length, 3, 1.0f));
            const auto tail = this->run (*block, savu::test::silence (length));

            for (const auto* out : { &driven, &tail })
            {
                for (size_t n = 0; n < length; ++n)
                {
                    ASSERT_TRUE (std::isfinite (out->left[n]) && std::isfinite (out->right[n])) << "sample " << n;
                    // Compared as absolute values against the block's bound, for input kept within
                    // [-1, 1].
                    ASSERT_LE (std::abs (out->left[n]), C::bound) << "sample " << n;
                    ASSERT_LE (std::abs (out->right[n]), C::bound) << "sample " << n;
                }
            }
        }
    }
}

} // namespace
