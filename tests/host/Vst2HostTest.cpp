// Loads the built VST2 plug-in the way a VST2 host does: dlopen, the
// VSTPluginMain entry point and the dispatcher, with a host callback of our own.

#include "tests/host/ImpulseTail.h"
#include "tests/host/RingingTailBypass.h"
#include "tests/host/Vst2TestHost.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ScopedAddressSpaceLimit.h"
#include "tests/support/TestSignals.h"
#include "tests/support/WaitLimits.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <thread>
#include <tuple>
#include <vector>

using savu::test::Stereo;
using savu::test::Vst2TestHost;

namespace
{
/** The ringing tail through the bypass, with an input speaker arrangement
    of numInputChannels (mono or stereo) and a stereo output. */
void expectTheBypassFadesARingingTail (int numInputChannels)
{
    constexpr int blockSize = 64;
    Vst2TestHost instance (blockSize);
    ASSERT_NE (instance.getEffect(), nullptr);
    EXPECT_EQ (instance.dispatch (effCanDo, 0, 0, const_cast<char*> ("bypass")), 1);
    ASSERT_TRUE (instance.setSpeakerArrangement (numInputChannels, 2));

    // All wet, as on an effect send, with a long tail: the bypassed signal
    // and the processed one differ in every sample.
    ASSERT_EQ (instance.text (effGetParamName, 3), "Feedback");
    ASSERT_EQ (instance.text (effGetParamName, 22), "Enable Dry Signal");
    instance.setParameter (3, 0.9f);
    instance.setParameter (22, 0.0f);

    const savu::test::RingingTailBypass run (
        blockSize,
        [&] (juce::AudioBuffer<float>& block) { instance.processReplacing (block); },
        [&] (bool bypassed) { instance.setBypassed (bypassed); },
        numInputChannels);

    run.expectSwitchesWithoutClicks (instance.getEffect()->initialDelay);
}
} // namespace

TEST (Vst2Host, IdentifiesItselfAsSavuByOlvane)
{
    Vst2TestHost instance;
    const auto* effect = instance.getEffect();
    ASSERT_NE (effect, nullptr) << SAVU_VST2_BINARY;

    EXPECT_EQ (effect->magic, kEffectMagic);
    EXPECT_EQ (effect->uniqueID, 0x73567531); // 'sVu1'
    EXPECT_EQ (effect->version, 0x10006);
    EXPECT_EQ (effect->numInputs, 2);
    EXPECT_EQ (effect->numOutputs, 2);
    EXPECT_EQ (effect->numParams, 24);
    EXPECT_NE (effect->flags & effFlagsCanReplacing, 0);
    EXPECT_EQ (effect->flags & effFlagsIsSynth, 0);

    EXPECT_EQ (instance.text (effGetEffectName), "Savu");
    EXPECT_EQ (instance.text (effGetVendorString), "Olvane");
    EXPECT_EQ (instance.dispatch (effGetPlugCategory), kPlugCategEffect);
}

TEST (Vst2Host, ShowsParameterNamesLabelsAndTexts)
{
    struct Case { int index; const char* name; const char* label; const char* display; };

    Vst2TestHost instance;
    ASSERT_NE (instance.getEffect(), nullptr);

    for (auto c : { Case { 0, "Sync Pre-Delay", "", "Free" },
                    Case { 1, "Pre-Delay ms", " ms", "0.0" },
                    Case { 2, "Pre-Delay Note", "", "1/16" },
                    Case { 8, "High Cut", " Hz", "20000" },
                    Case { 9, "Shift I", "", "+1 Oct." },
                    Case { 15, "Shift III", " Hz", "0" },
                    Case { 16, "Shift III Reverse", "", "Reverse Disabled" },
                    Case { 20, "dry", " dB", "-6.0" },
                    Case { 23, "Enable Wet Signal", "", "Enabled" } })
    {
        EXPECT_EQ (instance.text (effGetParamName, c.index), c.name) << c.index;
        EXPECT_EQ (instance.text (effGetParamLabel, c.index), c.label) << c.index;
        EXPECT_EQ (instance.text (effGetParamDisplay, c.index), c.display) << c.index;
    }

    instance.setParameter (3, 0.25f);
    EXPECT_FLOAT_EQ (instance.getParameter (3), 0.25f);
    EXPECT_EQ (instance.text (effGetParamDisplay, 3), "25");
}

