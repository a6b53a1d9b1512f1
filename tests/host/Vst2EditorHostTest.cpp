// Opens the built VST2 plug-in's editor the way a Linux VST2 host does: the
// entry point, effEditOpen with an X11 window of the host's own to embed
// into, effEditIdle from the host's GUI thread, and effEditClose, while
// another thread processes audio.

#include "tests/host/EditorHostSupport.h"
#include "tests/host/Vst2TestHost.h"
#include "tests/support/SnapshotFiles.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cmath>
#include <optional>
#include <vector>

using savu::test::defaultEditorHeight;
using savu::test::defaultEditorWidth;

namespace
{
constexpr int blockSize = 512;

/** The host's own window, into which the plug-in puts its editor. */
class HostWindow
{
public:
    explicit HostWindow (Display* displayToUse) : display (displayToUse)
    {
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 40, 40, 300, 200, 0, 0, 0);
        XMapWindow (display, window);
        XSync (display, False);
    }

    /** As a host does with the editor's rectangle. */
    void resize (int width, int height)
    {
        XResizeWindow (display, window, (unsigned int) width, (unsigned int) height);
        XSync (display, False);
    }

    ~HostWindow()
    {
        XDestroyWindow (display, window);
        XSync (display, False);
    }

    Display* display;
    Window window = 0;
};
} // namespace

TEST (Vst2EditorHost, OpensItsEditorInTheHostsWindowWhileAudioRunsAndClosesItTenTimes)
{
    const auto settingsFile = savu::test::writeSettingsWithoutUpdateChecks();
    savu::test::XServerView server;
    ASSERT_TRUE (server.isOpen());

    // Held so that it can be closed before the settings it wrote are read back.
    std::optional<savu::test::Vst2TestHost> plugin (std::in_place, blockSize);
    ASSERT_NE (plugin->getEffect(), nullptr) << SAVU_VST2_BINARY;
    EXPECT_NE (plugin->getEffect()->flags & effFlagsHasEditor, 0);

    std::vector<float> left (blockSize), right (blockSize);
    float* channels[] = { left.data(), right.data() };
    juce::Random random (7);
    std::atomic<bool> allFinite { true };

    savu::test::AudioThread audio ([&]
    {
        for (auto* channel : channels)
            for (int i = 0; i < blockSize; ++i)
                channel[i] = random.nextFloat() * 0.5f - 0.25f;

        plugin->processReplacing (channels, blockSize);

        for (auto* channel : channels)
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (channel[i]))
                    allFinite = false;
    });

    // The plug-in's connection to the X server, once its window is known.
    juce::Array<savu::test::XWindow> pluginClient;
    int windowsAfterFirstRound = 0;
    juce::int64 dataPagesAfterSecondRound = 0;

    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));

        {
            HostWindow host (server.getDisplay());
            ASSERT_EQ (plugin->dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (host.window)), 1);

            ERect* rect = nullptr;
            plugin->dispatch (effEditGetRect, 0, 0, &rect);
            ASSERT_NE (rect, nullptr);
            EXPECT_EQ (rect->right - rect->left, defaultEditorWidth);
            EXPECT_EQ (rect->bottom - rect->top, defaultEditorHeight);
            host.resize (rect->right - rect->left, rect->bottom - rect->top);

            // The host's GUI thread idles the editor while it waits for it.
            const auto blocksBefore = audio.getNumBlocks();
            savu::test::XWindow pluginWindow = 0;
            juce::Image shown;

            for (int attempt = 0; attempt < 300; ++attempt)
            {
                plugin->dispatch (effEditIdle);
                pluginWindow = server.findInnermostViewableWindow (host.window, defaultEditorWidth, defaultEditorHeight);
                shown = pluginWindow != 0 ? server.capture (pluginWindow) : juce::Image();

                if (savu::test::showsEditorHeader (shown) && audio.getNumBlocks() > blocksBefore + 5)
                    break;

                juce::Thread::sleep (10);
            }

            // Embedded: the plug-in's window is a child of the host's.
            EXPECT_TRUE (server.childrenOf (host.window).contains (pluginWindow));
            savu::test::expectProductEditorIn (shown);

            if (round == 0)
            {
                savu::test::saveSnapshot (shown, "vst2-host-editor.png");
                pluginClient = { pluginWindow };
            }

            EXPECT_GT (audio.getNumBlocks(), blocksBefore + 5);
            plugin->dispatch (effEditClose);

            // Closed: the plug-in took its window out of the host's, which stays.
            for (int attempt = 0; attempt < 200 && ! server.childrenOf (host.window).isEmpty(); ++attempt)
                juce::Thread::sleep (10);

            EXPECT_TRUE (server.childrenOf (host.window).isEmpty());
            EXPECT_TRUE (server.geometryOf (host.window).viewable);
        }

        // What the first round leaves for good (the plug-in's hidden
        // windows), later rounds must not add to.
        const auto countWindows = [&] { return server.countWindowsOfClientsOf (pluginClient); };

        if (round == 0)
        {
            windowsAfterFirstRound = countWindows();
        }
        else
        {
            for (int attempt = 0; attempt < 200 && countWindows() != windowsAfterFirstRound; ++attempt)
                juce::Thread::sleep (10);

            EXPECT_EQ (countWindows(), windowsAfterFirstRound);
        }

        if (round == 1)
            dataPagesAfterSecondRound = savu::test::getDataPages();
    }

    EXPECT_LT (savu::test::getDataPages() - dataPagesAfterSecondRound, savu::test::maxDataPagesAddedByEditors)
        << "pages of 4 KB";

    audio.stop();
    EXPECT_TRUE (allFinite.load());

    plugin.reset();

    EXPECT_EQ (savu::test::readStoredSetting (settingsFile, "checkForUpdates"), "0");
}
