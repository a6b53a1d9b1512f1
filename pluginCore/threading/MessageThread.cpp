#include "pluginCore/threading/MessageThread.h"

#include <juce_events/juce_events.h>

namespace ov::pluginCore
{

bool isMessageThread() noexcept
{
    // The id is read without JUCE's mutex, as JUCE itself reads it when it
    // checks for a message-manager lock. It is one aligned word, written only
    // when a host makes another thread the message thread: a read racing that
    // write sees the old id or the new one, and a thread that is neither gets
    // false from both.
    const auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->getCurrentMessageThread() == juce::Thread::getCurrentThreadId();
}

} // namespace ov::pluginCore
