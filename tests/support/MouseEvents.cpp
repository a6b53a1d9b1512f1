/*
 * Builds a MouseEvent by hand for driving a component's mouse handlers without a window.
 */
#include "tests/support/MouseEvents.h"

namespace savu::test
{

juce::MouseEvent makeMouseEvent (juce::Component& component,
                                 juce::Point<float> position,
                                 juce::ModifierKeys modifiers,
                                 int numberOfClicks)
{
    const auto now = juce::Time::getCurrentTime();
    // The component is both target and originator, and the press position and time equal the
    // event's own, so it reads as a click in place; the last argument means no drag.
    return { juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now,
             numberOfClicks, false };
}

} // namespace savu::test
