// Opens the built VST3 plug-in's editors the way a host does, through JUCE's
// VST3PluginFormat: each editor is embedded in a window of the test's own
// while another thread processes audio.

#include "tests/host/ActivationRequestWatch.h"
#include "tests/host/EditorHostSupport.h"
#include "tests/host/EditorPairChecks.h"
#include "tests/host/HangWatchdog.h"
#include "tests/host/PluginRunLoopDescriptors.h"
#include "tests/host/Vst3TestHost.h"
#include "tests/support/SnapshotFiles.h"
#include "tests/support/MessagePump.h"
#include "tests/support/WaitLimits.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using savu::test::defaultEditorHeight;
using savu::test::defaultEditorWidth;

namespace
{
constexpr int blockSize = 512;

// An instrumented plug-in on a busy machine paints many times slower: only a
// hang may end a wait for a paint.
constexpr int paintTimeoutMs = savu::test::hangTimeoutMs;

/** A host's editor window on the screen, and the plug-in's own window
    embedded in it. */
struct ShownEditor
{
    savu::test::XWindow hostWindow = 0;   // 0 when the editor got no window
    savu::test::XWindow pluginWindow = 0;
    juce::Image shown;                    // what the server last showed of the plug-in's window
    bool painted = false;                 // the plug-in painted its editor there in time
};

/** Puts an editor that a plug-in instance made on the screen, as a host's
    window at this position, and waits for the plug-in to paint its own
    window inside. */
ShownEditor showOnScreen (juce::AudioProcessorEditor& editor, juce::Point<int> topLeft,
                          const savu::test::XServerView& server)
{
    ShownEditor result;
    editor.setTopLeftPosition (topLeft);
    editor.addToDesktop (0);
    editor.setVisible (true);

    if (auto* peer = editor.getPeer())
        result.hostWindow = (savu::test::XWindow) peer->getNativeHandle();

    if (result.hostWindow == 0)
        return result;

    result.painted = savu::test::pumpMessagesUntil ([&]
    {
        result.pluginWindow = server.findInnermostViewableWindow (result.hostWindow, defaultEditorWidth, defaultEditorHeight);
        result.shown = result.pluginWindow != result.hostWindow && result.pluginWindow != 0
                           ? server.capture (result.pluginWindow)
                           : juce::Image();
        return savu::test::showsEditorHeader (result.shown);
    }, paintTimeoutMs);

    return result;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (64) == name)
            return parameter;

    return nullptr;
}

/** Two instances of the plug-in, made through JUCE's VST3 hosting, with
    their editors in host windows of the test's own, one above the other,
    while a thread processes audio through both. The instances share the
    host's one run loop, which services the plug-in's own messages and X
    events from the host's message thread. */
class Vst3EditorPair final : public savu::test::EditorPair
{
public:
    ~Vst3EditorPair() override
    {
        for (auto& editor : editors)
            editor.reset();

        savu::test::pumpMessagesFor (50);

        if (audio != nullptr)
            audio->stop();

        for (auto& instance : instances)
        {
            if (instance != nullptr)
                instance->releaseResources();

            instance.reset();
        }
    }

    /** Makes the instances and shows their editors, painted; run it under
        ASSERT_NO_FATAL_FAILURE. */
    void open()
    {
        ASSERT_TRUE (server.isOpen());

        for (auto& instance : instances)
        {
            juce::String error;
            instance = host.createInstance (blockSize, error);
            ASSERT_NE (instance, nullptr) << SAVU_VST3_BINARY << ": " << error;
            instance->prepareToPlay (48000.0, blockSize);
        }

        audio = std::make_unique<savu::test::AudioThread> ([this]
        {
            for (int i = 0; i < 2; ++i)
            {
                for (int channel = 0; channel < 2; ++channel)
                    for (int sample = 0; sample < blockSize; ++sample)
                        buffers[i].setSample (channel, sample, random.nextFloat() * 0.5f - 0.25f);

                instances[i]->processBlock (buffers[i], midi);
            }
        });

        for (int i = 0; i < 2; ++i)
        {
            SCOPED_TRACE ("editor " + std::to_string (i));
            editors[i].reset (instances[i]->createEditorIfNeeded());
            ASSERT_NE (editors[i], nullptr);
            shown[i] = showOnScreen (*editors[i], hostWindowPositions[i], server);
            ASSERT_NE (shown[i].hostWindow, 0u);
            ASSERT_TRUE (shown[i].painted);
            savu::test::expectProductEditorIn (shown[i].shown);
        }
    }

