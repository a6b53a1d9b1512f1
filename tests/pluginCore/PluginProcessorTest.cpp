/*
 * Checks the processor that ProcessorFixture provides as TestProcessor: its bus and program shape,
 * name and version strings, plug-in info XML, where the saved editor size comes from, parameter
 * locking, dirty marking, per-load resets and a bypass that delays by the reported latency. The
 * bypass tests feed ramps whose values name their sample, so an exact float comparison shows both
 * the delay and any cleared channel. The last test counts heap allocations across the audio
 * callbacks after preparation.
 */
#include "tests/pluginCore/ProcessorFixture.h"
#include "tests/pluginCore/TestEditor.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <regex>

using savu::test::ProcessorFixture;
using savu::test::TestProcessor;

namespace
{
class PluginProcessorTest : public ProcessorFixture
{
protected:
    /** One block of a ramp 1, 2, 3 ... continuing from `start` on every channel. */
    static juce::AudioBuffer<float> ramp (int channels, int samples, int start)
    {
        juce::AudioBuffer<float> buffer (channels, samples);

        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (channel, i, (float) (start + i + 1) * (channel == 0 ? 1.0f : -1.0f));

        return buffer;
    }

    /** Checks that a bypassed ramp comes out delayed by exactly `delay` samples. */
    void expectBypassDelay (int delay, int channels)
    {
        juce::MidiBuffer midi;
        constexpr int blockSize = 64;

        for (int block = 0; block < 3; ++block)
        {
            // Each block continues the ramp, so a delay longer than a block, such as 100, must
            // carry samples across blocks.
            auto buffer = ramp (channels, blockSize, block * blockSize);
            processor.processBlockBypassed (buffer, midi);

            for (int channel = 0; channel < channels; ++channel)
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto position = block * blockSize + i;
                    // Position counts across all three blocks: with delay 7, positions 0 to 6
                    // expect silence and position 7 expects the first ramp value, 1 (or -1 on the
                    // other channels). Values stay below 193, which float holds exactly, so exact
                    // equality holds.
                    const auto expected = position < delay ? 0.0f
                                                           : (float) (position - delay + 1) * (channel == 0 ? 1.0f : -1.0f);
                    ASSERT_EQ (buffer.getSample (channel, i), expected)
                        << "delay " << delay << ", channel " << channel << ", sample " << position;
                }
            }
        }
    }
};
} // namespace

TEST_F (PluginProcessorTest, HasStereoBusesOneNamelessProgramAndTakesMidi)
{
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // Both a switch to a program that does not exist and a rename are ignored: the program stays 0
    // and its name stays empty.
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "renamed");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");

    EXPECT_EQ (processor.apvts.state.getType().toString(), "PARAMS");
    EXPECT_EQ (processor.dataTree.getType().toString(), "Data");
    EXPECT_EQ (processor.settingsTree.getType().toString(), "Settings");
    EXPECT_EQ (processor.getCurrentSampleRate(), 0.0);
}

TEST_F (PluginProcessorTest, InitialisersFillTheDataAndSettingsTrees)
{
    TestProcessor filled (folders, "Filled",
                          [] (juce::ValueTree& data) { data.setProperty ("seed", 7, nullptr); },
                          [] (juce::ValueTree& settings) { settings.appendChild (juce::ValueTree ("Panel"), nullptr); });

    // Each initialiser writes only into its own processor's trees; the fixture's processor keeps a
    // data tree with no properties.
    EXPECT_EQ ((int) filled.dataTree.getProperty ("seed"), 7);
    EXPECT_EQ (filled.settingsTree.getNumChildren(), 1);
    EXPECT_EQ (processor.dataTree.getNumProperties(), 0);
}

TEST_F (PluginProcessorTest, CreatesMissingPresetFolders)
{
    EXPECT_TRUE (folders.factoryFolder.isDirectory());
    EXPECT_TRUE (folders.userFolder.isDirectory());
    EXPECT_TRUE (folders.designerFolder.isDirectory());
    EXPECT_FALSE (folders.initPresetFile.exists());
}

TEST_F (PluginProcessorTest, StateTagNameDropsSpacesUnderscoresHyphensAndColons)
{
    struct Case { const char* name; const char* tag; };

    // Each of the four characters is removed, not replaced: "a_b-c:d e" gives "abcde".
    for (auto c : { Case { "My Plug-in: X", "MyPluginX" }, Case { "Savu", "Savu" },
                    Case { "a_b-c:d e", "abcde" }, Case { "Test Plug-in", "TestPlugin" } })
    {
        processor.name = c.name;
        EXPECT_EQ (processor.getStateTagName(), c.tag) << c.name;
    }
}

