/*
 * Answers whether this process owns the window in front. A live ScopedForegroundOverride answers
 * first; otherwise the answer comes from the X server, the Windows foreground window or JUCE's own
 * test, depending on the platform.
 */
#include "pluginCore/gui/platform/ForegroundProcess.h"
#include "pluginCore/gui/platform/ScopedForegroundOverride.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
 #include "pluginCore/gui/platform/X11ForegroundQuery.h"

 #include <unistd.h>
 #include <vector>
#elif JUCE_WINDOWS
 #include <windows.h>
#endif

namespace ov::pluginCore
{

bool isForegroundProcess()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (const auto answer = ScopedForegroundOverride::getAnswer())
        return *answer;

   #if JUCE_LINUX || JUCE_BSD
    // One connection for the life of the module, opened at the first question.
    static const X11ForegroundQuery query;

    // Every JUCE peer's native handle, so that a host window without _NET_WM_PID still counts as
    // ours when it holds one of them.
    std::vector<X11ForegroundQuery::WindowId> ownWindows;

    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (auto* peer = juce::ComponentPeer::getPeer (i))
            ownWindows.push_back (static_cast<X11ForegroundQuery::WindowId> (reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle())));

    return query.isProcessInFront (query.getRootWindow(), static_cast<long> (getpid()), ownWindows);
   #elif JUCE_WINDOWS
    const auto foreground = GetForegroundWindow();

    // No window in front counts as in front, as on X11.
    if (foreground == nullptr)
        return true;

    DWORD processId = 0;
    GetWindowThreadProcessId (foreground, &processId);
    return processId == GetCurrentProcessId();
   #else
    return juce::Process::isForegroundProcess();
   #endif
}

} // namespace ov::pluginCore
