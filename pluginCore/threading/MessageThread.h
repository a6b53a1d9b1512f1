#pragma once

namespace ov::pluginCore
{

/** True when the calling thread is JUCE's message thread; false when there
    is no message manager.

    Safe on the audio thread: it takes no lock and allocates nothing. JUCE's
    own MessageManager::existsAndIsCurrentThread takes the mutex that guards
    the message thread's id, so a parameter callback on the audio thread
    could wait there for the message thread.

    The message thread is looked up at every call, never remembered: a host
    may move it to another thread after the plug-in was built (JUCE does so
    under Linux VST3 when the editor's view attaches).
*/
bool isMessageThread() noexcept;

} // namespace ov::pluginCore
