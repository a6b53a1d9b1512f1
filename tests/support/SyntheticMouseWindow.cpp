/*
 * Puts a component on the desktop and feeds mouse and wheel events straight to its peer, with a
 * clock that each event moves forward. send and turnWheel use the peer directly, so they need a
 * display.
 */
#include "tests/support/SyntheticMouseWindow.h"

namespace savu::test
{

SyntheticMouseWindow::SyntheticMouseWindow (juce::Component& windowToUse, juce::Point<int> screenPosition)
    : window (windowToUse)
{
    window.setTopLeftPosition (screenPosition);
    window.addToDesktop (0);
    window.setVisible (true);
    peer = window.getPeer();
}

SyntheticMouseWindow::~SyntheticMouseWindow()
{
    if (peer != nullptr)
    {
        // A move to just outside the window's top-left corner makes JUCE send exit events, so no
        // component stays under the pointer.
        send ({ -5.0f, -5.0f }, {});
        window.removeFromDesktop();
    }

    juce::ModifierKeys::currentModifiers = {};
}

void SyntheticMouseWindow::send (juce::Point<float> positionInWindow, juce::ModifierKeys mods, int millisecondsLater)
{
    // As the native event handling does before an event reaches the peer.
    juce::ModifierKeys::currentModifiers = mods;
    time += millisecondsLater;
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, positionInWindow, mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
}

void SyntheticMouseWindow::drag (juce::Point<float> from, juce::Point<float> delta, int steps)
{
    press (from);

    for (int step = 1; step <= steps; ++step)
        send (from + delta * ((float) step / (float) steps), juce::ModifierKeys::leftButtonModifier);

    release (from + delta);
}

void SyntheticMouseWindow::turnWheel (juce::Point<float> positionInWindow, const juce::MouseWheelDetails& wheel)
{
    time += 10;
    peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, positionInWindow, time, wheel);
}

} // namespace savu::test
