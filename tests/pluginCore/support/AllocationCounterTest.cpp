#include "tests/support/AllocationCounter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>

// The real-time checks of every other suite rest on this counter seeing both
// kinds of allocation, and only on its own thread.
TEST (AllocationCounter, SeesNewAndJuceBuffersOnItsThreadOnly)
{
    savu::test::ScopedAllocationCounter counter;
    EXPECT_EQ (counter.getCount(), 0);

    auto boxed = std::make_unique<int> (3);
    const auto afterNew = counter.getCount();
    EXPECT_GE (afterNew, 1);

    juce::AudioBuffer<float> buffer (2, 64);
    EXPECT_GT (counter.getCount(), afterNew);

    const auto beforeThread = counter.getCount();
    std::thread ([]
                 {
                     for (int i = 0; i < 100; ++i)
                         auto elsewhere = std::make_unique<double[]> (16);
                 }).join();
    EXPECT_LT (counter.getCount() - beforeThread, 10); // starting the thread costs a few; its 100 don't count
}

// The memory checks of the preparations rest on it seeing what a block asks
// for, untouched memory included.
TEST (AllocationCounter, AddsUpTheBytesAskedForTouchedOrNot)
{
    savu::test::ScopedAllocationCounter counter;

    // Kept in a volatile so that the compiler cannot leave the unused block out.
    void* volatile untouched = std::malloc (1 << 20);
    juce::AudioBuffer<float> buffer (2, 1 << 18);
    const auto bytes = counter.getBytes();
    std::free (untouched);

    const auto asked = (unsigned long long) (1 << 20) + 2 * sizeof (float) * (1 << 18);
    EXPECT_GE (bytes, asked);
    EXPECT_LT (bytes, asked + 4096); // the buffer's channel table and padding
}
