#pragma once

#include <juce_core/juce_core.h>

#include <vector>

#if JUCE_LINUX || JUCE_BSD

struct _XDisplay;

namespace ov::pluginCore
{

/** Asks an X server whether the window in front belongs to a given process.

    The window manager names the window in front in the root window's
    _NET_ACTIVE_WINDOW property, and well-behaved clients (JUCE among them)
    put their process id into each top-level window's _NET_WM_PID. Windows of
    a plug-in live inside the host's windows, which belong to the same
    process; a host that sets no _NET_WM_PID is recognised only through the
    windows this process created itself.

    The query has its own connection to the X server, so it neither depends on
    nor disturbs JUCE's. Message thread (the error trap it sets up while it
    asks is process-wide).
*/
class X11ForegroundQuery
{
public:
    /** An X window id (an XID). */
    using WindowId = unsigned long;

    /** Connects to the display that DISPLAY names; isConnected() tells whether that worked. */
    X11ForegroundQuery();
    ~X11ForegroundQuery();

    bool isConnected() const noexcept { return display != nullptr; }

    /** The default screen's root window; 0 without a connection. */
    WindowId getRootWindow() const noexcept;

    /** True when the window that _NET_ACTIVE_WINDOW of root names carries
        processId in its _NET_WM_PID. When it carries no _NET_WM_PID, true
        only when it is one of ownWindows or an ancestor of one (a host
        window holding this process's window).

        Counts as in front (true) when there is no connection, when the root
        publishes no _NET_ACTIVE_WINDOW (no window manager, or one that does
        not say) and when it names no window. False when the named window no
        longer exists. */
    bool isProcessInFront (WindowId root, long processId, const std::vector<WindowId>& ownWindows) const;

private:
    using AtomId = unsigned long;

    /** The atom of that name if it exists yet, else 0; a found atom is kept
        in cached, as an atom never changes for a connection. */
    AtomId findAtom (AtomId& cached, const char* name) const;

    bool isSelfOrAncestorOfAny (WindowId window, const std::vector<WindowId>& ownWindows) const;

    _XDisplay* display = nullptr;

    // Asked for on every poll; each look-up is a round trip to the server.
    mutable AtomId activeWindowAtom = 0;
    mutable AtomId pidAtom = 0;

    JUCE_DECLARE_NON_COPYABLE (X11ForegroundQuery)
};

} // namespace ov::pluginCore

#endif