TEST (Vst2Host, ProcessesNoiseWithChangingParametersAndRestoresState)
{
    Vst2TestHost instance;
    ASSERT_NE (instance.getEffect(), nullptr);

    const auto blockSize = instance.getBlockSize();
    juce::Random random (42);
    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
    float* channels[] = { left.data(), right.data() };

    // Two seconds of noise with a random parameter move every block.
    for (int block = 0; block < 2 * 48000 / blockSize; ++block)
    {
        instance.setParameter (random.nextInt (24), random.nextFloat());

        for (auto* channel : channels)
            for (int i = 0; i < blockSize; ++i)
                channel[i] = random.nextFloat() * 2.0f - 1.0f;

        instance.processReplacing (channels, blockSize);

        for (auto* channel : channels)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_TRUE (std::isfinite (channel[i])) << "block " << block;
    }

    const auto chunk = instance.getChunk();
    ASSERT_GT (chunk.getSize(), 0u);

    Vst2TestHost restored;
    ASSERT_NE (restored.getEffect(), nullptr);
    restored.setChunk (chunk);

    // Switches and steps store their snapped value, so compare what the host shows.
    for (int index = 0; index < 24; ++index)
        EXPECT_EQ (restored.text (effGetParamDisplay, index), instance.text (effGetParamDisplay, index)) << index;
}

TEST (Vst2Host, RestoredPresetTurnsModifiedWhenTheHostChangesAParameter)
{
    Vst2TestHost instance;
    ASSERT_NE (instance.getEffect(), nullptr);

    const auto documentOf = [] (const juce::MemoryBlock& chunk)
    {
        return juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9));
    };

    // The chunk of a project saved with a clean user preset and two locks.
    auto document = documentOf (instance.getChunk());
    ASSERT_NE (document, nullptr);
    ASSERT_TRUE (document->hasTagName ("Savu"));
    document->setAttribute ("lockedParams", "wet;dry");
    auto* lastPreset = document->createNewChildElement ("lastPreset");
    lastPreset->setAttribute ("root", "USER");
    lastPreset->setAttribute ("path", "Mine/Warm.ovpreset");
    lastPreset->setAttribute ("dirty", "0");

    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*document, chunk);
    instance.setChunk (chunk);

    const auto restored = documentOf (instance.getChunk());
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getStringAttribute ("lockedParams"), "wet;dry");
    ASSERT_NE (restored->getChildByName ("lastPreset"), nullptr);
    EXPECT_EQ (restored->getChildByName ("lastPreset")->getStringAttribute ("path"), "Mine/Warm.ovpreset");
    EXPECT_EQ (restored->getChildByName ("lastPreset")->getStringAttribute ("dirty"), "0");

    // The factory made the processor listen to its parameters.
    instance.setParameter (3, 0.25f);
    const auto changed = documentOf (instance.getChunk());
    ASSERT_NE (changed, nullptr);
    EXPECT_EQ (changed->getChildByName ("lastPreset")->getStringAttribute ("dirty"), "1");
}

TEST (Vst2Host, TheHostsBypassFadesARingingTailWithoutAClick)
{
    expectTheBypassFadesARingingTail (2);
}

TEST (Vst2Host, TheHostsBypassBehindAMonoInputCarriesItOnBothOutputs)
{
    // JUCE's VST2 client clears the right output before the plug-in sees
    // it; the host's stale pattern must not come back either.
    expectTheBypassFadesARingingTail (1);
}