    juce::AudioPluginInstance& getInstance (int editor) { return *instances[editor]; }
    int getNumAudioBlocks() const noexcept { return audio->getNumBlocks(); }

    /** Closes an editor as a host does, deleting it; its instance stays. */
    void closeEditor (int editor) { editors[editor].reset(); }

    const savu::test::XServerView& getServer() const noexcept override { return server; }
    savu::test::XWindow getPluginWindow (int editor) const override { return shown[editor].pluginWindow; }

    float getParameterValue (int editor, const juce::String& name) override
    {
        auto* parameter = findParameter (*instances[editor], name);
        return parameter != nullptr ? parameter->getValue() : -1.0f;
    }

    void moveHostWindow (int editor, juce::Point<int> topLeft) override
    {
        editors[editor]->setTopLeftPosition (topLeft);
    }

    bool runUntil (const std::function<bool()>& condition, int timeoutMs) override
    {
        return savu::test::pumpMessagesUntil (condition, timeoutMs);
    }

private:
    savu::test::XServerView server;
    savu::test::Vst3TestHost host;
    std::unique_ptr<juce::AudioPluginInstance> instances[2];
    juce::AudioBuffer<float> buffers[2] { { 2, blockSize }, { 2, blockSize } };
    juce::MidiBuffer midi;
    juce::Random random { 11 };
    std::unique_ptr<savu::test::AudioThread> audio;
    std::unique_ptr<juce::AudioProcessorEditor> editors[2];
    ShownEditor shown[2];
};

/** Opens the editors of two instances, closes one of them, and checks
    through what the X server shows that the other still follows its
    parameters and answers the mouse: the editor left open must not lose the
    host's run loop with the closed one. */
