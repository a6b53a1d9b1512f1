// What the product sizes and plays when a host announces a block size or a
// sample rate that no host runs at: the framework prepares it for at most the
// largest block, and at usable rates only.

#include "pluginCore/plugin/ProcessingLimits.h"
#include "processor/ParameterIds.h"
#include "processor/SavuAudioProcessor.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ScopedAddressSpaceLimit.h"
#include "tests/support/TemporaryDataFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
using ov::pluginCore::ProcessingLimits;

constexpr juce::int64 seed = 1234567;
constexpr int hostBlockSize = 512;

// What preparing for the largest block may cost at 48 kHz: the wet path's
// scratch and the dry copy are a few blocks each, about 50 MB in all. A
// block size of 2^30 taken as it is asks for tens of gigabytes.
constexpr unsigned long long largestPreparationBytes = 256ull << 20;

// A rate that prepares nothing: the settings' own bookkeeping at most.
constexpr unsigned long long noPreparationBytes = 1ull << 20;

/** A processor with a fixed seed, all wet (dry off), without modulation,
    with a 100 ms pre-delay: an impulse comes out after the pre-delay and
    the wet path's own way. */
std::unique_ptr<SavuAudioProcessor> makeProcessor()
{
    auto processor = std::make_unique<SavuAudioProcessor>();
    processor->setRandomSeed (seed);

    const auto set = [&processor] (const juce::String& id, float plainValue)
    {
        auto* parameter = processor->apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    };

    set (ParameterIds::dryEnabled, 0.0f);
    set (ParameterIds::mod, 0.0f);
    set (ParameterIds::predelayFreeTime, 100.0f);
    return processor;
}

/** numSamples of silence with a unit impulse on both channels at 'at'. */
juce::AudioBuffer<float> impulseAt (int numSamples, int at)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    buffer.setSample (0, at, 1.0f);
    buffer.setSample (1, at, 1.0f);
    return buffer;
}

/** The buffer through the processor in blocks of blockSize (one block when
    it holds no more). */
void processInBlocks (SavuAudioProcessor& processor, juce::AudioBuffer<float>& buffer, int blockSize)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                        juce::jmin (blockSize, buffer.getNumSamples() - start));
        processor.processBlock (block, midi);
    }
}

/** The first sample of either channel that is not silent, or -1. */
int firstSound (const juce::AudioBuffer<float>& buffer)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (buffer.getSample (0, i) != 0.0f || buffer.getSample (1, i) != 0.0f)
            return i;

    return -1;
}

/** The first sample at which the buffers differ, or -1; sample by sample,
    NaN included. */
int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int i = 0; i < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++i)
        for (int channel = 0; channel < 2; ++channel)
            if (! (a.getSample (channel, i) == b.getSample (channel, i)))
                return i;

    return -1;
}

/** How an impulse sounds through a processor prepared as a host announces
    48 kHz and blocks of hostBlockSize, in such blocks: the reference. */
juce::AudioBuffer<float> referenceResponse (int numSamples, int impulse)
{
    auto reference = makeProcessor();
    reference->prepareToPlay (48000.0, hostBlockSize);
    auto buffer = impulseAt (numSamples, impulse);
    processInBlocks (*reference, buffer, hostBlockSize);
    return buffer;
}

class SavuPreparationLimitsTest : public ::testing::Test
{
protected:
    savu::test::TemporaryDataFolders dataFolders;
};
} // namespace