namespace
{
constexpr int editorBlockSize = 8192;

/** A user's preset: the dry signal off and a pre-delay of 100 ms. */
juce::MemoryBlock dryOffPresetWithPreDelay()
{
    Vst2TestHost configuring;
    EXPECT_EQ (configuring.text (effGetParamName, 1), "Pre-Delay ms");
    configuring.setParameter (1, 0.5f); // the middle of the skewed range
    EXPECT_EQ (configuring.text (effGetParamDisplay, 1), "100.0");
    configuring.setParameter (22, 0.0f);
    EXPECT_EQ (configuring.text (effGetParamDisplay, 22), "Bypassed");
    return configuring.getChunk();
}

constexpr double presetPreDelaySeconds = 0.1;

/** Opens an instance in the order that a widely used audio editor applies
    an effect to a clip: the rate and block size of its own first, switched
    on, the chosen settings, then the clip's rate and the block size. */
std::unique_ptr<Vst2TestHost> openAsTheAudioEditorDoes (float clipRate, const juce::MemoryBlock& preset)
{
    auto instance = std::make_unique<Vst2TestHost> (editorBlockSize, Vst2TestHost::Start::openedOnly);

    if (instance->getEffect() != nullptr)
    {
        instance->setSampleRate (48000.0f);
        instance->setBlockSize (512);
        instance->setSampleRate (44100.0f);
        instance->setBlockSize (editorBlockSize);
        instance->switchOn (true);
        instance->dispatch (effStartProcess);
        instance->setChunk (preset);
        instance->setSampleRate (clipRate);
        instance->setBlockSize (editorBlockSize);
    }

    return instance;
}

/** Opens an instance as most hosts do: rate, block size and settings, then on. */
std::unique_ptr<Vst2TestHost> openInTheUsualOrder (float rate, const juce::MemoryBlock& preset)
{
    auto instance = std::make_unique<Vst2TestHost> (editorBlockSize, Vst2TestHost::Start::openedOnly);

    if (instance->getEffect() != nullptr)
    {
        instance->setSampleRate (rate);
        instance->setBlockSize (editorBlockSize);
        instance->setChunk (preset);
        instance->switchOn (true);
        instance->dispatch (effStartProcess);
    }

    return instance;
}

/** The plug-in's output for the input, processed in the host's blocks of
    blockLength samples (the block size last handed, unless given). With
    sharedOutputs the host hands both outputs one buffer of its own, as some
    do for a disabled output: it ends up holding the right channel's output,
    which is returned on both sides. */
Stereo render (Vst2TestHost& instance, const Stereo& input, int blockLength = 0, bool sharedOutputs = false)
{
    if (blockLength <= 0)
        blockLength = instance.getBlockSize();

    auto output = input;
    std::vector<float> shared (sharedOutputs ? input.left.size() : 0);
    const auto length = (int) input.left.size();

    for (int start = 0; start < length; start += blockLength)
    {
        const auto numSamples = juce::jmin (blockLength, length - start);
        float* channels[] = { output.left.data() + start, output.right.data() + start };

        if (sharedOutputs)
        {
            float* outputs[] = { shared.data() + start, shared.data() + start };
            instance.processReplacing (channels, outputs, numSamples);
        }
        else
        {
            instance.processReplacing (channels, numSamples);
        }
    }

    return sharedOutputs ? Stereo { shared, shared } : output;
}

Stereo impulse (double sampleRate, double seconds)
{
    auto x = savu::test::silence ((size_t) (sampleRate * seconds));
    x.left[0] = x.right[0] = 1.0f;
    return x;
}

/** Where the sound first rises above a faint level, in seconds; -1 for never. */
double onsetSeconds (const Stereo& output, double sampleRate)
{
    for (size_t n = 0; n < output.left.size(); ++n)
        if (std::abs (output.left[n]) > 1.0e-4f || std::abs (output.right[n]) > 1.0e-4f)
            return (double) n / sampleRate;

    return -1.0;
}

/** How fast the tail decays, in dB per second: the slope of a straight
    line fitted to the level of 50 ms windows from 0.3 s after the onset to
    the end. */
double decayDecibelsPerSecond (const Stereo& output, double sampleRate, double onset)
{
    const auto window = (size_t) (0.05 * sampleRate);
    std::vector<double> times, levels;

    for (auto start = (size_t) ((onset + 0.3) * sampleRate); start + window <= output.left.size(); start += window)
    {
        double energy = 0.0;

        for (size_t n = start; n < start + window; ++n)
            energy += (double) output.left[n] * output.left[n] + (double) output.right[n] * output.right[n];

        times.push_back ((double) start / sampleRate);
        levels.push_back (10.0 * std::log10 (energy / (double) window + 1.0e-30));
    }

    const auto count = (double) times.size();
    const auto meanTime = std::accumulate (times.begin(), times.end(), 0.0) / count;
    const auto meanLevel = std::accumulate (levels.begin(), levels.end(), 0.0) / count;
    double covariance = 0.0, variance = 0.0;

    for (size_t i = 0; i < times.size(); ++i)
    {
        covariance += (times[i] - meanTime) * (levels[i] - meanLevel);
        variance += (times[i] - meanTime) * (times[i] - meanTime);
    }

    return covariance / variance;
}

/** The settings of dryOffPresetWithPreDelay(), set through the parameters. */
void useDryOffWithPreDelay (Vst2TestHost& instance)
{
    instance.setParameter (1, 0.5f);
    instance.setParameter (22, 0.0f);
}

/** Checks the rate that an instance set as useDryOffWithPreDelay() plays at as
    a listener would: the onset of its wet signal, 100 ms behind an impulse,
    counted in samples of the given rate. Blocks as render() makes them. */
void expectPlaysAt (Vst2TestHost& instance, double rate, int blockLength = 0, bool sharedOutputs = false)
{
    const auto output = render (instance, impulse (rate, presetPreDelaySeconds + 0.02), blockLength, sharedOutputs);
    const auto onset = onsetSeconds (output, rate);

    EXPECT_TRUE (onset >= presetPreDelaySeconds && onset <= presetPreDelaySeconds + 0.001)
        << "expected to play at " << rate << " Hz; the wet signal began at " << onset << " s of it"
        << (onset > 0.0 ? ", as if at " + juce::String (juce::roundToInt (rate * onset / presetPreDelaySeconds)) + " Hz" : juce::String());
}

/** The mean power of both sides, in dB. */
double levelDecibels (const Stereo& x)
{
    return 10.0 * std::log10 ((savu::test::energy (x.left) + savu::test::energy (x.right)) / (double) (2 * x.left.size()) + 1.0e-30);
}

void expectFinite (const Stereo& x)
{
    for (const auto* side : { &x.left, &x.right })
        for (size_t n = 0; n < side->size(); ++n)
            ASSERT_TRUE (std::isfinite ((*side)[n])) << (side == &x.left ? "left" : "right") << " at " << n;
}

/** Some memory for the huge values below, and far less than they would ask. */
constexpr unsigned long long memoryCeilingBytes = 4ull << 30;
} // namespace

