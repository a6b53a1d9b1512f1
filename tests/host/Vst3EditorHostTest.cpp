// Opens the built VST3 plug-in's editor the way a host does, through JUCE's
// VST3PluginFormat: the editor is embedded in a window of the test's own
// while another thread processes audio.

#include "tests/host/EditorHostSupport.h"
#include "tests/host/Vst3TestHost.h"
#include "tests/support/SnapshotFiles.h"
#include "tests/support/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>

using savu::test::defaultEditorHeight;
using savu::test::defaultEditorWidth;

namespace
{
constexpr int blockSize = 512;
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

    savu::test::AudioThread audio ([&]
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, random.nextFloat() * 0.5f - 0.25f);

        instance->processBlock (buffer, midi);

        // Sample by sample: a magnitude can pass over a NaN.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (buffer.getSample (channel, i)))
                    allFinite = false;
    });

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

        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (0);
        editor->setVisible (true);
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        const auto hostWindow = (savu::test::XWindow) peer->getNativeHandle();
        const auto blocksBefore = audio.getNumBlocks();

        // The plug-in's own window, embedded in the host's and painted.
        savu::test::XWindow pluginWindow = 0;
        juce::Image shown;
        EXPECT_TRUE (savu::test::pumpMessagesUntil ([&]
        {
            pluginWindow = server.findInnermostViewableWindow (hostWindow, defaultEditorWidth, defaultEditorHeight);
            shown = pluginWindow != hostWindow && pluginWindow != 0 ? server.capture (pluginWindow) : juce::Image();
            return savu::test::showsEditorHeader (shown);
        }, savu::test::sanitizedBuild ? 20000 : 5000)); // an instrumented plug-in paints several times slower

        EXPECT_EQ (editor->getWidth(), defaultEditorWidth);
        EXPECT_EQ (editor->getHeight(), defaultEditorHeight);
        savu::test::expectProductEditorIn (shown);

        if (round == 0)
        {
            savu::test::saveSnapshot (shown, "vst3-host-editor.png");
            clients = { hostWindow, pluginWindow };
        }

        savu::test::pumpMessagesUntil ([&] { return audio.getNumBlocks() > blocksBefore + 5; }, 2000);
        EXPECT_GT (audio.getNumBlocks(), blocksBefore + 5);

        editor.reset();
        savu::test::pumpMessagesFor (50);

        const auto countWindows = [&] { return server.countWindowsOfClientsOf (clients); };

        if (round == 0)
            windowsAfterFirstRound = countWindows();
        else
            EXPECT_TRUE (savu::test::pumpMessagesUntil ([&] { return countWindows() == windowsAfterFirstRound; }, 2000))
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
