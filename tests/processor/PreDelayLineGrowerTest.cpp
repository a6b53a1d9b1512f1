#include "processor/PreDelayLineGrower.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/WaitLimits.h"

#include <gtest/gtest.h>

#include <functional>
#include <malloc.h>

namespace
{
using Lines = PreDelayLineGrower::Lines;

/** Two lines as the wet path prepares them, with a delay setting of 500 samples. */
void prepareLines (Lines& lines, int size)
{
    for (auto& line : lines)
    {
        line.delaySamples.reset (48000.0, 0.01);
        line.delaySamples.setCurrentAndTargetValue (500.0);
        line.setSize (size);
    }
}

/** Polls, as an audio thread would once a block, until done(); false only
    after a wait that a hang alone reaches. */
bool pollUntil (const std::function<bool()>& done)
{
    const auto giveUp = savu::test::hangDeadline();

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > giveUp)
            return false;

        juce::Thread::sleep (1);
    }

    return true;
}

/** Bytes the C allocator has handed out and not yet had back. */
size_t bytesInUse()
{
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

/** Feeds an impulse and tells how many samples later it comes back, or -1. */
int echoDelay (PreDelayLine& line, int maximumSamples)
{
    for (int n = 0; n < maximumSamples; ++n)
        if (line.processSample (n == 0 ? 1.0f : 0.0f) != 0.0f)
            return n;

    return -1;
}

/** Lines of 1000 samples, and a started grower that has made rings of 3000
    for them, not yet taken. */
class PreDelayLineGrowerWithRingsMade : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareLines (lines, 1000);
        grower.start();

        grower.request (3000);
        ASSERT_TRUE (pollUntil ([&] { return grower.hasDelivery(); }));
    }

    Lines lines;
    PreDelayLineGrower grower;
};
} // namespace

TEST (PreDelayLineGrower, GrowsBothLinesWithoutAllocatingOnTheAudioThread)
{
    Lines lines;
    prepareLines (lines, 1000);

    for (int n = 0; n < 700; ++n)
        lines[0].processSample (1.0f); // memory that a grown line must not carry over

    PreDelayLineGrower grower;
    grower.start();

    {
        const savu::test::ScopedAllocationCounter allocations;
        grower.request (3000);
        ASSERT_TRUE (pollUntil ([&] { grower.takeDelivery (lines); return lines[0].getSize() == 3000; }));
        EXPECT_EQ (allocations.getCount(), 0);
    }

    EXPECT_EQ (lines[1].getSize(), 3000);

    for (auto& line : lines)
    {
        EXPECT_EQ (line.delaySamples.getTargetValue(), 500.0);
        line.delaySamples.setCurrentAndTargetValue (2999.0);
        EXPECT_EQ (echoDelay (line, 4000), 2999);
    }
}

TEST_F (PreDelayLineGrowerWithRingsMade, RingsNoLongerWantedGoBackAndAreMadeAgainWhenWanted)
{
    // The tempo went back up before the rings arrived: the lines keep their
    // length and what they hold.
    lines[0].processSample (1.0f);
    grower.request (0);
    grower.takeDelivery (lines);
    EXPECT_EQ (lines[0].getSize(), 1000);
    EXPECT_EQ (echoDelay (lines[0], 1000), 499);

    grower.request (3000);
    ASSERT_TRUE (pollUntil ([&] { grower.takeDelivery (lines); return lines[0].getSize() == 3000; }));
    EXPECT_EQ (lines[1].getSize(), 3000);
}

TEST_F (PreDelayLineGrowerWithRingsMade, RingsNoLongerThanTheLinesAreNotTaken)
{
    // A preparation at a higher rate grew the lines meanwhile.
    prepareLines (lines, 5000);
    grower.takeDelivery (lines);
    EXPECT_EQ (lines[0].getSize(), 5000);

    grower.request (8000);
    ASSERT_TRUE (pollUntil ([&] { grower.takeDelivery (lines); return lines[0].getSize() == 8000; }));
}

TEST (PreDelayLineGrower, DestructionFreesWhatIsOnItsWay)
{
    constexpr int bigRing = 1 << 20; // 4 MB a line

    const auto before = bytesInUse();

    {
        // Rings made but never taken.
        PreDelayLineGrower grower;
        grower.start();
        grower.request (bigRing);
        ASSERT_TRUE (pollUntil ([&] { return grower.hasDelivery(); }));
    }

    {
        // The lines' previous storage handed back, perhaps not yet freed.
        Lines lines;
        prepareLines (lines, bigRing);
        PreDelayLineGrower grower;
        grower.start();
        grower.request (2 * bigRing);
        ASSERT_TRUE (pollUntil ([&] { grower.takeDelivery (lines); return lines[0].getSize() == 2 * bigRing; }));
    }

    {
        // Destroyed while the worker may be making the rings: the request is
        // there before it starts, so its first look finds it.
        PreDelayLineGrower grower;
        grower.request (4 * bigRing);
        grower.start();
        juce::Thread::sleep (11);
    }

    // A leak would be tens of megabytes.
    EXPECT_LT ((double) bytesInUse(), (double) before + 1.0e6);
}

// A processor the host has put aside stops the worker; a request made
// meanwhile waits, and is served once the worker runs again.
TEST (PreDelayLineGrower, AStoppedWorkerServesNothingUntilStartedAgain)
{
    Lines lines;
    prepareLines (lines, 1000);

    PreDelayLineGrower grower;
    grower.start();
    grower.stop();
    grower.request (3000);

    juce::Thread::sleep (120); // three of the idle worker's looks
    EXPECT_FALSE (grower.hasDelivery());

    grower.start();
    ASSERT_TRUE (pollUntil ([&] { grower.takeDelivery (lines); return lines[0].getSize() == 3000; }));
}

// A host releases and prepares again while rings it asked for are ready: a
// restarted worker must not send new rings over those still on their way,
// which would lose them.
TEST (PreDelayLineGrower, RestartsWhileRingsAreOnTheirWayLoseNothing)
{
    constexpr int bigRing = 1 << 20; // 4 MB a line

    const auto before = bytesInUse();

    {
        Lines lines;
        prepareLines (lines, 1000);
        PreDelayLineGrower grower;

        for (int round = 0; round < 5; ++round)
        {
            grower.start();
            grower.request (bigRing);
            ASSERT_TRUE (pollUntil ([&] { return grower.hasDelivery(); }));
            juce::Thread::sleep (50); // a few more of the worker's looks
            grower.stop();
        }

        // A request after the restarts is still met.
        grower.start();
        grower.request (bigRing);
        ASSERT_TRUE (pollUntil ([&] { grower.takeDelivery (lines); return lines[0].getSize() == bigRing; }));
        EXPECT_EQ (lines[1].getSize(), bigRing);
    }

    // Each lost delivery would be 8 MB.
    EXPECT_LT ((double) bytesInUse(), (double) before + 1.0e6);
}