TEST (Vst2Host, ARateHandedAfterSwitchingOnIsTheRateItPlaysAt)
{
    const auto preset = dryOffPresetWithPreDelay();

    for (const auto rate : { 48000.0f, 96000.0f })
    {
        SCOPED_TRACE (juce::String (rate) + " Hz");
        const auto input = impulse (rate, 3.0);

        const auto late = openAsTheAudioEditorDoes (rate, preset);
        const auto usual = openInTheUsualOrder (rate, preset);
        ASSERT_NE (late->getEffect(), nullptr);
        ASSERT_NE (usual->getEffect(), nullptr);

        const auto lateOutput = render (*late, input);
        const auto usualOutput = render (*usual, input);

        const auto lateOnset = onsetSeconds (lateOutput, rate);
        const auto usualOnset = onsetSeconds (usualOutput, rate);
        const auto lateDecay = decayDecibelsPerSecond (lateOutput, rate, lateOnset);
        const auto usualDecay = decayDecibelsPerSecond (usualOutput, rate, usualOnset);

        // The wet signal comes through the pre-delay and the network's
        // shortest taps (a third of a millisecond).
        EXPECT_GE (lateOnset, presetPreDelaySeconds);
        EXPECT_LE (lateOnset, presetPreDelaySeconds + 0.001);
        EXPECT_GE (usualOnset, presetPreDelaySeconds);
        EXPECT_LE (usualOnset, presetPreDelaySeconds + 0.001);

        EXPECT_LT (usualDecay, -3.0) << "the tail must decay for the comparison to mean anything";
        EXPECT_NEAR (lateDecay / usualDecay, 1.0, 0.1);
    }
}

TEST (Vst2Host, APresetHandedAfterSwitchingOnSoundsAsItselfFromTheFirstSample)
{
    // A 44.1 kHz clip in the audio editor: its rate is the one the editor
    // switched the plug-in on with, so only the settings arrive late.
    constexpr float rate = 44100.0f;
    Vst2TestHost instance (editorBlockSize, Vst2TestHost::Start::openedOnly);
    ASSERT_NE (instance.getEffect(), nullptr);
    instance.setSampleRate (rate);
    instance.setBlockSize (editorBlockSize);
    instance.switchOn (true);
    instance.dispatch (effStartProcess);
    instance.setChunk (dryOffPresetWithPreDelay());

    auto input = savu::test::silence ((size_t) editorBlockSize);

    for (size_t n = 0; n < input.left.size(); ++n)
        input.left[n] = input.right[n] = 0.5f * std::sin (juce::MathConstants<float>::twoPi * 440.0f * (float) n / rate);

    const auto output = render (instance, input);

    // The dry signal is off and the wet one is still in the pre-delay.
    for (const auto* channel : { &output.left, &output.right })
        for (size_t n = 0; n < (size_t) (0.01 * rate); ++n)
            ASSERT_EQ ((*channel)[n], 0.0f) << (channel == &output.left ? "left" : "right") << " at " << n;
}

TEST (Vst2Host, TheSameRateHandedAgainLetsTheTailRingOn)
{
    Vst2TestHost instance;
    ASSERT_NE (instance.getEffect(), nullptr);

    const auto blockSize = instance.getBlockSize();
    const auto before = render (instance, impulse (48000.0, 0.5));

    const auto levelOfLastBlock = [&] (const Stereo& output)
    {
        const auto lastBlock = output.left.size() - (size_t) blockSize;
        return savu::test::energy (output.left, lastBlock) + savu::test::energy (output.right, lastBlock);
    };

    instance.setSampleRate (48000.0f);
    instance.setBlockSize (blockSize);
    const auto after = render (instance, savu::test::silence ((size_t) blockSize));

    const auto ringing = levelOfLastBlock (before);
    ASSERT_GT (ringing, 1.0e-4);
    EXPECT_GT (levelOfLastBlock (after), 0.5 * ringing) << "the tail was cut";
}

