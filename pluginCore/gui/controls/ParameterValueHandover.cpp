/*
 * Lets any thread record the latest value of each listed parameter in that parameter's slot, and
 * lets the message thread collect it. Collection happens at once when the store is made on the
 * message thread, or otherwise at the next timer poll. store writes the value, then the slot's
 * flag, then the shared anyWaiting flag. The callback is expected to walk the slots with
 * takeWaiting and getLatest, and polling has to be started explicitly.
 */
#include "pluginCore/gui/controls/ParameterValueHandover.h"

#include "pluginCore/threading/MessageThread.h"

namespace ov::pluginCore
{

ParameterValueHandover::ParameterValueHandover (const juce::StringArray& parameterIDs,
                                                std::function<void()> callback)
    : ids (parameterIDs),
      numSlots (parameterIDs.size()),
      slots (std::make_unique<Slot[]> ((size_t) parameterIDs.size())),
      onValuesWaiting (std::move (callback))
{
    // Fails the build where either atomic would need a lock, which store must never take.
    static_assert (std::atomic<float>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);
}

ParameterValueHandover::~ParameterValueHandover()
{
    // Stops the timer here, while the slots and the callback still exist; the Timer base would
    // only stop it after they are destroyed.
    stopTimer();
}

void ParameterValueHandover::startPolling()
{
    startTimer (pollIntervalMs);
}

void ParameterValueHandover::stopPolling()
{
    stopTimer();
}

bool ParameterValueHandover::store (const juce::String& parameterID, float value) noexcept
{
    // Comparing juce::Strings neither allocates nor locks.
    const auto index = ids.indexOf (parameterID);

    if (index < 0)
        return false;

    auto& slot = slots[(size_t) index];
    // The value is written before the release store of its flag, so a reader that sees the flag
    // through an acquire load also sees this value.
    slot.value.store (value, std::memory_order_relaxed);
    slot.waiting.store (true, std::memory_order_release);
    anyWaiting.store (true, std::memory_order_release);
    return true;
}

void ParameterValueHandover::storeAndHandOver (const juce::String& parameterID, float value)
{
    // Off the message thread the callback is left to the next poll.
    if (store (parameterID, value) && onValuesWaiting != nullptr && isMessageThread())
        onValuesWaiting();
}

bool ParameterValueHandover::takeWaiting (int slot) noexcept
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return false;

    // Clearing and reporting in one exchange means a flag raised meanwhile is either taken now or
    // stays set for the next call.
    return slots[(size_t) slot].waiting.exchange (false, std::memory_order_acquire);
}

bool ParameterValueHandover::isWaiting (int slot) const noexcept
{
    return juce::isPositiveAndBelow (slot, numSlots)
        && slots[(size_t) slot].waiting.load (std::memory_order_acquire);
}

float ParameterValueHandover::getLatest (int slot) const noexcept
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return 0.0f;

    return slots[(size_t) slot].value.load (std::memory_order_acquire);
}

void ParameterValueHandover::timerCallback()
{
    // A value stored after this exchange raises the flag again and is picked
    // up at the next poll.
    if (anyWaiting.exchange (false, std::memory_order_acq_rel) && onValuesWaiting != nullptr)
        onValuesWaiting();
}

} // namespace ov::pluginCore
