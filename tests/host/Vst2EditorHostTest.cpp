// Opens the built VST2 plug-in's editor the way a Linux VST2 host does: the
// entry point, effEditOpen with an X11 window of the host's own to embed
// into, effEditIdle from the host's GUI thread, and effEditClose, while
// another thread processes audio.

#include "tests/host/EditorHostSupport.h"
#include "tests/host/EditorPairChecks.h"
#include "tests/host/Vst2TestHost.h"
#include "tests/support/SnapshotFiles.h"
#include "tests/support/WaitLimits.h"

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
    explicit HostWindow (Display* displayToUse, juce::Point<int> topLeft = { 40, 40 }) : display (displayToUse)
    {
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), topLeft.x, topLeft.y, 300, 200, 0, 0, 0);
        XMapWindow (display, window);
        XSync (display, False);
    }

    /** As a host does with the editor's rectangle. */
    void resize (int width, int height)
    {
        XResizeWindow (display, window, (unsigned int) width, (unsigned int) height);
        XSync (display, False);
    }

    /** As a window manager does when the user drags the window. */
    void moveTo (juce::Point<int> topLeft)
    {
        XMoveWindow (display, window, topLeft.x, topLeft.y);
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

/** Two instances of the plug-in, each with its editor open in a host window
    of its own, one above the other, while a thread processes audio through
    both. The editors are idled from the test's thread, as a host's GUI
    thread does; one JUCE in the process serves both. */
class Vst2EditorPair final : public savu::test::EditorPair
{
public:
    ~Vst2EditorPair() override
    {
        for (int i = 0; i < 2; ++i)
            if (editorOpen[i])
                plugins[i]->dispatch (effEditClose);

        if (audio != nullptr)
            audio->stop();

        for (auto& plugin : plugins)
            plugin.reset();

        for (auto& window : hostWindows)
            window.reset();
    }

    /** Makes the instances and shows their editors, painted; run it under
        ASSERT_NO_FATAL_FAILURE. */
    void open()
    {
        ASSERT_TRUE (server.isOpen());

        for (auto& plugin : plugins)
        {
            plugin.emplace (blockSize);
            ASSERT_NE (plugin->getEffect(), nullptr) << SAVU_VST2_BINARY;
        }

        audio = std::make_unique<savu::test::AudioThread> ([this]
        {
            for (auto& plugin : plugins)
            {
                for (auto* channel : channels)
                    for (int i = 0; i < blockSize; ++i)
                        channel[i] = random.nextFloat() * 0.5f - 0.25f;

                plugin->processReplacing (channels, blockSize);
            }
        });

        for (int i = 0; i < 2; ++i)
        {
            SCOPED_TRACE ("editor " + std::to_string (i));
            hostWindows[i] = std::make_unique<HostWindow> (server.getDisplay(), hostWindowPositions[i]);
            ASSERT_EQ (plugins[i]->dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (hostWindows[i]->window)), 1);
            editorOpen[i] = true;

            ERect* rect = nullptr;
            plugins[i]->dispatch (effEditGetRect, 0, 0, &rect);
            ASSERT_NE (rect, nullptr);
            hostWindows[i]->resize (rect->right - rect->left, rect->bottom - rect->top);

            juce::Image shown;
            const auto painted = runUntil ([&]
            {
                pluginWindows[i] = server.findInnermostViewableWindow (hostWindows[i]->window, defaultEditorWidth, defaultEditorHeight);
                shown = pluginWindows[i] != 0 ? server.capture (pluginWindows[i]) : juce::Image();
                return savu::test::showsEditorHeader (shown);
            }, savu::test::hangTimeoutMs);

            ASSERT_NE (pluginWindows[i], 0u);
            ASSERT_TRUE (painted);
            savu::test::expectProductEditorIn (shown);
        }
    }

    const savu::test::XServerView& getServer() const noexcept override { return server; }
    savu::test::XWindow getPluginWindow (int editor) const override { return pluginWindows[editor]; }

    float getParameterValue (int editor, const juce::String& name) override
    {
        auto& plugin = *plugins[editor];

        for (VstInt32 index = 0; index < plugin.getEffect()->numParams; ++index)
            if (plugin.text (effGetParamName, index) == name)
                return plugin.getParameter (index);

        return -1.0f;
    }

    void moveHostWindow (int editor, juce::Point<int> topLeft) override
    {
        hostWindows[editor]->moveTo (topLeft);
    }

    bool runUntil (const std::function<bool()>& condition, int timeoutMs) override
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        for (;;)
        {
            for (int i = 0; i < 2; ++i)
                if (editorOpen[i])
                    plugins[i]->dispatch (effEditIdle);

            if (condition())
                return true;

            if (juce::Time::getMillisecondCounter() > deadline)
                return false;

            juce::Thread::sleep (5);
        }
    }

private:
    savu::test::XServerView server;
    std::optional<savu::test::Vst2TestHost> plugins[2];
    std::unique_ptr<HostWindow> hostWindows[2];
    bool editorOpen[2] {};
    savu::test::XWindow pluginWindows[2] {};
    std::vector<float> left = std::vector<float> (blockSize), right = std::vector<float> (blockSize);
    float* channels[2] { left.data(), right.data() };
    juce::Random random { 7 };
    std::unique_ptr<savu::test::AudioThread> audio;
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

            for (const auto giveUp = savu::test::hangDeadline(); juce::Time::getMillisecondCounter() < giveUp;)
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
            for (const auto giveUp = savu::test::hangDeadline();
                 ! server.childrenOf (host.window).isEmpty() && juce::Time::getMillisecondCounter() < giveUp;)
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
            for (const auto giveUp = savu::test::hangDeadline();
                 countWindows() != windowsAfterFirstRound && juce::Time::getMillisecondCounter() < giveUp;)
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

// Two editors apart on the screen: pointer input reaches the editor under the
// pointer, whichever editor was clicked last (tests/host/EditorPairChecks.h).
class Vst2EditorPairTest : public ::testing::TestWithParam<savu::test::EditorPairCheck>
{
};

TEST_P (Vst2EditorPairTest, TwoEditorsApart)
{
    savu::test::writeSettingsWithoutUpdateChecks();
    Vst2EditorPair pair;
    ASSERT_NO_FATAL_FAILURE (pair.open());
    GetParam().run (pair);
}

INSTANTIATE_TEST_SUITE_P (Vst2EditorHost, Vst2EditorPairTest, ::testing::ValuesIn (savu::test::getEditorPairChecks()),
                          [] (const ::testing::TestParamInfo<savu::test::EditorPairCheck>& check) { return std::string (check.param.name); });
