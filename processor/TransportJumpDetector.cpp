/*
 * Keeps the last two sample positions and tempos of playing blocks, and flags a jump between them.
 */
#include "processor/TransportJumpDetector.h"

bool TransportJumpDetector::positionJumped (const juce::AudioPlayHead::PositionInfo& position) noexcept
{
    const auto samplePosition = position.getTimeInSamples();

    if (! position.getIsPlaying() || ! samplePosition.hasValue())
        return false;

    previousSamplePosition = currentSamplePosition;
    currentSamplePosition = *samplePosition;

    if (const auto bpm = position.getBpm())
    {
        previousTempo = currentTempo;
        currentTempo = *bpm;
    }

    // With 512 as the largest block, limit is 1024: a move of 1025 forward jumps, and a move of
    // -2000 jumps only while not looping.
    const auto jump = currentSamplePosition - previousSamplePosition;
    const auto limit = (juce::int64) (2 * largestBlockSize);
    const auto jumped = jump > limit || (jump < -limit && ! position.getIsLooping());

    if (! jumped)
        return false;

    return ! isAbletonLive || currentTempo == previousTempo; // exactly: any change is a tempo move
}
