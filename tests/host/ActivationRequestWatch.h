#pragma once

#include "tests/host/EditorHostSupport.h"

namespace savu::test
{

/** Listens, on a connection of its own, for the requests to activate a
    window that clients send to the root window (_NET_ACTIVE_WINDOW) for the
    window manager. JUCE sends one for its window as soon as it handles a
    press of a mouse button there (it brings the window to the front), so a
    request tells that a press was handled. Under the tests' bare Xvfb no
    window manager answers them: they change nothing on the screen. */
class ActivationRequestWatch
{
public:
    explicit ActivationRequestWatch (XWindow windowToWatch);
    ~ActivationRequestWatch();

    bool isOpen() const noexcept { return display != nullptr; }

    /** How many requests to activate the window reached the server since the
        watch began or this was last called, counting all that its clients'
        finished calls sent. */
    int takeRequests();

private:
    Display* display = nullptr;
    XWindow window;
    unsigned long activeWindowAtom = 0;

    JUCE_DECLARE_NON_COPYABLE (ActivationRequestWatch)
};

} // namespace savu::test
