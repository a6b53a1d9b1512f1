/*
 * Tests TransportJumpDetector through positionJumped, which is fed PositionInfo values built by
 * playingAt. Each case notes three block sizes and settles the detector on two positions exactly
 * one block apart. It then checks whether one step by the case's jump counts as a jump, across
 * direction, looping, tempo change and the constructor flag. A second test expects stopped
 * positions, and positions without a sample time, to be ignored and left unrecorded.
 */
#include "processor/TransportJumpDetector.h"

#include <gtest/gtest.h>

namespace
{
// Every position built here reports playing; the stopped case clears that afterwards.
juce::AudioPlayHead::PositionInfo playingAt (juce::int64 sample, double bpm, bool looping = false)
{
    juce::AudioPlayHead::PositionInfo position;
    position.setIsPlaying (true);
    position.setIsLooping (looping);
    position.setTimeInSamples (sample);
    position.setBpm (bpm);
    return position;
}
} // namespace

TEST (TransportJumpDetector, ResetsOnlyBeyondTwoBlocks)
{
    struct Case { bool live; juce::int64 jump; bool looping; double newTempo; bool resets; };
    constexpr juce::int64 block = 512, start = 100000;

    // The cases expect the limit to follow the largest noted size, 512, not the last one, 128:
    // from 100000, a step to 101024 carries on, while 101025 resets.
    for (auto c : { Case { false, 2 * block, false, 120.0, false },       // exactly two blocks: no
                    Case { false, 2 * block + 1, false, 120.0, true },    // one sample more: yes
                    Case { false, block, false, 120.0, false },           // the next block
                    Case { false, -2 * block, false, 120.0, false },
                    Case { false, -2 * block - 1, false, 120.0, true },   // back, not looping
                    Case { false, -50000, true, 120.0, false },           // a loop restart keeps its tail
                    Case { false, 50000, true, 120.0, true },             // forwards counts even when looping
                    Case { false, 50000, false, 90.0, true },
                    Case { true, 50000, false, 120.0, true },
                    Case { true, 50000, false, 120.5, false },    // Live: a tempo move is no jump
                    Case { true, -50000, false, 121.0, false } })
    {
        TransportJumpDetector detector (c.live);
        detector.noteBlockSize (256);
        detector.noteBlockSize ((int) block);
        detector.noteBlockSize (128);

        // Settle on a steady transport first: one block after another.
        detector.positionJumped (playingAt (start - block, 120.0));
        // A step of exactly one block on from the previous position must never count.
        ASSERT_FALSE (detector.positionJumped (playingAt (start, 120.0)));

        EXPECT_EQ (detector.positionJumped (playingAt (start + c.jump, c.newTempo, c.looping)), c.resets)
            << "jump " << c.jump << " looping " << c.looping << " tempo " << c.newTempo;
    }
}

TEST (TransportJumpDetector, IgnoresStoppedHostsAndMissingPositions)
{
    TransportJumpDetector detector (false);
    detector.noteBlockSize (512);

    auto stopped = playingAt (1000000, 120.0);
    stopped.setIsPlaying (false);
    EXPECT_FALSE (detector.positionJumped (stopped));

    auto noSamples = playingAt (0, 120.0);
    noSamples.setTimeInSamples (juce::nullopt);
    EXPECT_FALSE (detector.positionJumped (noSamples));

    // Both positions above set 120 bpm, yet the detector is expected to keep zero for sample and
    // tempo, so neither position was taken in.
    EXPECT_EQ (detector.currentSamplePosition, 0);
    EXPECT_EQ (detector.currentTempo, 0.0);
}
