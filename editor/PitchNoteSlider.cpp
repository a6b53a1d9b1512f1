#include "editor/PitchNoteSlider.h"

#include "pluginCore/gui/controls/ParameterValueHandover.h"
#include "processor/PitchIntervals.h"

PitchNoteSlider::PitchNoteSlider (ov::pluginCore::PluginProcessor& owner, const juce::String& parameterID,
                                  const juce::String& caption)
    : ov::pluginCore::PluginSliderControl (owner, parameterID, juce::Slider::RotaryVerticalDrag, caption)
{
    updateMenu();

    // A click on the value must reach the menu, not open a text editor.
    getSlider().setTextBoxIsEditable (false);

    // Host automation moves the knob through its attachment; the menu's tick
    // follows through the base's handover.
    followChangesFromOtherThreads();
}

PitchNoteSlider::~PitchNoteSlider()
{
    // Before the menu goes: a change on another thread must find nobody here.
    stopFollowingParameters();
}

juce::StringArray PitchNoteSlider::getIntervalMenuNames()
{
    return getPitchIntervalLongNames();
}

void PitchNoteSlider::showParameterValue (int parameterIndex, float value)
{
    ov::pluginCore::PluginSliderControl::showParameterValue (parameterIndex, value);
    updateMenu();
}

int PitchNoteSlider::getCurrentInterval()
{
    // The parameter, not the slider: the slider's attachment may not have
    // caught up with a change from another thread yet.
    if (const auto* parameter = getParameters()[0])
        return (int) parameter->convertFrom0to1 (parameter->getValue());

    return (int) getSlider().getValue();
}

void PitchNoteSlider::updateMenu()
{
    menu.clear();

    const auto current = getCurrentInterval();
    const auto names = getIntervalMenuNames();

    for (int index = names.size(); --index >= 0;)
    {
        menu.addItem (juce::PopupMenu::Item (names[index])
                          .setTicked (index == current)
                          .setAction ([safeThis = juce::Component::SafePointer<PitchNoteSlider> (this), index]
                                      {
                                          if (safeThis != nullptr)
                                              safeThis->chooseInterval (index);
                                      }));
    }
}

void PitchNoteSlider::chooseInterval (int index)
{
    // One gesture around the change, as for a typed value: hosts record it as
    // automation and the undo history gets one step for it.
    auto& knob = getSlider();
    const juce::Slider::ScopedDragNotification gesture (knob);
    knob.setValue (index, juce::sendNotificationSync);
}