TEST_F (PluginProcessorTest, VersionStringsForReleasesAndBetas)
{
    const auto release = processor.getVersionString (false);
    EXPECT_TRUE (std::regex_match (release.toStdString(), std::regex ("[0-9]+\\.[0-9]+\\.[0-9]+"))) << release;

    struct Case { int beta; juce::String spaced, compact; };

    // A beta number of -1 means a release; 0 adds the word beta with no number; the compact form
    // drops every space.
    for (const auto& c : { Case { -1, release, release },
                           Case { 0, release + " beta", release + "beta" },
                           Case { 3, release + " beta 3", release + "beta3" } })
    {
        processor.betaNumber = c.beta;
        EXPECT_EQ (processor.getVersionString (false), c.spaced) << c.beta;
        EXPECT_EQ (processor.getVersionString (true), c.compact) << c.beta;
    }
}

TEST_F (PluginProcessorTest, VersionInfoTextNamesFormatVersionAndBuildDate)
{
    const auto version = processor.getVersionString (false).toStdString();
    // Matches a build date in parentheses with a three-letter month, a two-character day whose
    // first character may be a space, and a four-digit year; two spaces separate it from the
    // version.
    const std::string date = "\\(([A-Z][a-z]{2}) ([ 1-3][0-9]) ([0-9]{4})\\)";

    EXPECT_TRUE (std::regex_match (processor.getVersionInfoText().toStdString(),
                                   std::regex ("Test Plug-in - Undefined \n\nversion " + version + "  " + date)))
        << processor.getVersionInfoText();

    processor.betaNumber = 3;
    EXPECT_TRUE (std::regex_match (processor.getVersionInfoText().toStdString(),
                                   std::regex ("Test Plug-in - Undefined Beta \n\nversion " + version + " beta 3  " + date)))
        << processor.getVersionInfoText();

    EXPECT_EQ (processor.getAdditionalInfoText(), "");
}

TEST_F (PluginProcessorTest, PluginInfoXmlCarriesCompanyAndVersion)
{
    const auto info = processor.createPluginInfoXml();
    ASSERT_NE (info, nullptr);
    // The tag is the state tag name, and company must come before version, since the attributes
    // are checked by index.
    EXPECT_EQ (info->getTagName(), "TestPlugin");
    ASSERT_EQ (info->getNumAttributes(), 2);
    EXPECT_EQ (info->getAttributeName (0), "company");
    EXPECT_EQ (info->getAttributeValue (0), processor.getCompanyName());
    EXPECT_FALSE (processor.getCompanyName().isEmpty());
    EXPECT_EQ (info->getAttributeName (1), "version");
    EXPECT_EQ (info->getAttributeValue (1), processor.getVersionString (false));
}

TEST_F (PluginProcessorTest, SavedEditorSizeComesFromTheStateThenTheSettingsThenTheDefault)
{
    juce::SharedResourcePointer<ov::pluginCore::PluginSettings> settings;
    struct Case { int stateWidth, stateHeight; const char* storedWidth; const char* storedHeight; int width, height; };

    // With no state size and nothing stored, the default 1050 by 900 applies; stored zero, junk or
    // negative values also fall back to it; a state size of 640 by 480 wins over a stored 700 by
    // 500; a state size of 0 by 0 counts as none, so the stored size wins.
    for (auto c : { Case { -1, -1, nullptr, nullptr, 1050, 900 },
                    Case { -1, -1, "0", "0", 1050, 900 },
                    Case { -1, -1, "700", "500", 700, 500 },
                    Case { -1, -1, "junk", "-4", 1050, 900 },
                    Case { 640, 480, "700", "500", 640, 480 },
                    Case { 0, 0, "700", "500", 700, 500 } })
    {
        // The settings object is shared by every SharedResourcePointer alive at once, so each case
        // starts from no properties, and the loop's end clears them again for later tests.
        settings->tree.removeAllProperties (nullptr);

        if (c.storedWidth != nullptr)
        {
            settings->tree.setProperty ("defaultWidth", c.storedWidth, nullptr);
            settings->tree.setProperty ("defaultHeight", c.storedHeight, nullptr);
        }

        processor.setSavedEditorSize (c.stateWidth, c.stateHeight);
        EXPECT_EQ (processor.getSavedEditorWidth(), c.width) << c.stateWidth << " " << (c.storedWidth ? c.storedWidth : "-");
        EXPECT_EQ (processor.getSavedEditorHeight(), c.height) << c.stateHeight << " " << (c.storedHeight ? c.storedHeight : "-");
    }

    settings->tree.removeAllProperties (nullptr);
}

