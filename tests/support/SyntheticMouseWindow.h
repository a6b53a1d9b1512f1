#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace savu::test
{

/** Puts a component on the test display as a window of its own and moves a
    pointer over it by synthetic events from the main mouse source, delivered
    through its peer as JUCE delivers real ones: hit testing, enter and exit,
    drags and clicks all take JUCE's own path. Moving the display's one real
    pointer instead would reach the windows of other tests on the same
    display. Needs a display (see TestDisplay.h); the peer is null without. */
class SyntheticMouseWindow
{
public:
    /** Opens the window at the given screen position (far from the screen's
        centre, where Xvfb keeps the real pointer). */
    explicit SyntheticMouseWindow (juce::Component& windowToUse, juce::Point<int> screenPosition = { 20, 20 });

    /** Takes the pointer out of the window, so that no component keeps it,
        closes the window and lets go of the modifier keys. */
    ~SyntheticMouseWindow();

    juce::ComponentPeer* getPeer() const noexcept { return peer; }

    /** Moves the pointer to a position in the window, with these modifiers
        (buttons held make it a drag), some milliseconds after the last event. */
    void send (juce::Point<float> positionInWindow, juce::ModifierKeys mods, int millisecondsLater = 10);

    void moveTo (juce::Point<float> position) { send (position, {}); }

    void press (juce::Point<float> position, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        send (position, mods);
    }

    void release (juce::Point<float> position) { send (position, {}); }

    void click (juce::Point<float> position, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        press (position, mods);
        release (position);
    }

    /** A press, a move by delta in steps, and a release there. */
    void drag (juce::Point<float> from, juce::Point<float> delta, int steps = 6);

    /** A turn of the mouse wheel at a position in the window. */
    void turnWheel (juce::Point<float> positionInWindow, const juce::MouseWheelDetails& wheel);

private:
    juce::Component& window;
    juce::ComponentPeer* peer = nullptr;
    juce::int64 time = juce::Time::currentTimeMillis();

    JUCE_DECLARE_NON_COPYABLE (SyntheticMouseWindow)
};

} // namespace savu::test