void expectOtherEditorAnswersAfterClosing (int editorToClose)
{
    using namespace savu::test;
    const auto settingsFile = writeSettingsWithoutUpdateChecks();

    {
        Vst3EditorPair pair;
        ASSERT_NO_FATAL_FAILURE (pair.open());

        const auto other = 1 - editorToClose;
        auto& instance = pair.getInstance (other);
        const auto pluginWindow = pair.getPluginWindow (other);
        const auto& server = pair.getServer();
        const auto blocksBefore = pair.getNumAudioBlocks();

        pair.closeEditor (editorToClose);
        pumpMessagesFor (200);

        // An automated parameter turns its knob: the plug-in's timers and
        // repaints still run.
        auto* feedback = findParameter (instance, "Feedback");
        ASSERT_NE (feedback, nullptr);
        ASSERT_LT (feedback->getValue(), 0.9f);
        const auto beforeChange = server.capture (pluginWindow);
        ASSERT_TRUE (beforeChange.isValid());
        feedback->setValueNotifyingHost (1.0f);

        const auto knobPixels = feedbackKnobArea.getWidth() * feedbackKnobArea.getHeight();
        juce::Image afterChange;
        auto changedKnobPixels = 0;
        EXPECT_TRUE (pumpMessagesUntil ([&]
        {
            afterChange = server.capture (pluginWindow);
            changedKnobPixels = countDifferingPixels (beforeChange, afterChange, feedbackKnobArea);
            // The arc and the value text: several hundred pixels.
            return changedKnobPixels > knobPixels / 20;
        }, paintTimeoutMs)) << changedKnobPixels << " of the Feedback knob's " << knobPixels
                            << " pixels changed after the parameter went to its maximum";
        saveSnapshot (afterChange, "vst3-host-second-editor.png");

        // A click on the presets button opens its menu, which the editor shows
        // as a component of its own, inside the plug-in's window. The pointer
        // comes in first, as on a desk, and the editor gets the time to see
        // where its window is before the click.
        server.sendPointerEntry (pluginWindow, presetsButtonCentre);
        pumpMessagesFor (sanitizedBuild ? 1000 : 300);
        const auto beforeClick = server.capture (pluginWindow);
        ASSERT_TRUE (beforeClick.isValid());
        server.sendClick (pluginWindow, presetsButtonCentre);

        const auto menuPixels = presetsMenuArea.getWidth() * presetsMenuArea.getHeight();
        juce::Image withMenu;
        auto changedMenuPixels = 0;
        const auto menuOpened = pumpMessagesUntil ([&]
        {
            withMenu = server.capture (pluginWindow);
            changedMenuPixels = countDifferingPixels (beforeClick, withMenu, presetsMenuArea);
            // The menu has the panel's background: its frame and item texts
            // change about a tenth of the area.
            return changedMenuPixels > menuPixels / 25;
        }, paintTimeoutMs);
        EXPECT_TRUE (menuOpened) << changedMenuPixels << " of " << menuPixels
                                 << " pixels below the presets button changed after a click on it";
        saveSnapshot (withMenu, "vst3-host-second-editor-menu.png");

        // A click elsewhere closes the menu again.
        if (menuOpened)
        {
            server.sendClick (pluginWindow, emptyHeaderPoint);
            EXPECT_TRUE (pumpMessagesUntil ([&]
            {
                changedMenuPixels = countDifferingPixels (beforeClick, server.capture (pluginWindow), presetsMenuArea);
                return changedMenuPixels < menuPixels / 100;
            }, paintTimeoutMs)) << changedMenuPixels << " pixels below the presets button still differ";
        }

        pumpMessagesUntil ([&] { return pair.getNumAudioBlocks() > blocksBefore + 5; });
        EXPECT_GT (pair.getNumAudioBlocks(), blocksBefore + 5);
    }

    EXPECT_EQ (readStoredSetting (settingsFile, "checkForUpdates"), "0");
}
/** One block of noise at a quarter of full scale through the instance, as a
    playing host's audio thread hands it; allFinite turns false at the first
    output sample that is not finite (looked at sample by sample: a
    magnitude can pass over a NaN). */
void playNoise (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                juce::Random& random, std::atomic<bool>& allFinite)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, random.nextFloat() * 0.5f - 0.25f);

    instance.processBlock (buffer, midi);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                allFinite = false;
}
} // namespace

