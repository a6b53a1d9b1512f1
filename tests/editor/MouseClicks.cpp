/*
 * Feeds synthetic mouse events straight into the window peer of a component on the desktop,
 * converting each point into the coordinates of the peer's top-level component. Each helper is a
 * sequence of send calls. A move is one event with no buttons. A click is a move, a press with the
 * buttons held, and a release sent as another buttonless event. A drag adds four in-between
 * positions with the left button held. Every call shares one static clock.
 */
#include "tests/editor/MouseClicks.h"

namespace savu::test
{
namespace
{
void send (juce::Component& onDesktop, juce::Point<int> localPoint, juce::ModifierKeys buttons)
{
    auto* peer = onDesktop.getPeer();
    jassert (peer != nullptr);

    // Without this return, a component with no peer would be dereferenced once assertions are
    // compiled out.
    if (peer == nullptr)
        return;

    // Each event a little later than the last: JUCE treats two presses at
    // the same time and place as one double click.
    static juce::int64 time = juce::Time::currentTimeMillis();
    time += 400;

    // handleMouseEvent takes positions relative to the peer's own component, not to onDesktop.
    const auto inPeer = peer->getComponent().getLocalPoint (&onDesktop, localPoint).toFloat();
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, buttons,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
}
} // namespace

void moveMouseTo (juce::Component& onDesktop, juce::Point<int> localPoint)
{
    send (onDesktop, localPoint, {});
}

void clickAt (juce::Component& onDesktop, juce::Point<int> localPoint, juce::ModifierKeys buttons)
{
    send (onDesktop, localPoint, {});
    send (onDesktop, localPoint, buttons);
    send (onDesktop, localPoint, {});
}

void dragFrom (juce::Component& onDesktop, juce::Point<int> localPoint, juce::Point<int> offset)
{
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    send (onDesktop, localPoint, {});
    send (onDesktop, localPoint, left);

    // Four evenly spaced steps: with offset (0, 40) the held button passes through (0, 10), (0,
    // 20), (0, 30) and (0, 40) from the start.
    for (int step = 1; step <= 4; ++step)
        send (onDesktop, localPoint + offset * step / 4, left);

    send (onDesktop, localPoint + offset, {});
}

} // namespace savu::test