TEST_F (PluginProcessorTest, CreateEditorInitialisesTheProductsEditorWithTheSavedSize)
{
    // Without an editorFactory no editor is made.
    EXPECT_EQ (processor.createEditor(), nullptr);

    // No update check from this editor.
    juce::SharedResourcePointer<ov::pluginCore::PluginSettings>()->tree.setProperty (ov::pluginCore::SettingsIds::checkForUpdates, "0", nullptr);

    processor.editorFactory = [] (TestProcessor& owner) { return new savu::test::TestEditor (owner); };
    processor.setSavedEditorSize (640, 480);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 640);
    EXPECT_EQ (editor->getHeight(), 480);
    EXPECT_EQ (&editor->processor, &processor);
    EXPECT_TRUE (dynamic_cast<ov::pluginCore::PluginEditor&> (*editor).isInitialised());
}

TEST_F (PluginProcessorTest, ParameterChangesMarkThePresetDirtyOnlyOnceRegistered)
{
    TestProcessor unregistered (folders, "Unregistered");
    // Before registerParameterListeners runs, a parameter change neither counts nor marks the
    // preset dirty.
    unregistered.setValue ("mix", 10.0f);
    EXPECT_EQ (unregistered.parameterChangedCount, 0);
    EXPECT_FALSE (unregistered.getPresetsManager().isDirty());

    // The fixture registered once already; a second registration adds nothing.
    processor.registerParameterListeners();

    processor.setValue ("mix", 10.0f);
    EXPECT_EQ (processor.parameterChangedCount, 1);
    EXPECT_TRUE (manager().isDirty());

    processor.setValue ("gain", -20.0f);
    processor.setValue ("enabled", 0.0f);
    // One count per change shows that the repeated registration added no second listener.
    EXPECT_EQ (processor.parameterChangedCount, 3);

    // Listeners hear the first change only: a change while dirty calls nobody.
    EXPECT_EQ (presetsListener.events, juce::StringArray ("dirty:1"));
}

TEST_F (PluginProcessorTest, LockListEditing)
{
    processor.setParameterLocked ("wet", true);
    processor.setParameterLocked ("dry", true);
    processor.setParameterLocked ("wet", true);
    processor.setParameterLocked ("", true);
    // The repeated "wet" and the empty id are dropped; the order is that of first locking.
    EXPECT_EQ (processor.getLockedParams(), juce::StringArray ("wet", "dry"));
    EXPECT_TRUE (processor.isParameterLocked ("dry"));

    processor.setParameterLocked ("wet", false);
    EXPECT_EQ (processor.getLockedParams(), juce::StringArray ("dry"));
    EXPECT_FALSE (processor.isParameterLocked ("wet"));

    processor.setLockedParams ({ "a", "", "b" });
    // setLockedParams replaces the whole list, dropping empty ids.
    EXPECT_EQ (processor.getLockedParams(), juce::StringArray ("a", "b"));
}

TEST_F (PluginProcessorTest, ProcessBlockFlushesDenormalsOnlyWhileItRuns)
{
    runOneBlock();
    EXPECT_EQ (processor.processCount, 1);
    EXPECT_TRUE (processor.denormalsFlushedInLastBlock);

    // Half the smallest normal float is a denormal, nonzero unless flush-to-zero is still on;
    // volatile stops the compiler working out the product at build time.
    volatile float smallestNormal = std::numeric_limits<float>::min();
    volatile float half = 0.5f;
    EXPECT_NE (smallestNormal * half, 0.0f) << "the caller's floating-point mode must come back";
}

TEST_F (PluginProcessorTest, EveryLoadResetsTheProductOnceBeforeItsNextBlock)
{
    const auto chunk = chunkOf (processor);

    runOneBlock();
    EXPECT_EQ (processor.resetCount, 0) << "no load, no reset";

    restore (chunk);
    restore (chunk);
    EXPECT_EQ (processor.resetCount, 0) << "the reset belongs to the audio thread";
    runOneBlock();
    // The two restores before this block yield one reset, and only when the block runs; the block
    // after adds none.
    EXPECT_EQ (processor.resetCount, 1);
    runOneBlock();
    EXPECT_EQ (processor.resetCount, 1);

    const auto preset = folders.userFolder.getChildFile ("A.tpreset");
    ASSERT_TRUE (manager().savePreset (preset, false));
    runOneBlock();
    EXPECT_EQ (processor.resetCount, 1) << "a save without reload loads nothing";

    ASSERT_TRUE (manager().loadPreset (preset));
    restore (chunk);
    runOneBlock();
    runOneBlock();
    // loadPreset and restore are two loads, yet the next block resets once; processCount 6 counts
    // the six runOneBlock calls in this test.
    EXPECT_EQ (processor.resetCount, 2);
    EXPECT_EQ (processor.processCount, 6);
}

