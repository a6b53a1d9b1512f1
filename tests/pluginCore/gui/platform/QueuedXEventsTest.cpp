// A click that a call waiting for the X server read into Xlib's queue, before
// JUCE's reader of the connection saw it, is handled in the host's next turn of
// the plug-in's event loop: the connection itself is quiet by then, so nothing
// else would read it until the server sends something more.

// GoogleTest first: the X headers define names such as None and Bool.
#include <gtest/gtest.h>

// JUCE's connection to the X server (XWindowSystem) is declared with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "pluginCore/gui/platform/PluginMoveDetector.h"

#include "tests/support/MessagePump.h"
#include "tests/support/TestDisplay.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <X11/extensions/XTest.h>

#include <poll.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace
{
/** How a host runs a plug-in's event loop on Linux, one turn of it. */
enum class HostLoop
{
    // VST3: the host polls the descriptors that the plug-in registered with
    // its run loop, and the wrapper's onFDIsSet runs the callback of each
    // readable one.
    vst3RunLoopTurn,
    // VST2: effEditIdle has JUCE run its loop until nothing is pending.
    vst2EditIdle
};

/** What waits for the X server's reply on JUCE's connection after the press
    has arrived, outside JUCE's reading of events. */
enum class RoundTrip
{
    windowWatcherLook,    // the editor's window watcher asks where its window is on the screen
    focusQuestion,        // JUCE asks the server which window has the keyboard focus
    syncUnderJucesLock    // XSync, with the lock that JUCE's own calls hold
};

std::string nameOf (HostLoop loop)
{
    return loop == HostLoop::vst3RunLoopTurn ? "Vst3RunLoopTurn" : "Vst2EditIdle";
}

std::string nameOf (RoundTrip roundTrip)
{
    switch (roundTrip)
    {
        case RoundTrip::windowWatcherLook: return "WindowWatcherLook";
        case RoundTrip::focusQuestion: return "FocusQuestion";
        case RoundTrip::syncUnderJucesLock: return "SyncUnderJucesLock";
    }

    return {};
}

// How GoogleTest shows the cases' parameters.
void PrintTo (HostLoop loop, std::ostream* stream) { *stream << nameOf (loop); }
void PrintTo (RoundTrip roundTrip, std::ostream* stream) { *stream << nameOf (roundTrip); }

void runHostTurn (HostLoop loop)
{
    if (loop == HostLoop::vst2EditIdle)
    {
        // As JUCE's HostDrivenEventLoop does, bounded in case timers keep it busy.
        for (int i = 0; i < 1000 && savu::test::runOneTurn(); ++i)
        {
        }

        return;
    }

    std::vector<pollfd> descriptors;

    for (auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        descriptors.push_back ({ fd, POLLIN, 0 });

    if (poll (descriptors.data(), (nfds_t) descriptors.size(), 0) <= 0)
        return;

    for (const auto& descriptor : descriptors)
        if (descriptor.revents != 0)
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (descriptor.fd);
}

bool isReadable (int fd)
{
    pollfd descriptor { fd, POLLIN, 0 };
    return poll (&descriptor, 1, 0) > 0;
}

/** An editor's stand-in: counts the presses and releases that reach it. */
struct PressCounter final : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
    void mouseUp (const juce::MouseEvent&) override { ++releases; }

    int presses = 0;
    int releases = 0;
};

/** Counts the runs of the connection's reader that the message queue
    makes: each asks the display for its connection's descriptor, which JUCE
    asks for otherwise only when it opens or closes the connection. */
class ReaderRunCounter
{
public:
    ReaderRunCounter() : symbols (*juce::X11Symbols::getInstance()), original (symbols.xConnectionNumber)
    {
        runs = 0;
        forwardTo = original;
        symbols.xConnectionNumber = [] (::Display* display)
        {
            ++runs;
            return forwardTo (display);
        };
    }

    ~ReaderRunCounter() { symbols.xConnectionNumber = original; }

    static int getRuns() noexcept { return runs; }

private:
    static inline int runs = 0;
    static inline juce::X11Symbols::XConnectionNumber forwardTo = nullptr;

    juce::X11Symbols& symbols;
    const juce::X11Symbols::XConnectionNumber original;
};

/** The stand-in, embedded as a plug-in's editor in a host's window of the
    test's own, on JUCE's X connection, with its window watcher. The host's
    window opens under the display's pointer, which stays there: the presses
    come from the XTest extension, as from the user's mouse, and reach the
    window under the pointer. */
class QueuedXEventsFixture : public ::testing::Test
{
protected:
    static constexpr int width = 240;
    static constexpr int height = 160;

    void SetUp() override
    {
        SKIP_WITHOUT_DISPLAY();
        server = XOpenDisplay (nullptr);
        ASSERT_NE (server, nullptr);

        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        ASSERT_TRUE (XTestQueryExtension (server, &eventBase, &errorBase, &major, &minor));

        ::Window root = 0, child = 0;
        int pointerX = 0, pointerY = 0, x = 0, y = 0;
        unsigned int buttons = 0;
        XQueryPointer (server, DefaultRootWindow (server), &root, &child, &pointerX, &pointerY, &x, &y, &buttons);

        hostWindow = XCreateSimpleWindow (server, root, pointerX - width / 2, pointerY - height / 2,
                                          (unsigned int) width, (unsigned int) height, 0, 0, 0);
        XMapWindow (server, hostWindow);
        XSync (server, False);

        openEditor();
    }

    void TearDown() override
    {
        if (pressed)
        {
            releaseButton();
            savu::test::pumpMessagesUntil ([this] { return editor.releases > 0; });
        }

        closeEditor();

        if (server != nullptr)
        {
            if (hostWindow != 0)
                XDestroyWindow (server, hostWindow);

            XCloseDisplay (server);
        }
    }

    /** Embeds the editor in the host's window, as a host opens a plug-in's editor. */
    void openEditor()
    {
        editor.setSize (width, height);
        editor.addToDesktop (0, reinterpret_cast<void*> (hostWindow));
        editor.setVisible (true);
        ASSERT_NE (editor.getPeer(), nullptr);

        const auto editorWindow = (::Window) editor.getPeer()->getNativeHandle();
        ASSERT_TRUE (savu::test::pumpMessagesUntil ([&]
        {
            XWindowAttributes attributes;
            return XGetWindowAttributes (server, editorWindow, &attributes) != 0 && attributes.map_state == IsViewable;
        }));

        // It looks only when the test says.
        watcher = std::make_unique<ov::pluginCore::PluginMoveDetector> (editor, [] { return true; });
        watcher->stopTimer();

        // Whatever showing the window brought is handled.
        savu::test::pumpMessagesFor (200);
    }

    void closeEditor()
    {
        watcher.reset();
        editor.removeFromDesktop();
    }

    /** Once the server has handled the test's press, the press comes before
        the reply to any later call on JUCE's connection. */
    void pressButton()
    {
        XTestFakeButtonEvent (server, 1, True, CurrentTime);
        XSync (server, False);
        pressed = true;
    }

    void releaseButton()
    {
        XTestFakeButtonEvent (server, 1, False, CurrentTime);
        XSync (server, False);
        pressed = false;
    }

    void makeRoundTrip (RoundTrip roundTrip)
    {
        switch (roundTrip)
        {
            case RoundTrip::windowWatcherLook:
                watcher->timerCallback();
                break;

            case RoundTrip::focusQuestion:
            {
                [[maybe_unused]] const auto focused = editor.getPeer()->isFocused();
                break;
            }

            case RoundTrip::syncUnderJucesLock:
            {
                juce::XWindowSystemUtilities::ScopedXLock lock;
                XSync (juce::XWindowSystem::getInstance()->getDisplay(), False);
                break;
            }
        }
    }

    void expectAPressReadByTheRoundTripIsHandledInTheHostsNextTurn (RoundTrip roundTrip, HostLoop loop)
    {
        const auto connection = ConnectionNumber (juce::XWindowSystem::getInstance()->getDisplay());
        ASSERT_FALSE (isReadable (connection)) << "JUCE's connection is quiet before the press";

        pressButton();
        makeRoundTrip (roundTrip);

        ASSERT_FALSE (isReadable (connection)) << "the call read the press into Xlib's queue";
        ASSERT_EQ (editor.presses, 0) << "the call itself handles no event: it may run inside painting or event handling";

        runHostTurn (loop);

        EXPECT_EQ (editor.presses, 1) << "the press still waits in Xlib's queue after the host's turn";
    }

    Display* server = nullptr;
    ::Window hostWindow = 0;
    PressCounter editor;
    std::unique_ptr<ov::pluginCore::PluginMoveDetector> watcher;
    bool pressed = false;
};

class QueuedXEventsTest : public QueuedXEventsFixture,
                          public ::testing::WithParamInterface<std::tuple<RoundTrip, HostLoop>>
{
};

using QueuedXEventsReaderTest = QueuedXEventsFixture;
} // namespace

