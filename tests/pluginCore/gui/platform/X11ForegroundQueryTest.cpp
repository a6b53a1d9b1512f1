/*
 * Checks the X11 test of whether this process owns the active window, against a fake window
 * manager on a real X server. FakeWindowManager opens its own display connection and makes a child
 * of the real root to play the root. It writes _NET_ACTIVE_WINDOW on that child and _NET_WM_PID on
 * test windows. Each test then asks X11ForegroundQuery, given that fake root, this process's pid
 * and a list of its own windows, whether the process is in front. The fixture skips when either
 * side has no display, and the last test asks isForegroundProcess directly on a server with no
 * window manager.
 */
#include "pluginCore/gui/platform/ForegroundProcess.h"
#include "pluginCore/gui/platform/X11ForegroundQuery.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

using ov::pluginCore::X11ForegroundQuery;

namespace
{
/** Plays the window manager on a window of its own that stands in for the
    root window, so that tests running beside this one on the same X server
    never see its _NET_ACTIVE_WINDOW. */
class FakeWindowManager
{
public:
    // With no display every other member stays None, and the fixture skips before any of them is
    // used.
    FakeWindowManager()
        : display (XOpenDisplay (nullptr))
    {
        if (display == nullptr)
            return;

        activeWindowAtom = XInternAtom (display, "_NET_ACTIVE_WINDOW", False);
        pidAtom = XInternAtom (display, "_NET_WM_PID", False);
        // The query is handed this 10 x 10 child as its root, so what is announced here never
        // reaches anything that reads the real root.
        root = createWindow (DefaultRootWindow (display));
    }

    ~FakeWindowManager()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool isConnected() const noexcept { return display != nullptr; }

    Window createWindow (Window parent)
    {
        const auto window = XCreateSimpleWindow (display, parent, 0, 0, 10, 10, 0, 0, 0);
        // XSync after each change makes the server apply it before the query reads it.
        XSync (display, False);
        return window;
    }

    void setPid (Window window, long pid)
    {
        // Xlib takes format-32 property data as long-sized items, so the pid is widened to
        // unsigned long; the one item replaces any earlier pid.
        const auto value = static_cast<unsigned long> (pid);
        XChangeProperty (display, window, pidAtom, XA_CARDINAL, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (&value), 1);
        XSync (display, False);
    }

    void announceActive (Window window)
    {
        // Passing None writes the id 0 rather than deleting the property; announceNothing is the
        // deleting case.
        XChangeProperty (display, root, activeWindowAtom, XA_WINDOW, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (&window), 1);
        XSync (display, False);
    }

    void announceNothing()
    {
        XDeleteProperty (display, root, activeWindowAtom);
        XSync (display, False);
    }

    void destroy (Window window)
    {
        XDestroyWindow (display, window);
        XSync (display, False);
    }

    Display* display = nullptr;
    Atom activeWindowAtom = None, pidAtom = None;
    Window root = None;
};

class X11ForegroundQueryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! windowManager.isConnected() || ! query.isConnected())
            GTEST_SKIP() << "no X display";
    }

    // With the default empty list, only the active window's _NET_WM_PID can decide.
    bool inFront (const std::vector<X11ForegroundQuery::WindowId>& ownWindows = {}) const
    {
        return query.isProcessInFront (windowManager.root, ownPid, ownWindows);
    }

    const long ownPid = static_cast<long> (getpid());
    FakeWindowManager windowManager;
    X11ForegroundQuery query;
};
} // namespace

TEST_F (X11ForegroundQueryTest, TheActiveWindowsProcessIdDecides)
{
    auto& wm = windowManager;
    const auto window = wm.createWindow (DefaultRootWindow (wm.display));
    wm.announceActive (window);

    // A pid equal to getpid() puts the process in front; one more than it does not.
    wm.setPid (window, ownPid);
    EXPECT_TRUE (inFront());

    wm.setPid (window, ownPid + 1);
    EXPECT_FALSE (inFront());

    // Its own windows do not outvote what the window says about itself.
    EXPECT_FALSE (inFront ({ window }));
}