TEST_F (PluginProcessorTest, PrepareStoresTheRateAndPreparesTheProduct)
{
    processor.prepareToPlay (48000.0, 256);
    EXPECT_EQ (processor.getCurrentSampleRate(), 48000.0);
    EXPECT_EQ (processor.prepareCount, 1);

    processor.prepareToPlay (96000.0, 64);
    EXPECT_EQ (processor.getCurrentSampleRate(), 96000.0);
    EXPECT_EQ (processor.prepareCount, 2);
}

TEST_F (PluginProcessorTest, BypassDelaysByTheReportedLatency)
{
    // Latency 100 exceeds the 64-sample block, so silence fills the first block and 36 samples of
    // the second; position 100 gives 1.
    for (int latency : { 0, 1, 7, 100 })
    {
        SCOPED_TRACE (latency);
        processor.maxLatencySamples = latency;
        processor.setLatencySamples (latency);
        processor.prepareToPlay (48000.0, 64);
        expectBypassDelay (latency, 2);
    }
}

TEST_F (PluginProcessorTest, BypassDelayKeepsItsLargestCapacityAndClampsToIt)
{
    processor.maxLatencySamples = 64;
    // This prepare sizes the delay line for 64 samples; the later prepare with a maximum of 8
    // keeps that capacity, which is why latency 32 still delays by 32.
    processor.prepareToPlay (48000.0, 64);

    processor.maxLatencySamples = 8;
    processor.prepareToPlay (48000.0, 64);
    processor.setLatencySamples (32);
    expectBypassDelay (32, 2);

    // A product that reports more than it promised gets the most the line holds.
    processor.prepareToPlay (48000.0, 64);
    processor.setLatencySamples (500);
    // 500 is clamped to the line's 64: position 64, the first sample of the second block, expects
    // 1.
    expectBypassDelay (64, 2);
}

TEST_F (PluginProcessorTest, BypassNeverTouchesChannelsItWasNotPreparedFor)
{
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (processor.setBusesLayout (mono));

    processor.maxLatencySamples = 5;
    processor.setLatencySamples (5);
    processor.prepareToPlay (48000.0, 64);

    // Hosts may hand over more channels than the output has.
    auto buffer = ramp (4, 64, 0);
    juce::MidiBuffer midi;
    // Channel 0 is delayed by 5, so sample 5 carries the first value 1 and sample 63 carries 59;
    // channels 1 to 3, handed -1, -2 and so on, come out cleared rather than passed or delayed.
    processor.processBlockBypassed (buffer, midi);

    EXPECT_EQ (buffer.getSample (0, 4), 0.0f);
    EXPECT_EQ (buffer.getSample (0, 5), 1.0f);
    EXPECT_EQ (buffer.getSample (0, 63), 59.0f);

    for (int channel = 1; channel < 4; ++channel)
        EXPECT_EQ (buffer.getMagnitude (channel, 0, 64), 0.0f) << channel;
}

TEST_F (PluginProcessorTest, BypassBeforeAnyPreparationPassesAudioThrough)
{
    auto buffer = ramp (2, 16, 0);
    juce::MidiBuffer midi;
    // With no delay line yet, the ramp comes through unchanged: channel 1's last sample is -16.
    processor.processBlockBypassed (buffer, midi);
    EXPECT_EQ (buffer.getSample (0, 0), 1.0f);
    EXPECT_EQ (buffer.getSample (1, 15), -16.0f);
}

TEST_F (PluginProcessorTest, AudioCallbacksAllocateNothingAfterPreparation)
{
    processor.maxLatencySamples = 256;
    processor.setLatencySamples (100);
    processor.prepareToPlay (48000.0, 512);
    // The restore leaves a reset pending, so the counted processBlock also runs that reset, as
    // resetCount 1 below shows.
    restore (chunkOf (processor));

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;

    // The recording listener allocates; a real one only posts a message.
    manager().removeListener (&presetsListener);

    auto* mix = processor.apvts.getParameter ("mix");

    // The count spans processing, bypass, a parameter change that marks the preset dirty, and
    // bypass again; 0 together with isDirty true shows that marking dirty on the audio thread also
    // allocates nothing.
    savu::test::ScopedAllocationCounter allocations;
    processor.processBlock (buffer, midi);
    processor.processBlockBypassed (buffer, midi);
    mix->setValueNotifyingHost (0.75f); // host automation on the audio thread
    processor.processBlockBypassed (buffer, midi);
    EXPECT_EQ (allocations.getCount(), 0);
    EXPECT_EQ (processor.resetCount, 1);
    EXPECT_TRUE (manager().isDirty());
}