TEST (Vst3EditorHost, OpensItsEditorAtTheDefaultSizeWhileAudioRunsAndClosesItTenTimes)
{
    const auto settingsFile = savu::test::writeSettingsWithoutUpdateChecks();
    savu::test::XServerView server;
    ASSERT_TRUE (server.isOpen());

    savu::test::Vst3TestHost host;
    juce::String error;
    auto instance = host.createInstance (blockSize, error);
    ASSERT_NE (instance, nullptr) << SAVU_VST3_BINARY << ": " << error;
    EXPECT_TRUE (instance->hasEditor());
    instance->prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (7);
    std::atomic<bool> allFinite { true };

    savu::test::AudioThread audio ([&] { playNoise (*instance, buffer, midi, random, allFinite); });

    // What the first round leaves behind for good (the plug-in's own hidden
    // windows, memory that JUCE keeps), later rounds must not add to.
    juce::Array<savu::test::XWindow> clients;
    int windowsAfterFirstRound = 0;
    juce::int64 dataPagesAfterSecondRound = 0;

    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        const auto blocksBefore = audio.getNumBlocks();

        // The plug-in's own window, embedded in the host's and painted.
        const auto shown = showOnScreen (*editor, { 40, 40 }, server);
        ASSERT_NE (shown.hostWindow, 0u);
        EXPECT_TRUE (shown.painted);

        EXPECT_EQ (editor->getWidth(), defaultEditorWidth);
        EXPECT_EQ (editor->getHeight(), defaultEditorHeight);
        savu::test::expectProductEditorIn (shown.shown);

        if (round == 0)
        {
            savu::test::saveSnapshot (shown.shown, "vst3-host-editor.png");
            clients = { shown.hostWindow, shown.pluginWindow };
        }

        savu::test::pumpMessagesUntil ([&] { return audio.getNumBlocks() > blocksBefore + 5; });
        EXPECT_GT (audio.getNumBlocks(), blocksBefore + 5);

        editor.reset();
        savu::test::pumpMessagesFor (50);

        const auto countWindows = [&] { return server.countWindowsOfClientsOf (clients); };

        if (round == 0)
            windowsAfterFirstRound = countWindows();
        else
            EXPECT_TRUE (savu::test::pumpMessagesUntil ([&] { return countWindows() == windowsAfterFirstRound; }))
                << countWindows() << " windows, " << windowsAfterFirstRound << " after the first round";

        if (round == 1)
            dataPagesAfterSecondRound = savu::test::getDataPages();
    }

    // Eight more editors opened and closed: a leaked editor would hold a
    // megabyte or so of images and components each.
    EXPECT_LT (savu::test::getDataPages() - dataPagesAfterSecondRound, savu::test::maxDataPagesAddedByEditors)
        << "pages of 4 KB";

    audio.stop();
    EXPECT_TRUE (allFinite.load());
    instance->releaseResources();
    instance.reset();

    // The plug-in read (and wrote back) the settings that keep it offline.
    EXPECT_EQ (savu::test::readStoredSetting (settingsFile, "checkForUpdates"), "0");
}

// A damaged automation curve or project hands NaN or an infinity to
// parameters whose controls are on the screen, through setParamNormalized
// (as JUCE's host hands a value on its message thread) and then the block's
// parameter changes. Nothing reaches the controls: the host's message thread
// comes back (a slider given NaN, which never equals itself, posted its
// update to itself for ever), the editor shows what it showed, and the
// sound stays finite.
TEST (Vst3EditorHost, ANonFiniteValueLeavesTheOpenEditorAsItWas)
{
    const auto settingsFile = savu::test::writeSettingsWithoutUpdateChecks();
    savu::test::XServerView server;
    ASSERT_TRUE (server.isOpen());

    savu::test::Vst3TestHost host;
    juce::String error;
    auto instance = host.createInstance (blockSize, error);
    ASSERT_NE (instance, nullptr) << SAVU_VST3_BINARY << ": " << error;
    instance->prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (5);
    std::atomic<bool> allFinite { true };

    savu::test::AudioThread audio ([&] { playNoise (*instance, buffer, midi, random, allFinite); });

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    const auto shown = showOnScreen (*editor, { 40, 40 }, server);
    ASSERT_NE (shown.hostWindow, 0u);
    ASSERT_TRUE (shown.painted);

    savu::test::pumpMessagesFor (300);
    const auto before = server.capture (shown.pluginWindow);
    ASSERT_TRUE (before.isValid());

    for (const auto* name : { "Pre-Delay ms", "Feedback", "Low Cut" })
    {
        auto* parameter = findParameter (*instance, name);
        ASSERT_NE (parameter, nullptr) << name;

        for (const auto value : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity() })
        {
            parameter->setValueNotifyingHost (value);

            const savu::test::HangWatchdog watchdog ("the host's message loop after " + std::to_string (value) + " for " + name,
                                                     savu::test::hangTimeoutMs);
            savu::test::pumpMessagesFor (200);
        }
    }

    // Time for a repaint of anything that changed.
    savu::test::pumpMessagesFor (savu::test::sanitizedBuild ? 1000 : 300);
    const auto after = server.capture (shown.pluginWindow);
    const auto everywhere = juce::Rectangle<int> (defaultEditorWidth, defaultEditorHeight);
    EXPECT_EQ (savu::test::countDifferingPixels (before, after, everywhere), 0) << "pixels changed";
    savu::test::saveSnapshot (after, "vst3-host-editor-after-non-finite-values.png");

    audio.stop();
    EXPECT_TRUE (allFinite.load());
    editor.reset();
    savu::test::pumpMessagesFor (50);
    instance->releaseResources();
    instance.reset();
    EXPECT_EQ (savu::test::readStoredSetting (settingsFile, "checkForUpdates"), "0");
}