TEST_F (X11ForegroundQueryTest, WithoutAnnouncedActiveWindowTheProcessCountsAsInFront)
{
    auto& wm = windowManager;
    // A fresh fake root with nothing announced counts as in front.
    EXPECT_TRUE (inFront());

    const auto foreign = wm.createWindow (DefaultRootWindow (wm.display));
    wm.setPid (foreign, ownPid + 1);
    wm.announceActive (foreign);
    ASSERT_FALSE (inFront());

    // An announced id of 0 is treated like no announcement.
    wm.announceActive (None);
    EXPECT_TRUE (inFront());

    wm.announceActive (foreign);
    wm.announceNothing();
    EXPECT_TRUE (inFront());
}

TEST_F (X11ForegroundQueryTest, AWindowWithoutProcessIdIsInFrontOnlyWhenItHoldsOneOfTheProcesssWindows)
{
    auto& wm = windowManager;
    const auto hostWindow = wm.createWindow (DefaultRootWindow (wm.display));
    const auto middle = wm.createWindow (hostWindow);
    const auto pluginWindow = wm.createWindow (middle);
    const auto stranger = wm.createWindow (DefaultRootWindow (wm.display));

    // None of these windows has a _NET_WM_PID, so only the tree decides: the active window must be
    // one of the own windows or an ancestor of one. pluginWindow sits two levels below hostWindow,
    // through middle, while an own window above the active one does not count.
    struct Case { Window active; std::vector<X11ForegroundQuery::WindowId> own; bool expected; const char* what; };

    for (const auto& c : { Case { hostWindow, {}, false, "no windows of its own" },
                           Case { hostWindow, { stranger }, false, "an unrelated window" },
                           Case { hostWindow, { hostWindow }, true, "the window itself" },
                           Case { hostWindow, { stranger, pluginWindow }, true, "a window two levels down" },
                           Case { pluginWindow, { hostWindow }, false, "a window above it" } })
    {
        wm.announceActive (c.active);
        EXPECT_EQ (inFront (c.own), c.expected) << c.what;
    }
}

TEST_F (X11ForegroundQueryTest, AVanishedActiveWindowIsNotInFrontAndDoesNotEndTheProcess)
{
    auto& wm = windowManager;
    const auto window = wm.createWindow (DefaultRootWindow (wm.display));
    wm.announceActive (window);
    // Reading a destroyed window raises an X error, which Xlib's default handler answers by ending
    // the process; the query must survive it.
    wm.destroy (window);

    EXPECT_FALSE (inFront());
    EXPECT_FALSE (inFront ({ window }));

    // The trap is gone afterwards and the query keeps working.
    wm.announceNothing();
    EXPECT_TRUE (inFront());
}

TEST_F (X11ForegroundQueryTest, JuceWindowsCarryThisProcesssId)
{
    juce::Component component;
    component.setSize (100, 50);
    component.addToDesktop (0);
    ASSERT_NE (component.getPeer(), nullptr);

    // On X11 the peer's native handle is the X Window id, passed through a pointer-sized integer.
    const auto window = static_cast<Window> (reinterpret_cast<juce::pointer_sized_uint> (component.getPeer()->getNativeHandle()));
    windowManager.announceActive (window);

    // Found through its _NET_WM_PID, not through the list of own windows.
    EXPECT_TRUE (inFront());

    // This overwrites the pid JUCE set, and listing the window as the process's own does not
    // outweigh it.
    windowManager.setPid (window, ownPid + 1);
    EXPECT_FALSE (inFront ({ window }));
    component.removeFromDesktop();
}

TEST_F (X11ForegroundQueryTest, TheProcessIsInFrontOnAServerWithoutWindowManager)
{
    // With only-if-exists True no atom is created; None means no client has interned the name.
    const auto activeWindowAtom = XInternAtom (windowManager.display, "_NET_ACTIVE_WINDOW", True);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;

    // This reads the real root: any announced window means a window manager runs, so the
    // no-manager case cannot be shown.
    if (activeWindowAtom != None
        && XGetWindowProperty (windowManager.display, DefaultRootWindow (windowManager.display), activeWindowAtom,
                               0, 1, False, XA_WINDOW, &type, &format, &count, &remaining, &data) == Success
        && count > 0)
    {
        XFree (data);
        GTEST_SKIP() << "a window manager runs on this display";
    }

    // A buffer returned with no matching item still has to be freed.
    if (data != nullptr)
        XFree (data);

    // JUCE's own answer starts out false here, which is why it is not used.
    EXPECT_TRUE (ov::pluginCore::isForegroundProcess());
}
