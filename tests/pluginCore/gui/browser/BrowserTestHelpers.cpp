#include "tests/pluginCore/gui/browser/BrowserTestHelpers.h"

#include "tests/support/MessagePump.h"

#include <atomic>

namespace juce
{
// JUCE's dispatch of one pending message (see MessagePump.cpp).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace savu::test
{

void settle (juce::TimeSliceThread& thread)
{
    // Clients take their slices one after another: once this one has run,
    // the slice that was running has ended and posted what it had to post.
    struct Marker : public juce::TimeSliceClient
    {
        int useTimeSlice() override
        {
            ran = true;
            return -1;
        }

        std::atomic<bool> ran { false };
    };

    Marker marker;
    thread.addTimeSliceClient (&marker);
    pumpMessagesUntil ([&marker] { return marker.ran.load(); });
    thread.removeTimeSliceClient (&marker);

    const auto deadline = juce::Time::getMillisecondCounter() + 2000;

    while (juce::dispatchNextMessageOnSystemQueue (true) && juce::Time::getMillisecondCounter() < deadline)
    {
    }
}

bool waitUntilLoaded (juce::DirectoryContentsList& list)
{
    if (! pumpMessagesUntil ([&list] { return ! list.isStillLoading(); }))
        return false;

    // The scan posts its last change message just after it stops loading.
    settle (list.getTimeSliceThread());
    return true;
}

} // namespace savu::test
