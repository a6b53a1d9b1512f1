// Hands the built VST2 plug-in damaged chunks through effSetChunk, as a VST2
// host does when it opens a damaged or hostile project file. The VST2 client
// passes the chunk to the processor as it is, without a trailer of its own.

#include "tests/host/StateMutator.h"
#include "tests/host/Vst2TestHost.h"
#include "tests/support/TestSignals.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int blockSize = 64;

/** Processes a block of noise; false when any output sample is not finite. */
bool processBlock (savu::test::Vst2TestHost& plugin, juce::int64 seed)
{
    auto signal = savu::test::stereoNoise (blockSize, seed);
    float* channels[] = { signal.left.data(), signal.right.data() };
    plugin.processReplacing (channels, blockSize);

    for (auto* channel : channels)
        for (int i = 0; i < blockSize; ++i)
            if (! std::isfinite (channel[i]))
                return false;

    return true;
}
} // namespace

TEST (Vst2StateMutation, SurvivesThousandsOfDamagedChunksAndRestoresTheGoodOneExactly)
{
    // A chunk of parameters that the host moved to random values, restored
    // into the instance under test: so its switches and steps show their
    // snapped values, as after every later restore.
    juce::MemoryBlock original;
    {
        savu::test::Vst2TestHost source (blockSize);
        ASSERT_NE (source.getEffect(), nullptr) << SAVU_VST2_BINARY;
        juce::Random random (2);

        for (int index = 0; index < source.getEffect()->numParams; ++index)
            source.setParameter (index, random.nextFloat());

        ASSERT_TRUE (processBlock (source, 0));
        original = source.getChunk();
        ASSERT_GT (original.getSize(), 8u);
    }

    savu::test::Vst2TestHost plugin (blockSize);
    ASSERT_NE (plugin.getEffect(), nullptr);
    plugin.setChunk (original);
    ASSERT_EQ (plugin.getChunk(), original);
    const auto originalValues = plugin.getParameterValues();

    savu::test::StateMutator mutator (18, { { 4, 4 } }); // the chunk's text length

    for (int attempt = 0; attempt < 3000; ++attempt)
    {
        SCOPED_TRACE ("mutation " + juce::String (attempt));

        // Both chunk kinds reach the same restore: the whole plug-in and the current program.
        plugin.setChunk (mutator.mutate (original), attempt % 2);
        ASSERT_TRUE (processBlock (plugin, attempt + 1));

        for (auto value : plugin.getParameterValues())
            ASSERT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f) << value;
    }

    plugin.setChunk (original);
    EXPECT_EQ (plugin.getChunk(), original);
    EXPECT_EQ (plugin.getParameterValues(), originalValues);
}
