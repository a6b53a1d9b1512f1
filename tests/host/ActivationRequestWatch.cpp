#include "tests/host/ActivationRequestWatch.h"

#include <X11/Xlib.h>

namespace savu::test
{

ActivationRequestWatch::ActivationRequestWatch (XWindow windowToWatch)
    : display (XOpenDisplay (nullptr)), window (windowToWatch)
{
    if (display == nullptr)
        return;

    // Clients send the request to the root window for whoever listens to the
    // changes of its children.
    activeWindowAtom = XInternAtom (display, "_NET_ACTIVE_WINDOW", False);
    XSelectInput (display, DefaultRootWindow (display), SubstructureNotifyMask);
    XSync (display, False);
}

ActivationRequestWatch::~ActivationRequestWatch()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

int ActivationRequestWatch::takeRequests()
{
    if (display == nullptr)
        return 0;

    // A client that has finished a call with a reply (JUCE syncs after its
    // request) has had its request handled, and the server has queued the
    // event for this connection before the reply to this sync.
    XSync (display, False);
    auto requests = 0;
    XEvent event;

    while (XCheckTypedEvent (display, ClientMessage, &event))
        if (event.xclient.message_type == activeWindowAtom && event.xclient.window == window)
            ++requests;

    return requests;
}

} // namespace savu::test