// The default sound's tail at one of the highest rates a host offers rings
// and dies away through the plug-in as at 48 kHz: every sample finite, still
// ringing after a second (a wet path silenced and restarted by its last
// guard would not be), and silence (below -120 dBFS) from 20 s on. A loop
// filter with its poles on or outside the unit circle once left an offset
// there, or Inf and NaN.
TEST (Vst2Host, ATailAtSevenHundredKilohertzDiesAwayToSilence)
{
    constexpr double sampleRate = 705600.0;
    constexpr int blockSize = 8192;
    Vst2TestHost instance (blockSize, Vst2TestHost::Start::openedOnly);
    ASSERT_NE (instance.getEffect(), nullptr);
    instance.setSampleRate ((float) sampleRate);
    instance.setBlockSize (blockSize);
    instance.switchOn (true);

    const savu::test::ImpulseTail tail (sampleRate, blockSize, 25, [&] (juce::AudioBuffer<float>& block) { instance.processReplacing (block); });

    EXPECT_TRUE (tail.isFinite());
    EXPECT_GT (tail.getPeakDecibels (1, 2), -80.0) << "dBFS from 1 to 2 s";
    EXPECT_LT (tail.getPeakDecibels (20, 25), -120.0) << "dBFS from 20 s on";
}

TEST (Vst2Host, EveryOrderOfRateAndBlockSizeWhileOnPlaysAtTheLastValidRate)
{
    // Switched on at 48 kHz and 512 samples, then handed these in turn; the
    // host then plays blocks of the last valid block size.
    struct Step { bool isRate; float value; };
    struct Case { const char* name; std::vector<Step> steps; double playsAt; int blockLength; };
    const auto rate = [] (float hz) { return Step { true, hz }; };
    const auto blockSize = [] (int numSamples) { return Step { false, (float) numSamples }; };

    for (const auto& c : { Case { "a rate only", { rate (96000.0f) }, 96000.0, 512 },
                           Case { "a block size only", { blockSize (2048) }, 48000.0, 2048 },
                           Case { "both", { rate (96000.0f), blockSize (1024) }, 96000.0, 1024 },
                           Case { "a block size of 0, then a rate", { blockSize (0), rate (96000.0f) }, 96000.0, 512 },
                           Case { "a rate, then a block size of 0", { rate (44100.0f), blockSize (0) }, 44100.0, 512 } })
    {
        SCOPED_TRACE (c.name);
        Vst2TestHost instance;
        ASSERT_NE (instance.getEffect(), nullptr);
        useDryOffWithPreDelay (instance);

        for (const auto step : c.steps)
        {
            if (step.isRate)
                instance.setSampleRate (step.value);
            else
                instance.setBlockSize ((int) step.value);
        }

        expectPlaysAt (instance, c.playsAt, c.blockLength);
    }
}

TEST (Vst2Host, ARateOutsideEightTo768KilohertzIsIgnoredBeforeAndAfterSwitchingOn)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto infinity = std::numeric_limits<float>::infinity();
    struct Case { float rate; bool runsAtIt; };

    for (const auto c : { Case { 1.0e9f, false }, Case { 0.0f, false }, Case { -1.0f, false }, Case { nan, false },
                          Case { infinity, false }, Case { 7999.0f, false }, Case { 768001.0f, false },
                          Case { 8000.0f, true }, Case { 768000.0f, true } })
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz");
        const auto playsAt = [&] (double lastValidRate) { return c.runsAtIt ? (double) c.rate : lastValidRate; };

        // Nothing is sized from a rate that is refused, so a tight ceiling
        // turns a fault into a failed allocation rather than a swapping machine.
        const savu::test::ScopedAddressSpaceLimit limit (memoryCeilingBytes);

        {
            SCOPED_TRACE ("after 96 kHz, switched off");
            Vst2TestHost instance (512, Vst2TestHost::Start::openedOnly);
            ASSERT_NE (instance.getEffect(), nullptr);
            instance.setSampleRate (96000.0f);
            instance.setBlockSize (512);
            EXPECT_NO_THROW (instance.setSampleRate (c.rate));
            EXPECT_NO_THROW (instance.switchOn (true));
            useDryOffWithPreDelay (instance);
            expectPlaysAt (instance, playsAt (96000.0));
        }

        {
            SCOPED_TRACE ("switched on at 48 kHz");
            Vst2TestHost instance;
            ASSERT_NE (instance.getEffect(), nullptr);
            useDryOffWithPreDelay (instance);
            EXPECT_NO_THROW (instance.setSampleRate (c.rate));
            expectPlaysAt (instance, playsAt (48000.0));

            // A new block size prepares again, with the rate that was kept.
            if (! c.runsAtIt)
            {
                instance.setBlockSize (256);
                expectPlaysAt (instance, 48000.0);
            }
        }

        // A refused rate before any was taken leaves the default. (A usable
        // one is taken there as above, and preparing at 768 kHz takes a while.)
        if (! c.runsAtIt)
        {
            SCOPED_TRACE ("before any rate");
            Vst2TestHost instance (512, Vst2TestHost::Start::openedOnly);
            ASSERT_NE (instance.getEffect(), nullptr);
            instance.setBlockSize (512);
            EXPECT_NO_THROW (instance.setSampleRate (c.rate));
            EXPECT_NO_THROW (instance.switchOn (true));
            useDryOffWithPreDelay (instance);
            expectPlaysAt (instance, 44100.0);
        }
    }
}