// Hosts hand every editor of a plug-in the same run loop. Closing the editor
// opened last and the one opened first both leave the other one open.
TEST (Vst3EditorHost, AnotherEditorStillFollowsItsParametersAndOpensItsMenuAfterTheSecondEditorCloses)
{
    expectOtherEditorAnswersAfterClosing (1);
}

TEST (Vst3EditorHost, AnotherEditorStillFollowsItsParametersAndOpensItsMenuAfterTheFirstEditorCloses)
{
    expectOtherEditorAnswersAfterClosing (0);
}

// The host's run loop found only the plug-in's message queue ready, and while
// the plug-in handled its messages a click arrived, which one of its own calls
// waiting for the X server (the window watchers ask where their windows are
// every 59 ms) read into Xlib's queue: the X connection is quiet again, yet the
// click must be handled by the host's next turn, not when the server next sends
// something.
TEST (Vst3EditorHost, AClickThatThePlugInsOwnCallsReadIsHandledByTheHostsNextTurn)
{
    using namespace savu::test;
    writeSettingsWithoutUpdateChecks();
    const auto hostsOwn = PluginRunLoopDescriptors::takeRegistered();

    Vst3EditorPair pair;
    ASSERT_NO_FATAL_FAILURE (pair.open());
    const PluginRunLoopDescriptors plugin (hostsOwn);
    ASSERT_TRUE (plugin.isFound());

    const auto window = pair.getPluginWindow (0);
    const auto& server = pair.getServer();
    server.sendPointerEntry (window, presetsButtonCentre);
    pumpMessagesFor (sanitizedBuild ? 1000 : 300);

    ActivationRequestWatch activations (window);
    ASSERT_TRUE (activations.isOpen());
    ASSERT_EQ (activations.takeRequests(), 0);
    server.sendPress (window, presetsButtonCentre);

    auto quiet = false;
    const auto deadline = hangDeadline();

    while (! (quiet = ! plugin.isXConnectionReadable()) && juce::Time::getMillisecondCounter() < deadline)
    {
        plugin.runMessageQueueTurn();
        juce::Thread::sleep (1);
    }

    ASSERT_TRUE (quiet) << "none of the plug-in's calls read the press while it handled its messages";

    runOneTurn();
    EXPECT_GT (activations.takeRequests(), 0) << "the press still waits in the plug-in's Xlib queue after the host's turn";

    server.sendRelease (window, presetsButtonCentre);
    pumpMessagesFor (200);
}

// Two editors apart on the screen: pointer input reaches the editor under the
// pointer, whichever editor was clicked last (tests/host/EditorPairChecks.h).
class Vst3EditorPairTest : public ::testing::TestWithParam<savu::test::EditorPairCheck>
{
};

TEST_P (Vst3EditorPairTest, TwoEditorsApart)
{
    savu::test::writeSettingsWithoutUpdateChecks();
    Vst3EditorPair pair;
    ASSERT_NO_FATAL_FAILURE (pair.open());
    GetParam().run (pair);
}

INSTANTIATE_TEST_SUITE_P (Vst3EditorHost, Vst3EditorPairTest, ::testing::ValuesIn (savu::test::getEditorPairChecks()),
                          [] (const ::testing::TestParamInfo<savu::test::EditorPairCheck>& check) { return std::string (check.param.name); });
