#include "processor/TransportJumpDetector.h"

namespace
{
bool isAbletonLive (juce::PluginHostType::HostType type) noexcept
{
    return type == juce::PluginHostType::AbletonLive6 || type == juce::PluginHostType::AbletonLive7
        || type == juce::PluginHostType::AbletonLive8 || type == juce::PluginHostType::AbletonLive9
        || type == juce::PluginHostType::AbletonLive10 || type == juce::PluginHostType::AbletonLive11
        || type == juce::PluginHostType::AbletonLiveGeneric;
}
} // namespace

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

    const auto jump = currentSamplePosition - previousSamplePosition;
    const auto limit = (juce::int64) (2 * largestBlockSize);
    const auto jumped = jump > limit || (jump < -limit && ! position.getIsLooping());

    if (! jumped)
        return false;

    return ! isAbletonLive (hostType) || currentTempo == previousTempo; // exactly: any change is a tempo move
}
