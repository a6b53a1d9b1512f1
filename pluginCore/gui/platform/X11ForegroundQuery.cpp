#include "pluginCore/gui/platform/X11ForegroundQuery.h"

#if JUCE_LINUX || JUCE_BSD

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>
#include <utility>

namespace ov::pluginCore
{

namespace
{
/** Xlib hands a failed request to one process-wide handler, whose default
    ends the process. A window may disappear between the moment the window
    manager names it and the moment we ask about it, so every request here
    runs with a handler that only takes note. */
class ScopedErrorTrap
{
public:
    explicit ScopedErrorTrap (::Display* displayToWatch) : display (displayToWatch)
    {
        XSync (display, False);
        failed() = false;
        previousHandler = XSetErrorHandler (&ScopedErrorTrap::record);
    }

    ~ScopedErrorTrap()
    {
        XSync (display, False);
        XSetErrorHandler (previousHandler);
    }

    /** True when a request since the last call failed; clears the note. */
    bool takeFailure()
    {
        XSync (display, False);
        return std::exchange (failed(), false);
    }

private:
    static bool& failed() noexcept
    {
        static bool flag = false;
        return flag;
    }

    static int record (::Display*, XErrorEvent*)
    {
        failed() = true;
        return 0;
    }

    ::Display* display;
    XErrorHandler previousHandler = nullptr;
};

/** The first item of a 32-bit property of the given type, if the window has one. */
std::optional<unsigned long> readFirstItem (::Display* display, Window window, Atom property, Atom type)
{
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;

    const auto status = XGetWindowProperty (display, window, property, 0, 1, False, type,
                                            &actualType, &actualFormat, &count, &remaining, &data);

    std::optional<unsigned long> result;

    // Xlib hands out 32-bit items as longs.
    if (status == Success && actualType == type && actualFormat == 32 && count > 0 && data != nullptr)
        result = *reinterpret_cast<const unsigned long*> (data);

    if (data != nullptr)
        XFree (data);

    return result;
}
} // namespace

X11ForegroundQuery::X11ForegroundQuery()
    : display (XOpenDisplay (nullptr))
{
}

X11ForegroundQuery::~X11ForegroundQuery()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

X11ForegroundQuery::WindowId X11ForegroundQuery::getRootWindow() const noexcept
{
    return display != nullptr ? DefaultRootWindow (display) : 0;
}

bool X11ForegroundQuery::isProcessInFront (WindowId root, long processId, const std::vector<WindowId>& ownWindows) const
{
    if (display == nullptr)
        return true;

    const auto activeWindow = findAtom (activeWindowAtom, "_NET_ACTIVE_WINDOW");

    if (activeWindow == None)
        return true;

    ScopedErrorTrap trap (display);
    const auto active = readFirstItem (display, root, activeWindow, XA_WINDOW);

    if (trap.takeFailure() || ! active.has_value() || *active == None)
        return true;

    if (const auto pidProperty = findAtom (pidAtom, "_NET_WM_PID"); pidProperty != None)
    {
        const auto pid = readFirstItem (display, *active, pidProperty, XA_CARDINAL);

        if (trap.takeFailure())
            return false;

        if (pid.has_value())
            return static_cast<long> (*pid) == processId;
    }

    const auto isOwn = isSelfOrAncestorOfAny (*active, ownWindows);
    return ! trap.takeFailure() && isOwn;
}

X11ForegroundQuery::AtomId X11ForegroundQuery::findAtom (AtomId& cached, const char* name) const
{
    // Looked up without creating it: an atom nobody made cannot name a
    // property, but someone may make it later, so a miss is asked again.
    if (cached == None)
        cached = XInternAtom (display, name, True);

    return cached;
}

bool X11ForegroundQuery::isSelfOrAncestorOfAny (WindowId window, const std::vector<WindowId>& ownWindows) const
{
    // X window trees are shallow; the bound only guards against a server
    // that answers nonsense.
    constexpr int maxDepth = 64;

    for (auto own : ownWindows)
    {
        auto current = static_cast<Window> (own);

        for (int depth = 0; depth < maxDepth && current != None; ++depth)
        {
            if (current == window)
                return true;

            Window rootOfTree = None, parent = None;
            Window* children = nullptr;
            unsigned int numChildren = 0;

            const auto ok = XQueryTree (display, current, &rootOfTree, &parent, &children, &numChildren);

            if (children != nullptr)
                XFree (children);

            if (ok == 0)
                break;

            current = parent;
        }
    }

    return false;
}

} // namespace ov::pluginCore

#endif
