// Hands the built VST2 plug-in damaged chunks through effSetChunk, as a VST2
// host does when it opens a damaged or hostile project file. The VST2 client
// passes the chunk to the processor as it is, without a trailer of its own.

#include "formats/vst2/pluginterfaces/vst2.x/aeffectx.h"
#include "tests/host/StateMutator.h"
#include "tests/support/TestSignals.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int blockSize = 64;

VstIntPtr VSTCALLBACK hostCallback (AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    switch (opcode)
    {
        case audioMasterVersion:       return kVstVersion;
        case audioMasterGetSampleRate: return 48000;
        case audioMasterGetBlockSize:  return blockSize;
        default:                       return 0;
    }
}

/** One instance of the plug-in, loaded with dlopen and opened, prepared and
    switched on the way a VST2 host does. */
class Vst2Plugin
{
public:
    Vst2Plugin()
    {
        // Kept loaded for the life of the test process, as hosts usually do.
        static void* library = dlopen (SAVU_VST2_BINARY, RTLD_NOW | RTLD_LOCAL);

        if (library != nullptr)
            if (auto entry = reinterpret_cast<AEffect* (*) (audioMasterCallback)> (dlsym (library, "VSTPluginMain")))
                effect = entry (hostCallback);

        if (effect != nullptr)
        {
            dispatch (effOpen);
            dispatch (effSetSampleRate, 0, 0, nullptr, 48000.0f);
            dispatch (effSetBlockSize, 0, blockSize);
            dispatch (effMainsChanged, 0, 1);
        }
    }

    ~Vst2Plugin()
    {
        if (effect != nullptr)
        {
            dispatch (effMainsChanged, 0, 0);
            dispatch (effClose);
        }
    }

    Vst2Plugin (const Vst2Plugin&) = delete;
    Vst2Plugin& operator= (const Vst2Plugin&) = delete;

    VstIntPtr dispatch (VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    /** The whole-plug-in chunk (index 0) or the current program's (index 1). */
    juce::MemoryBlock getChunk (VstInt32 index = 0)
    {
        void* data = nullptr;
        const auto size = dispatch (effGetChunk, index, 0, &data);
        return size > 0 && data != nullptr ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
    }

    void setChunk (const juce::MemoryBlock& chunk, VstInt32 index = 0)
    {
        dispatch (effSetChunk, index, (VstIntPtr) chunk.getSize(), const_cast<void*> (chunk.getData()));
    }

    std::vector<float> parameterValues()
    {
        std::vector<float> values;

        for (int index = 0; index < effect->numParams; ++index)
            values.push_back (effect->getParameter (effect, index));

        return values;
    }

    /** Processes a block of noise; false when any output sample is not finite. */
    bool processBlock (juce::int64 seed)
    {
        auto signal = savu::test::stereoNoise (blockSize, seed);
        float* channels[] = { signal.left.data(), signal.right.data() };
        effect->processReplacing (effect, channels, channels, blockSize);

        for (auto* channel : channels)
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (channel[i]))
                    return false;

        return true;
    }

    AEffect* effect = nullptr;
};
} // namespace

TEST (Vst2StateMutation, SurvivesThousandsOfDamagedChunksAndRestoresTheGoodOneExactly)
{
    // A chunk of parameters that the host moved to random values, restored
    // into the instance under test: so its switches and steps show their
    // snapped values, as after every later restore.
    juce::MemoryBlock original;
    {
        Vst2Plugin source;
        ASSERT_NE (source.effect, nullptr) << SAVU_VST2_BINARY;
        juce::Random random (2);

        for (int index = 0; index < source.effect->numParams; ++index)
            source.effect->setParameter (source.effect, index, random.nextFloat());

        ASSERT_TRUE (source.processBlock (0));
        original = source.getChunk();
        ASSERT_GT (original.getSize(), 8u);
    }

    Vst2Plugin plugin;
    ASSERT_NE (plugin.effect, nullptr);
    plugin.setChunk (original);
    ASSERT_EQ (plugin.getChunk(), original);
    const auto originalValues = plugin.parameterValues();

    savu::test::StateMutator mutator (18, { { 4, 4 } }); // the chunk's text length

    for (int attempt = 0; attempt < 3000; ++attempt)
    {
        SCOPED_TRACE ("mutation " + juce::String (attempt));

        // Both chunk kinds reach the same restore: the whole plug-in and the current program.
        plugin.setChunk (mutator.mutate (original), attempt % 2);
        ASSERT_TRUE (plugin.processBlock (attempt + 1));

        for (auto value : plugin.parameterValues())
            ASSERT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f) << value;
    }

    plugin.setChunk (original);
    EXPECT_EQ (plugin.getChunk(), original);
    EXPECT_EQ (plugin.parameterValues(), originalValues);
}
