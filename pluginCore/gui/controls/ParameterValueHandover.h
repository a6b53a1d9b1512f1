#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace ov::pluginCore
{

/** Hands the latest value of each of a fixed list of parameters from
    whatever thread changed it (the audio thread under automation) to the
    message thread.

    Each ID has one slot: its latest value and whether that value is still
    waiting to be picked up. Storing takes no lock and allocates nothing, so
    it is safe inside a parameter callback on the audio thread. The message
    thread picks the values up by polling while polling is on: JUCE's
    asynchronous updater would post a message, which takes the message
    queue's lock on Linux. Values that arrive in a burst collapse into the
    latest one per ID.
*/
class ParameterValueHandover : private juce::Timer
{
public:
    /** The slots for these IDs, in this order, all empty. onValuesWaiting
        runs on the message thread at a poll that finds any value waiting. */
    ParameterValueHandover (const juce::StringArray& parameterIDs, std::function<void()> onValuesWaiting);
    ~ParameterValueHandover() override;

    /** How often the message thread looks for waiting values while polling:
        a value from another thread shows within this time. */
    static constexpr int pollIntervalMs = 20;

    /** Polls every pollIntervalMs while on. Message thread. */
    void startPolling();
    void stopPolling();

    /** Stores the value as its ID's latest and marks it waiting; false for an
        ID without a slot. Any thread: lock-free and allocation-free. */
    bool store (const juce::String& parameterID, float value) noexcept;

    /** Stores the value as store does; on the message thread, also hands
        every waiting value over at once (onValuesWaiting) instead of at the
        next poll. Any thread; off the message thread it is store alone, and
        telling the threads apart takes no lock either. */
    void storeAndHandOver (const juce::String& parameterID, float value);

    int getNumSlots() const noexcept { return numSlots; }

    /** Clears slot i's waiting mark; true when it was set. Message thread. */
    bool takeWaiting (int slot) noexcept;

    /** Whether slot i's value is still waiting to be picked up. Any thread. */
    bool isWaiting (int slot) const noexcept;

    /** Slot i's latest value; 0 before the first. */
    float getLatest (int slot) const noexcept;

private:
    void timerCallback() override;

    struct Slot
    {
        std::atomic<float> value { 0.0f };
        std::atomic<bool> waiting { false };
    };

    const juce::StringArray ids;
    const int numSlots;
    std::unique_ptr<Slot[]> slots;
    std::atomic<bool> anyWaiting { false };
    std::function<void()> onValuesWaiting;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterValueHandover)
};

} // namespace ov::pluginCore
