#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace savu::test
{

/** A mouse event from the main mouse source as JUCE hands it to the
    listeners of the component: the position relative to it, pressed and
    released at once, at the default pressure and without tilt. For calling
    a component's mouse handlers directly, without a window. */
juce::MouseEvent makeMouseEvent (juce::Component& component,
                                 juce::Point<float> position = {},
                                 juce::ModifierKeys modifiers = {},
                                 int numberOfClicks = 1);

} // namespace savu::test