TEST (Vst2Host, ABlockSizeOfZeroOrLessChangesNothingWhetherOnOrOff)
{
    // Both outputs on one buffer: the block runs through the spare channels,
    // which a stored size of 0 or less would leave empty or unmakeable.
    constexpr bool sharedOutputs = true;

    for (const auto size : { 0, -1, std::numeric_limits<int>::min() })
    {
        SCOPED_TRACE ("block size " + juce::String (size));

        {
            SCOPED_TRACE ("handed while on");
            Vst2TestHost instance;
            ASSERT_NE (instance.getEffect(), nullptr);
            useDryOffWithPreDelay (instance);
            render (instance, savu::test::stereoNoise (512, 1, 0.1f), 512, sharedOutputs);
            instance.setBlockSize (size);

            // Prepares again, with the block size the plug-in had.
            instance.setSampleRate (96000.0f);
            EXPECT_NO_THROW (expectPlaysAt (instance, 96000.0, 512, sharedOutputs));
        }

        {
            SCOPED_TRACE ("handed while off");
            Vst2TestHost instance (512, Vst2TestHost::Start::openedOnly);
            ASSERT_NE (instance.getEffect(), nullptr);
            instance.setSampleRate (48000.0f);
            instance.setBlockSize (512);
            instance.setBlockSize (size);
            instance.switchOn (true);
            useDryOffWithPreDelay (instance);
            EXPECT_NO_THROW (expectPlaysAt (instance, 48000.0, 512, sharedOutputs));
        }
    }
}

TEST (Vst2Host, AHugeBlockSizePreparesForTheLargestBlockOnly)
{
    Vst2TestHost instance;
    ASSERT_NE (instance.getEffect(), nullptr);
    useDryOffWithPreDelay (instance);

    {
        // Prepared for 2^20 samples, the plug-in holds some tens of megabytes;
        // for 2^30, it would ask for tens of gigabytes.
        const savu::test::ScopedAddressSpaceLimit limit (memoryCeilingBytes);
        savu::test::ScopedAllocationCounter allocations;
        EXPECT_NO_THROW (instance.setBlockSize (1 << 30));
        EXPECT_LT (allocations.getBytes(), 256ull << 20) << "bytes asked for by the preparation";
    }

    // The block sizes a host really plays, through the spare channels too.
    expectPlaysAt (instance, 48000.0, 4096, true);
}

