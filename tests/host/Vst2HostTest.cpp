// Loads the built VST2 plug-in the way a VST2 host does: dlopen, the
// VSTPluginMain entry point and the dispatcher, with a host callback of our own.

#include "formats/vst2/pluginterfaces/vst2.x/aeffectx.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <vector>

namespace
{
VstIntPtr VSTCALLBACK hostCallback (AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    switch (opcode)
    {
        case audioMasterVersion:       return kVstVersion;
        case audioMasterGetSampleRate: return 48000;
        case audioMasterGetBlockSize:  return 512;
        default:                       return 0; // no transport, no extra abilities
    }
}

using EntryPoint = AEffect* (*) (audioMasterCallback);

EntryPoint loadEntryPoint()
{
    // Kept loaded for the life of the test process, as hosts usually do.
    static void* library = dlopen (SAVU_VST2_BINARY, RTLD_NOW | RTLD_LOCAL);
    return library != nullptr ? reinterpret_cast<EntryPoint> (dlsym (library, "VSTPluginMain")) : nullptr;
}

/** One plug-in instance, opened and prepared like a host would. */
class Vst2Instance
{
public:
    Vst2Instance()
    {
        if (auto entry = loadEntryPoint())
            effect = entry (hostCallback);

        if (effect != nullptr)
        {
            dispatch (effOpen);
            dispatch (effSetSampleRate, 0, 0, nullptr, 48000.0f);
            dispatch (effSetBlockSize, 0, blockSize);
            dispatch (effMainsChanged, 0, 1);
        }
    }

    ~Vst2Instance()
    {
        if (effect != nullptr)
        {
            dispatch (effMainsChanged, 0, 0);
            dispatch (effClose);
        }
    }

    VstIntPtr dispatch (VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    juce::String text (VstInt32 opcode, VstInt32 index = 0)
    {
        char buffer[256] = {};
        dispatch (opcode, index, 0, buffer);
        return juce::String::fromUTF8 (buffer);
    }

    static constexpr int blockSize = 512;
    AEffect* effect = nullptr;
};

juce::MemoryBlock getChunk (Vst2Instance& instance)
{
    void* data = nullptr;
    const auto size = instance.dispatch (effGetChunk, 0, 0, &data);
    return size > 0 && data != nullptr ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
}
} // namespace

TEST (Vst2Host, IdentifiesItselfAsSavuByOlvane)
{
    Vst2Instance instance;
    ASSERT_NE (instance.effect, nullptr) << SAVU_VST2_BINARY;

    EXPECT_EQ (instance.effect->magic, kEffectMagic);
    EXPECT_EQ (instance.effect->uniqueID, 0x73567531); // 'sVu1'
    EXPECT_EQ (instance.effect->version, 0x10006);
    EXPECT_EQ (instance.effect->numInputs, 2);
    EXPECT_EQ (instance.effect->numOutputs, 2);
    EXPECT_EQ (instance.effect->numParams, 24);
    EXPECT_NE (instance.effect->flags & effFlagsCanReplacing, 0);
    EXPECT_EQ (instance.effect->flags & effFlagsIsSynth, 0);

    EXPECT_EQ (instance.text (effGetEffectName), "Savu");
    EXPECT_EQ (instance.text (effGetVendorString), "Olvane");
    EXPECT_EQ (instance.dispatch (effGetPlugCategory), kPlugCategEffect);
}

TEST (Vst2Host, ShowsParameterNamesLabelsAndTexts)
{
    struct Case { int index; const char* name; const char* label; const char* display; };

    Vst2Instance instance;
    ASSERT_NE (instance.effect, nullptr);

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

    instance.effect->setParameter (instance.effect, 3, 0.25f);
    EXPECT_FLOAT_EQ (instance.effect->getParameter (instance.effect, 3), 0.25f);
    EXPECT_EQ (instance.text (effGetParamDisplay, 3), "25");
}

TEST (Vst2Host, ProcessesNoiseWithChangingParametersAndRestoresState)
{
    Vst2Instance instance;
    ASSERT_NE (instance.effect, nullptr);

    juce::Random random (42);
    std::vector<float> left (Vst2Instance::blockSize), right (Vst2Instance::blockSize);
    float* channels[] = { left.data(), right.data() };

    // Two seconds of noise with a random parameter move every block.
    for (int block = 0; block < 2 * 48000 / Vst2Instance::blockSize; ++block)
    {
        instance.effect->setParameter (instance.effect, random.nextInt (24), random.nextFloat());

        for (auto* channel : channels)
            for (int i = 0; i < Vst2Instance::blockSize; ++i)
                channel[i] = random.nextFloat() * 2.0f - 1.0f;

        instance.effect->processReplacing (instance.effect, channels, channels, Vst2Instance::blockSize);

        for (auto* channel : channels)
            for (int i = 0; i < Vst2Instance::blockSize; ++i)
                ASSERT_TRUE (std::isfinite (channel[i])) << "block " << block;
    }

    const auto chunk = getChunk (instance);
    ASSERT_GT (chunk.getSize(), 0u);

    Vst2Instance restored;
    ASSERT_NE (restored.effect, nullptr);
    restored.dispatch (effSetChunk, 0, (VstIntPtr) chunk.getSize(), const_cast<void*> (chunk.getData()));

    // Switches and steps store their snapped value, so compare what the host shows.
    for (int index = 0; index < 24; ++index)
        EXPECT_EQ (restored.text (effGetParamDisplay, index), instance.text (effGetParamDisplay, index)) << index;
}

TEST (Vst2Host, RestoredPresetTurnsModifiedWhenTheHostChangesAParameter)
{
    Vst2Instance instance;
    ASSERT_NE (instance.effect, nullptr);

    const auto documentOf = [] (const juce::MemoryBlock& chunk)
    {
        return juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9));
    };

    // The chunk of a project saved with a clean user preset and two locks.
    auto document = documentOf (getChunk (instance));
    ASSERT_NE (document, nullptr);
    ASSERT_TRUE (document->hasTagName ("Savu"));
    document->setAttribute ("lockedParams", "wet;dry");
    auto* lastPreset = document->createNewChildElement ("lastPreset");
    lastPreset->setAttribute ("root", "USER");
    lastPreset->setAttribute ("path", "Mine/Warm.ovpreset");
    lastPreset->setAttribute ("dirty", "0");

    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*document, chunk);
    instance.dispatch (effSetChunk, 0, (VstIntPtr) chunk.getSize(), chunk.getData());

    const auto restored = documentOf (getChunk (instance));
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getStringAttribute ("lockedParams"), "wet;dry");
    ASSERT_NE (restored->getChildByName ("lastPreset"), nullptr);
    EXPECT_EQ (restored->getChildByName ("lastPreset")->getStringAttribute ("path"), "Mine/Warm.ovpreset");
    EXPECT_EQ (restored->getChildByName ("lastPreset")->getStringAttribute ("dirty"), "0");

    // The factory made the processor listen to its parameters.
    instance.effect->setParameter (instance.effect, 3, 0.25f);
    const auto changed = documentOf (getChunk (instance));
    ASSERT_NE (changed, nullptr);
    EXPECT_EQ (changed->getChildByName ("lastPreset")->getStringAttribute ("dirty"), "1");
}
