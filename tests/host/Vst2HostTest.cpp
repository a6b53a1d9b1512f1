// Loads the built VST2 plug-in the way a VST2 host does: dlopen, the
// VSTPluginMain entry point and the dispatcher, with a host callback of our own.

#include "tests/host/RingingTailBypass.h"
#include "tests/host/Vst2TestHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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
