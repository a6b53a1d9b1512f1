#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace savu::test
{

/** Lets the thread finish the time slice it may be in (which may post
    messages), then dispatches every message waiting on the message thread. */
void settle (juce::TimeSliceThread& thread);

/** Runs the message loop until the list has finished its scan and its last
    change message was delivered; false when it took too long. */
bool waitUntilLoaded (juce::DirectoryContentsList& list);

} // namespace savu::test