TEST_P (QueuedXEventsTest, APressReadByACallWaitingForTheServerIsHandledInTheHostsNextTurn)
{
    const auto [roundTrip, loop] = GetParam();
    expectAPressReadByTheRoundTripIsHandledInTheHostsNextTurn (roundTrip, loop);
}

INSTANTIATE_TEST_SUITE_P (QueuedXEvents, QueuedXEventsTest,
                          ::testing::Combine (::testing::Values (RoundTrip::windowWatcherLook, RoundTrip::focusQuestion,
                                                                 RoundTrip::syncUnderJucesLock),
                                              ::testing::Values (HostLoop::vst3RunLoopTurn, HostLoop::vst2EditIdle)),
                          [] (const ::testing::TestParamInfo<std::tuple<RoundTrip, HostLoop>>& testCase)
                          {
                              return nameOf (std::get<0> (testCase.param)) + "In" + nameOf (std::get<1> (testCase.param));
                          });

// Every call to the server lets go of JUCE's lock, many times a second while
// the user works: with events queued, a reader for each would wake the
// host's loop as often.
TEST_F (QueuedXEventsReaderTest, LettingGoOfTheLockAgainAndAgainWithAPressQueuedPostsOneReader)
{
    const ReaderRunCounter readers;
    pressButton();

    for (int i = 0; i < 5; ++i)
        makeRoundTrip (RoundTrip::syncUnderJucesLock);

    ASSERT_EQ (editor.presses, 0);
    ASSERT_EQ (readers.getRuns(), 0) << "a reader ran inside the call";

    // The message queue runs in order: what runs before this was pending
    // now. Handling the press may rightly post a reader of its own, after it.
    const auto pendingReaders = std::make_shared<std::optional<int>>();
    juce::MessageManager::callAsync ([pendingReaders] { *pendingReaders = ReaderRunCounter::getRuns(); });
    ASSERT_TRUE (savu::test::pumpMessagesUntil ([&] { return pendingReaders->has_value(); }));

    EXPECT_EQ (**pendingReaders, 1) << "a reader for each time the lock was let go";
    EXPECT_EQ (editor.presses, 1);
}

// The last instance going in the turn its editor closed, with events queued:
// JUCE shuts down with the reader still in the message queue and frees it
// unrun. Hosts keep the library loaded, so the next instance starts JUCE
// again in the same process.
TEST_F (QueuedXEventsReaderTest, AReaderFreedUnrunWhenJuceShutsDownLeavesTheNextInstancesTheirs)
{
    pressButton();
    makeRoundTrip (RoundTrip::syncUnderJucesLock);
    ASSERT_EQ (editor.presses, 0) << "the press waits in Xlib's queue, its reader in the message queue";

    closeEditor();
    releaseButton();
    juce::shutdownJuce_GUI();
    juce::initialiseJuce_GUI();

    openEditor();
    expectAPressReadByTheRoundTripIsHandledInTheHostsNextTurn (RoundTrip::syncUnderJucesLock, HostLoop::vst3RunLoopTurn);
}