TEST (Vst2Host, ABlockLongerThanAnnouncedRunsRightWhateverBuffersTheHostHands)
{
    // The host announces 7 samples and hands 16384, with its buffers arranged
    // as some hosts do. Each arrangement must sound as separate buffers do,
    // allocate nothing and write nothing outside the buffers. The dry signal
    // alone shows where every sample went: the wet one's random modulation
    // differs from one instance to the next.
    constexpr int announced = 7, length = 16384;
    using savu::test::stereoNoise;

    const auto dryOnly = [] (Vst2TestHost& instance)
    {
        EXPECT_EQ (instance.text (effGetParamName, 23), "Enable Wet Signal");
        instance.setParameter (23, 0.0f);
    };

    enum class Input { stereo, mono, leftOnly };

    const auto inputOf = [] (Input kind)
    {
        auto x = stereoNoise ((size_t) length, 3, 0.5f);

        if (kind == Input::mono)
            x.right = x.left;
        else if (kind == Input::leftOnly)
            std::fill (x.right.begin(), x.right.end(), 0.0f);

        return x;
    };

    // What the plug-in makes of each input with separate buffers.
    const auto reference = [&] (Input kind)
    {
        Vst2TestHost instance (announced);
        dryOnly (instance);
        return render (instance, inputOf (kind), length);
    };

    const Stereo references[] = { reference (Input::stereo), reference (Input::mono), reference (Input::leftOnly) };

    // Each arrangement hands the channel pointers of these buffers: the input
    // (its sides a and b) and the output (c and d). It says where the left
    // and right outputs end up (null for one the host did not hand).
    struct Buffers { float* a; float* b; float* c; float* d; };
    struct Arrangement { float* inputs[2]; float* outputs[2]; const float* left; const float* right; };

    struct Case
    {
        const char* name;
        Input input;
        std::function<Arrangement (const Buffers&)> arrange;
    };

    for (const auto& c : { Case { "outputs sharing one buffer", Input::stereo,
                                  [] (const Buffers& x) { return Arrangement { { x.a, x.b }, { x.c, x.c }, nullptr, x.c }; } },
                           Case { "no right output", Input::stereo,
                                  [] (const Buffers& x) { return Arrangement { { x.a, x.b }, { x.c, nullptr }, x.c, nullptr }; } },
                           Case { "no left output", Input::stereo,
                                  [] (const Buffers& x) { return Arrangement { { x.a, x.b }, { nullptr, x.d }, nullptr, x.d }; } },
                           Case { "one buffer for every channel, in place", Input::mono,
                                  [] (const Buffers& x) { return Arrangement { { x.a, x.a }, { x.a, x.a }, nullptr, x.a }; } },
                           Case { "in place with the sides swapped", Input::stereo,
                                  [] (const Buffers& x) { return Arrangement { { x.a, x.b }, { x.b, x.a }, x.b, x.a }; } },
                           Case { "no right input", Input::leftOnly,
                                  [] (const Buffers& x) { return Arrangement { { x.a, nullptr }, { x.c, x.d }, x.c, x.d }; } } })
    {
        SCOPED_TRACE (c.name);
        const auto& expected = references[(int) c.input];
        auto input = inputOf (c.input);
        std::vector<float> outputLeft ((size_t) length), outputRight ((size_t) length);
        auto arrangement = c.arrange ({ input.left.data(), input.right.data(), outputLeft.data(), outputRight.data() });

        Vst2TestHost instance (announced);
        ASSERT_NE (instance.getEffect(), nullptr);
        dryOnly (instance);

        {
            const savu::test::ScopedAllocationCounter allocations;
            instance.processReplacing (arrangement.inputs, arrangement.outputs, length);
            EXPECT_EQ (allocations.getCount(), 0) << "the audio thread allocated";
        }

        for (const auto& [output, wanted, side] : { std::tuple (arrangement.left, &expected.left, "left"),
                                                    std::tuple (arrangement.right, &expected.right, "right") })
        {
            if (output == nullptr)
                continue;

            for (size_t n = 0; n < (size_t) length; ++n)
                ASSERT_NEAR (output[n], (*wanted)[n], 1.0e-6f) << side << " at " << n;
        }
    }
}

TEST (Vst2Host, AParameterValueThatIsNotFiniteChangesNothing)
{
    Vst2TestHost poked, untouched;
    ASSERT_NE (poked.getEffect(), nullptr);
    ASSERT_NE (untouched.getEffect(), nullptr);

    const auto numParameters = poked.getEffect()->numParams;
    const auto valuesBefore = poked.getParameterValues();
    const auto chunkBefore = poked.getChunk();

    for (VstInt32 index = 0; index < numParameters; ++index)
    {
        const auto display = poked.text (effGetParamDisplay, index);

        for (const auto value : { std::numeric_limits<float>::quiet_NaN(),
                                  std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity() })
        {
            poked.setParameter (index, value);
            EXPECT_EQ (poked.getParameter (index), valuesBefore[(size_t) index])
                << poked.text (effGetParamName, index) << " took " << value;
        }

        EXPECT_EQ (poked.text (effGetParamDisplay, index), display) << poked.text (effGetParamName, index);
    }

    EXPECT_TRUE (poked.getChunk() == chunkBefore) << "the state changed";

    // The reverb sounds as one that was never handed them (as loud: its
    // random modulation differs from one instance to the next).
    const auto input = savu::test::stereoNoise (8192, 5, 0.5f);
    const auto heard = render (poked, input);
    const auto expected = render (untouched, input);
    expectFinite (heard);
    EXPECT_NEAR (levelDecibels (heard), levelDecibels (expected), 0.5);

    // A finite value out of range is still taken, clamped.
    ASSERT_EQ (poked.text (effGetParamName, 3), "Feedback");
    poked.setParameter (3, 1.5f);
    EXPECT_EQ (poked.getParameter (3), 1.0f);
    poked.setParameter (3, -0.5f);
    EXPECT_EQ (poked.getParameter (3), 0.0f);

    // Texts that read as NaN or an infinity: each parameter keeps a finite
    // value, and the sound stays finite.
    for (VstInt32 index = 0; index < numParameters; ++index)
    {
        for (const auto* text : { "nan", "inf", "-inf", "1e999" })
        {
            poked.dispatch (effString2Parameter, index, 0, const_cast<char*> (text));
            EXPECT_TRUE (std::isfinite (poked.getParameter (index))) << poked.text (effGetParamName, index) << " took \"" << text << "\"";
        }
    }

    expectFinite (render (poked, input));
}

