#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

/** True when the component is shown at an even scale above 1 (200 %, 400 %
    ...): its own scale through its parents' transforms times the scale of
    the display it lies on. False when it lies on no display. Message thread. */
bool isEvenScaleFactor (const juce::Component& component);

/** True when both the control and the alt keys are held. */
bool isCtrlAltDown (const juce::ModifierKeys& modifiers) noexcept;

/** True when both the control and the alt keys were held for the event. */
bool isCtrlAltDown (const juce::MouseEvent& event) noexcept;

} // namespace ov::pluginCore
