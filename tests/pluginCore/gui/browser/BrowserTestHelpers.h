#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace savu::test
{

/** A mouse event as JUCE hands it to the listeners of the component:
    position relative to it, pressed and released at once. */
juce::MouseEvent makeMouseEvent (juce::Component& component,
                                 juce::Point<float> position,
                                 juce::ModifierKeys modifiers,
                                 int numberOfClicks = 1);

/** Lets the thread finish the time slice it may be in (which may post
    messages), then dispatches every message waiting on the message thread. */
void settle (juce::TimeSliceThread& thread);

/** Runs the message loop until the list has finished its scan and its last
    change message was delivered; false when it took too long. */
bool waitUntilLoaded (juce::DirectoryContentsList& list);

} // namespace savu::test