TEST (Vst2Host, ABlockRunInSlicesFollowsThePlayingTransport)
{
    // Blocks of 16384 samples announced as 512, through the spare channels:
    // each slice must see the host's position where it starts, or the next
    // block seems to jump ahead and the reverb forgets its tail.
    constexpr int announced = 512, blockLength = 16384;
    Vst2TestHost instance (announced);
    ASSERT_NE (instance.getEffect(), nullptr);
    useDryOffWithPreDelay (instance);
    instance.playTransport();

    auto input = savu::test::silence (2 * blockLength);
    input.left[0] = input.right[0] = 1.0f;
    const auto output = render (instance, input, blockLength, true);

    const auto levelAt = [&] (int from)
    {
        return savu::test::energy ({ output.right.begin() + from, output.right.begin() + from + announced });
    };

    // The end of the first block against the start of the second.
    const auto ringing = levelAt (blockLength - announced);
    ASSERT_GT (ringing, 1.0e-6) << "the first block must ring for the comparison to mean anything";
    EXPECT_GT (levelAt (blockLength), 0.25 * ringing) << "the tail was cut where the second block began";
}

TEST (Vst2Host, ABlockProcessedAfterSwitchingOffIsSilent)
{
    Vst2TestHost instance;
    ASSERT_NE (instance.getEffect(), nullptr);
    useDryOffWithPreDelay (instance);
    render (instance, impulse (48000.0, 0.2));

    instance.switchOn (false);
    const auto heard = render (instance, savu::test::stereoNoise (512, 9, 0.5f));
    EXPECT_EQ (savu::test::energy (heard.left) + savu::test::energy (heard.right), 0.0);

    instance.switchOn (true);
    expectPlaysAt (instance, 48000.0);
}

TEST (Vst2Host, RatesAndBlockSizesHandedWhileTheAudioThreadPlaysTakeTurnsWithItsBlocks)
{
    constexpr int blockSize = 512;
    Vst2TestHost instance (blockSize);
    ASSERT_NE (instance.getEffect(), nullptr);

    std::atomic<bool> stop { false }, finite { true };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::Random random (7);
        std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize), shared ((size_t) blockSize);
        float* channels[] = { left.data(), right.data() };
        float* sharedOutputs[] = { shared.data(), shared.data() };

        while (! stop.load())
        {
            for (auto* channel : channels)
                for (int i = 0; i < blockSize; ++i)
                    channel[i] = random.nextFloat() - 0.5f;

            // Every other block hands both outputs one buffer, so that the
            // spare channels are in use while they are made anew.
            const auto usesSpares = blocks.load() % 2 == 1;

            if (usesSpares)
                instance.processReplacing (channels, sharedOutputs, blockSize);
            else
                instance.processReplacing (channels, blockSize);

            for (auto* channel : usesSpares ? sharedOutputs : channels)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (channel[i]))
                        finite = false;

            ++blocks;
        }
    });

    // True once the audio thread has played two more blocks, so that the
    // changes take turns with its blocks however fast the machine is; only
    // a hang reaches the deadline.
    const auto audioPlaysOn = [&]
    {
        const auto target = blocks.load() + 2;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (savu::test::hangTimeoutMs);

        while (blocks.load() < target && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::microseconds (200));

        return blocks.load() >= target;
    };

    // Longer and shorter blocks than the audio thread's, at other rates, with
    // the host's bypass switched on and off, and now and then a rate and a
    // block size that are ignored.
    for (int change = 0; change < 24; ++change)
    {
        instance.setSampleRate (change % 3 == 0 ? 96000.0f : (change % 3 == 1 ? 44100.0f : 192000.0f));
        instance.setBlockSize (change % 2 == 0 ? 2 * blockSize : blockSize / 4);
        instance.setBypassed (change % 4 < 2);

        if (change % 6 == 5)
        {
            instance.setSampleRate (1.0e9f);
            instance.setBlockSize (0);
        }

        if (! audioPlaysOn())
        {
            ADD_FAILURE() << "the audio thread stopped playing after change " << change;
            break;
        }
    }

    stop = true;
    audio.join();

    EXPECT_TRUE (finite.load());
}
