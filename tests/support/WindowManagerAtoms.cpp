/*
 * Interns a fixed list of window-manager atom names on a private X connection and syncs, so they
 * exist on the server before JUCE opens any window.
 */
#include "tests/support/WindowManagerAtoms.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace savu::test
{
void ensureWindowManagerAtoms()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return;

    // Deliberately never closed: see the header.
    static Display* const display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    static const char* const names[] = {
        "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
        "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
        "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
        "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
        "_WIN_HINTS", "KWM_WIN_DECORATION", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE"
    };

    for (const auto* name : names)
        XInternAtom (display, name, False);

    // Waits until the server has handled every request, so the atoms exist by the time this
    // returns.
    XSync (display, False);
}
} // namespace savu::test
