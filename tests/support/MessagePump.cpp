#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

namespace juce
{
// The build leaves JUCE_MODAL_LOOPS_PERMITTED off, as a plug-in should, which
// hides MessageManager::runDispatchLoopUntil; this is the JUCE function that it
// runs, with external linkage in juce_events. With true it dispatches what is
// pending and returns false when nothing was.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace savu::test
{

bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMs)
{
    jassert (juce::MessageManager::getInstance()->isThisTheMessageThread());
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (juce::jmax (0, timeoutMs));

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

void pumpMessagesFor (int milliseconds)
{
    // A thread that a busy machine holds up may find its time over before it
    // has run anything: what was posted before the call still runs. The
    // queue runs in order, so once the marker has run, so has all of that.
    const auto markerRan = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([markerRan] { markerRan->store (true); });

    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (juce::jmax (0, milliseconds));
    pumpMessagesUntil ([&] { return markerRan->load() && juce::Time::getMillisecondCounter() > end; });
}

bool runOneTurn()
{
    return juce::dispatchNextMessageOnSystemQueue (true);
}

} // namespace savu::test
