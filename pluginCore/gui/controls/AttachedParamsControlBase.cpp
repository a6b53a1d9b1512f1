/*
 * Connects a control to several tree parameters: tree callbacks from any thread store values in a
 * ParameterValueHandover, and its polling callback on the message thread passes each waiting value
 * to setControlValue.
 */
#include "pluginCore/gui/controls/AttachedParamsControlBase.h"

namespace ov::pluginCore
{

// Slot i of latestValues belongs to parameterIDs[i]; applyWaitingValues pairs each waiting value
// with its ID by that index.
AttachedParamsControlBase::AttachedParamsControlBase (juce::AudioProcessorValueTreeState& stateToUse,
                                                      const juce::StringArray& ids)
    : state (stateToUse),
      parameterIDs (ids),
      latestValues (ids, [this] { applyWaitingValues(); })
{
    // IDs that name no parameter of the tree get no listener.
    for (const auto& id : parameterIDs)
        if (state.getParameter (id) != nullptr)
            state.addParameterListener (id, &treeListener);

    latestValues.startPolling();
}

AttachedParamsControlBase::~AttachedParamsControlBase()
{
    latestValues.stopPolling();

    // Removing takes the tree's listener lock, so no callback is still
    // running into this object once this loop is done.
    for (const auto& id : parameterIDs)
        state.removeParameterListener (id, &treeListener);
}

void AttachedParamsControlBase::parameterChanged (const juce::String& parameterID, float newValue)
{
    latestValues.storeAndHandOver (parameterID, newValue);
}

void AttachedParamsControlBase::applyWaitingValues()
{
    if (applying)
        return;

    const juce::ScopedValueSetter<bool> applyingNow (applying, true);

    // Waiting values go out in the order of parameterIDs, one setControlValue call per waiting
    // slot.
    for (int i = 0; i < latestValues.getNumSlots(); ++i)
        if (latestValues.takeWaiting (i))
            setControlValue (parameterIDs[i], latestValues.getLatest (i));
}

bool AttachedParamsControlBase::isValueWaiting (const juce::String& parameterID) const noexcept
{
    return latestValues.isWaiting (parameterIDs.indexOf (parameterID));
}

} // namespace ov::pluginCore
