#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace savu::test
{

/** Presses and releases a mouse button at a point of a component that is on
    the desktop, through its window peer, as the windowing system would: JUCE
    finds the component under the point and delivers the events to it and
    its mouse listeners. Message thread. */
void clickAt (juce::Component& onDesktop, juce::Point<int> localPoint,
              juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);

/** Moves the mouse to a point of a component on the desktop, with no button down. */
void moveMouseTo (juce::Component& onDesktop, juce::Point<int> localPoint);

/** A press, a drag by the offset and a release, starting at a point. */
void dragFrom (juce::Component& onDesktop, juce::Point<int> localPoint, juce::Point<int> offset);

} // namespace savu::test
