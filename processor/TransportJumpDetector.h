#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Tells when the host's play position jumped, so that the reverb tail of the
    old position does not ring on at the new one.

    A jump is a move of more than two of the largest blocks seen, forwards, or
    backwards while the host is not looping (a loop restart is musical and
    keeps its tail). Ableton Live also reports tempo changes as position
    moves, so there a jump counts only while the tempo holds still.
    Audio thread only.
*/
struct TransportJumpDetector
{
    /** hostIsAbletonLive: juce::PluginHostType().isAbletonLive() of the host. */
    explicit TransportJumpDetector (bool hostIsAbletonLive) noexcept : isAbletonLive (hostIsAbletonLive) {}

    /** Takes a block's size into the largest block size seen. */
    void noteBlockSize (int numSamples) noexcept { largestBlockSize = juce::jmax (largestBlockSize, numSamples); }

    /** Follows the host position of one block; true when the wet path should
        be reset. A host that is stopped or gives no sample position changes
        nothing. */
    bool positionJumped (const juce::AudioPlayHead::PositionInfo& position) noexcept;

    bool isAbletonLive;
    juce::int64 previousSamplePosition = 0;
    juce::int64 currentSamplePosition = 0;
    double currentTempo = 0.0;
    double previousTempo = 0.0;
    int largestBlockSize = 0;
};
