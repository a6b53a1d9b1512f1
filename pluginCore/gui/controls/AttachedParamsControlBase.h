#pragma once

#include "pluginCore/gui/controls/ParameterTreeListener.h"
#include "pluginCore/gui/controls/ParameterValueHandover.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace ov::pluginCore
{

/** The parameter side of a control that shows several parameters of a tree
    at once (for example a two-thumb slider). It keeps the latest value of
    each parameter and applies it to the control on the message thread
    through setControlValue.

    A change made on the message thread is applied at once, together with
    any values still waiting from other threads. A change made on any other
    thread (the audio thread under automation) only stores the value, without
    a lock or an allocation; the message thread applies it at its next poll,
    a few milliseconds later. Several changes of one ID in between collapse
    into the latest; waiting values are applied in the order of the IDs.

    Only waiting values are applied, never older ones again: a control that
    has just been moved by the user may be ahead of its parameters until its
    own notification writes them, and must not be pulled back.

    Construction and destruction on the message thread.
*/
class AttachedParamsControlBase
{
public:
    /** Listens to every ID that names a parameter of the tree. */
    AttachedParamsControlBase (juce::AudioProcessorValueTreeState& state, const juce::StringArray& parameterIDs);

    /** Stops listening. */
    virtual ~AttachedParamsControlBase();

    /** Stores the value as the ID's latest; on the message thread, applies
        every waiting value at once. Any thread. */
    void parameterChanged (const juce::String& parameterID, float newValue);

protected:
    /** Shows one parameter's value on the control. Message thread. */
    virtual void setControlValue (const juce::String& parameterID, float value) = 0;

    /** True while a newer value of the parameter waits to be applied: the
        control shows an older one and must not write it back. Any thread. */
    bool isValueWaiting (const juce::String& parameterID) const noexcept;

    /** Applies every waiting value now, unless a pass is already running: a
        control that writes back to its parameters while values are applied
        comes back here, and its value is applied at the next poll. */
    void applyWaitingValues();

    juce::AudioProcessorValueTreeState& state;
    const juce::StringArray parameterIDs;

private:
    ParameterValueHandover latestValues;
    bool applying = false;

    /** Listens to the tree for the control, without a virtual call into a
        derived control that may still be being built or destroyed. */
    ParameterTreeListener<AttachedParamsControlBase, &AttachedParamsControlBase::parameterChanged> treeListener { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AttachedParamsControlBase)
};

} // namespace ov::pluginCore