// A host announcing blocks of 2^30 samples (or more than the largest) gets a
// processor prepared for the largest, which sizes no gigabytes; ordinary
// blocks and one longer than the largest sound as they would through one
// prepared for ordinary blocks.
TEST_F (SavuPreparationLimitsTest, AHugeAnnouncedBlockSizesNoMoreThanTheLargestBlock)
{
    constexpr int longBlock = ProcessingLimits::largestBlockSize + 8192;
    constexpr int impulse = ProcessingLimits::largestBlockSize - 1000; // its wet sound crosses the slices' boundary

    const auto ordinaryExpected = referenceResponse (24000, 0);
    const auto longExpected = referenceResponse (longBlock, impulse);
    ASSERT_GT (firstSound (longExpected), impulse + 4800);

    for (const auto announced : { 1 << 30, std::numeric_limits<int>::max() })
    {
        SCOPED_TRACE (announced);
        const auto prepared = [announced] (unsigned long long& bytes)
        {
            auto processor = makeProcessor();
            const savu::test::ScopedAddressSpaceLimit limit (4ull << 30);
            savu::test::ScopedAllocationCounter allocations;
            processor->prepareToPlay (48000.0, announced);
            bytes = allocations.getBytes();
            return processor;
        };

        unsigned long long bytes = 0;
        auto ordinary = prepared (bytes);
        EXPECT_LT (bytes, largestPreparationBytes) << "bytes asked for by the preparation";

        auto response = impulseAt (24000, 0);
        processInBlocks (*ordinary, response, hostBlockSize);
        EXPECT_EQ (firstDifference (response, ordinaryExpected), -1);
        ordinary.reset();

        auto longer = prepared (bytes);
        auto whole = impulseAt (longBlock, impulse);
        processInBlocks (*longer, whole, longBlock);
        EXPECT_EQ (firstSound (whole), firstSound (longExpected));
        EXPECT_EQ (firstDifference (whole, longExpected), -1);
    }
}

// The product caps the block size itself as well, whoever calls its hook.
TEST_F (SavuPreparationLimitsTest, TheProductsOwnPreparationSizesNoMoreThanTheLargestBlock)
{
    auto processor = makeProcessor();
    unsigned long long bytes = 0;

    {
        const savu::test::ScopedAddressSpaceLimit limit (4ull << 30);
        savu::test::ScopedAllocationCounter allocations;
        processor->prepareProcessing (48000.0, 1 << 30);
        bytes = allocations.getBytes();
    }

    EXPECT_LT (bytes, largestPreparationBytes) << "bytes asked for by the preparation";
}

// A rate that no host runs at, handed straight to prepareToPlay (a host
// calling JUCE directly): nothing is sized from it. Before any usable rate
// the processor stays unprepared and silent; after one, it prepares again at
// that rate, and a pre-delay still takes its time at it.
TEST_F (SavuPreparationLimitsTest, ARateNoHostRunsAtSizesNothingAndKeepsTheLastUsableRate)
{
    const auto expected = referenceResponse (24000, 0);
    ASSERT_GT (firstSound (expected), 4800);

    for (const auto rate : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 0.0, -1.0,
                             7999.0, 768001.0, 1.0e9 })
    {
        SCOPED_TRACE (rate);

        auto unprepared = makeProcessor();
        unsigned long long bytes = 0;

        {
            const savu::test::ScopedAddressSpaceLimit limit (4ull << 30);
            savu::test::ScopedAllocationCounter allocations;
            unprepared->prepareToPlay (rate, hostBlockSize);
            bytes = allocations.getBytes();
        }

        EXPECT_LT (bytes, noPreparationBytes) << "bytes asked for before any usable rate";

        auto silent = impulseAt (hostBlockSize, 0);
        processInBlocks (*unprepared, silent, hostBlockSize);
        EXPECT_EQ (silent.getMagnitude (0, hostBlockSize), 0.0f);

        auto prepared = makeProcessor();
        prepared->prepareToPlay (48000.0, hostBlockSize);

        {
            const savu::test::ScopedAddressSpaceLimit limit (4ull << 30);
            savu::test::ScopedAllocationCounter allocations;
            prepared->prepareToPlay (rate, hostBlockSize);
            bytes = allocations.getBytes();
        }

        EXPECT_LT (bytes, largestPreparationBytes) << "bytes asked for by preparing again at 48 kHz";

        auto response = impulseAt (24000, 0);
        processInBlocks (*prepared, response, hostBlockSize);
        EXPECT_EQ (firstSound (response), firstSound (expected));
        EXPECT_EQ (firstDifference (response, expected), -1);
    }
}
