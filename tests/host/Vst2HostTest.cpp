// Loads the built VST2 plug-in the way a VST2 host does: dlopen, the
// VSTPluginMain entry point and the dispatcher, with a host callback of our own.

#include "tests/host/RingingTailBypass.h"
#include "tests/host/Vst2TestHost.h"
#include "tests/support/TestSignals.h"
#include "tests/support/WaitLimits.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <numeric>
#include <thread>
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

/** The plug-in's output for the input, processed in the host's blocks. */
Stereo render (Vst2TestHost& instance, const Stereo& input)
{
    auto output = input;
    const auto length = (int) input.left.size();

    for (int start = 0; start < length; start += instance.getBlockSize())
    {
        float* channels[] = { output.left.data() + start, output.right.data() + start };
        instance.processReplacing (channels, juce::jmin (instance.getBlockSize(), length - start));
    }

    return output;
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
        std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
        float* channels[] = { left.data(), right.data() };

        while (! stop.load())
        {
            for (auto* channel : channels)
                for (int i = 0; i < blockSize; ++i)
                    channel[i] = random.nextFloat() - 0.5f;

            instance.processReplacing (channels, blockSize);

            for (auto* channel : channels)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (channel[i]))
                        finite = false;

            ++blocks;
        }
    });

    // Longer and shorter blocks than the audio thread's, at other rates.
    for (int change = 0; change < 24; ++change)
    {
        instance.setSampleRate (change % 3 == 0 ? 96000.0f : (change % 3 == 1 ? 44100.0f : 192000.0f));
        instance.setBlockSize (change % 2 == 0 ? 2 * blockSize : blockSize / 4);
        const auto blocksBefore = blocks.load();
        std::this_thread::sleep_for (std::chrono::milliseconds (5));

        // However few turns a busy machine gives the audio thread, a whole
        // block starts after each change (one may have been under way).
        for (const auto giveUp = savu::test::hangDeadline();
             blocks.load() < blocksBefore + 2 && juce::Time::getMillisecondCounter() < giveUp;)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    stop = true;
    audio.join();

    EXPECT_TRUE (finite.load());
    EXPECT_GT (blocks.load(), 24);
}
