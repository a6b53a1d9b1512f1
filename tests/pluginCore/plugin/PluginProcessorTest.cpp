/*
 * Tests the plugin processor base class through TestProcessor and ProcessorFixture. The early
 * cases cover buses, programs, the state tag and version texts, the editor size fallbacks, preset
 * dirty marking, the lock list and denormal flushing. Later cases check that a state load resets
 * the product once on the audio thread, that preparation limits block sizes, and how unusable
 * sample rates are handled. Bypass cases feed known signals block by block through processBlock
 * and processBlockBypassed, record every output sample, and compare it exactly with the delayed
 * input, the product's drone, or a linear 480-sample crossfade between them. The mono-bypass
 * fixture keeps its own per-sample record of what each output should carry and whether a fade is
 * still running.
 */
#include "pluginCore/plugin/ProcessingLimits.h"
#include "tests/pluginCore/support/ProcessorFixture.h"
#include "tests/pluginCore/support/TestEditor.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/LockCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <regex>
#include <utility>

using savu::test::ProcessorFixture;
using savu::test::TestProcessor;

namespace
{
// Adds a ramp signal and a check that the bypass delays that ramp by an exact number of samples.
class PluginProcessorTest : public ProcessorFixture
{
protected:
    /** One block of a ramp 1, 2, 3 ... continuing from `start` on every channel. */
    static juce::AudioBuffer<float> ramp (int channels, int samples, int start)
    {
        // Every sample's value identifies its position and channel: block start 64, index 0 gives
        // 65 on channel 0 and -65 on every other channel.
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

        // Three consecutive blocks continue one ramp, so a delay longer than a block still has to
        // carry samples across block boundaries.
        for (int block = 0; block < 3; ++block)
        {
            auto buffer = ramp (channels, blockSize, block * blockSize);
            processor.processBlockBypassed (buffer, midi);

            for (int channel = 0; channel < channels; ++channel)
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto position = block * blockSize + i;
                    // The first `delay` positions are silent, and after that the ramp is shifted
                    // by the delay. For example, delay 7 at position 10 expects 4 on channel 0 and
                    // -4 on channel 1.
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
    // There is one program with index 0, and it has no name: selecting another program and
    // renaming this one must both leave it that way.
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
    // Initialisers passed to the constructor fill the data and settings trees; the fixture's
    // processor, built without them, must keep an empty data tree.
    TestProcessor filled (folders, "Filled",
                          [] (juce::ValueTree& data) { data.setProperty ("seed", 7, nullptr); },
                          [] (juce::ValueTree& settings) { settings.appendChild (juce::ValueTree ("Panel"), nullptr); });

    EXPECT_EQ ((int) filled.dataTree.getProperty ("seed"), 7);
    EXPECT_EQ (filled.settingsTree.getNumChildren(), 1);
    EXPECT_EQ (processor.dataTree.getNumProperties(), 0);
}

TEST_F (PluginProcessorTest, CreatesMissingPresetFolders)
{
    EXPECT_TRUE (folders.factoryFolder.isDirectory());
    EXPECT_TRUE (folders.userFolder.isDirectory());
    EXPECT_TRUE (folders.designerFolder.isDirectory());
    // The three preset folders exist, but no init preset file is written in them.
    EXPECT_FALSE (folders.initPresetFile.exists());
}

TEST_F (PluginProcessorTest, StateTagNameDropsSpacesUnderscoresHyphensAndColons)
{
    struct Case { const char* name; const char* tag; };

    // Spaces, underscores, hyphens and colons are removed and everything else is kept; for
    // example, "My Plug-in: X" becomes "MyPluginX".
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

    // betaNumber -1 means a release with no suffix, 0 adds "beta" without a number, and 3 adds
    // "beta 3". Passing true drops the spaces.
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
    // The build date in parentheses: a three-letter month, a day padded with a space or a digit,
    // and a four-digit year.
    const std::string date = "\\(([A-Z][a-z]{2}) ([ 1-3][0-9]) ([0-9]{4})\\)";

    // Outside any plugin wrapper the format reads "Undefined". Two spaces separate the version
    // from the date.
    EXPECT_TRUE (std::regex_match (processor.getVersionInfoText().toStdString(),
                                   std::regex ("Test Plug-in - Undefined \n\nversion " + version + "  " + date)))
        << processor.getVersionInfoText();

    // A beta adds "Beta" to the heading line and "beta 3" after the version.
    processor.betaNumber = 3;
    EXPECT_TRUE (std::regex_match (processor.getVersionInfoText().toStdString(),
                                   std::regex ("Test Plug-in - Undefined Beta \n\nversion " + version + " beta 3  " + date)))
        << processor.getVersionInfoText();

    EXPECT_EQ (processor.getAdditionalInfoText(), "");
}

TEST_F (PluginProcessorTest, PluginInfoXmlCarriesCompanyAndVersion)
{
    // The tag is the state tag name, and there are exactly two attributes: company, then version.
    const auto info = processor.createPluginInfoXml();
    ASSERT_NE (info, nullptr);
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
    // SharedResourcePointer gives every user in the process the same PluginSettings. The tree is
    // therefore cleared before each case and again at the end, so no other test sees these values.
    juce::SharedResourcePointer<ov::pluginCore::PluginSettings> settings;
    struct Case { int stateWidth, stateHeight; const char* storedWidth; const char* storedHeight; int width, height; };

    // A positive size from the state wins. A state size of 0 or -1 falls back to the stored
    // settings. Missing, zero, "junk" or negative stored values fall back to 1050 by 900.
    for (auto c : { Case { -1, -1, nullptr, nullptr, 1050, 900 },
                    Case { -1, -1, "0", "0", 1050, 900 },
                    Case { -1, -1, "700", "500", 700, 500 },
                    Case { -1, -1, "junk", "-4", 1050, 900 },
                    Case { 640, 480, "700", "500", 640, 480 },
                    Case { 0, 0, "700", "500", 700, 500 } })
    {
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
    // Without an editorFactory, createEditor is expected to return null.
    EXPECT_EQ (processor.createEditor(), nullptr);

    // No update check from this editor.
    juce::SharedResourcePointer<ov::pluginCore::PluginSettings>()->tree.setProperty (ov::pluginCore::SettingsIds::checkForUpdates, "0", nullptr);

    // The factory's editor is initialised with the saved size and the owning processor.
    processor.editorFactory = [] (TestProcessor& owner) { return new savu::test::TestEditor (owner); };
    processor.setSavedEditorSize (640, 480);

    // The caller owns what createEditor returns, so the editor is destroyed at the end of the
    // test.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 640);
    EXPECT_EQ (editor->getHeight(), 480);
    EXPECT_EQ (&editor->processor, &processor);
    EXPECT_TRUE (dynamic_cast<ov::pluginCore::PluginEditor&> (*editor).isInitialised());
}

TEST_F (PluginProcessorTest, ParameterChangesMarkThePresetDirtyOnlyOnceRegistered)
{
    // This processor never registered its parameter listeners, so a change is neither counted nor
    // marks its presets dirty.
    TestProcessor unregistered (folders, "Unregistered");
    unregistered.setValue ("mix", 10.0f);
    EXPECT_EQ (unregistered.parameterChangedCount, 0);
    EXPECT_FALSE (unregistered.getPresetsManager().isDirty());

    // The fixture registered once already; a second registration adds nothing.
    processor.registerParameterListeners();

    // Each change counts once: the fixture's registration plus the second one still yield a single
    // call per change.
    processor.setValue ("mix", 10.0f);
    EXPECT_EQ (processor.parameterChangedCount, 1);
    EXPECT_TRUE (manager().isDirty());

    processor.setValue ("gain", -20.0f);
    processor.setValue ("enabled", 0.0f);
    EXPECT_EQ (processor.parameterChangedCount, 3);

    // Listeners hear the first change only: a change while dirty calls nobody.
    EXPECT_EQ (presetsListener.events, juce::StringArray ("dirty:1"));
}

TEST_F (PluginProcessorTest, LockListEditing)
{
    // Locking an ID twice or locking an empty ID is ignored, and the IDs keep the order they were
    // first locked in.
    processor.setParameterLocked ("wet", true);
    processor.setParameterLocked ("dry", true);
    processor.setParameterLocked ("wet", true);
    processor.setParameterLocked ("", true);
    EXPECT_EQ (processor.getLockedParams(), juce::StringArray ("wet", "dry"));
    EXPECT_TRUE (processor.isParameterLocked ("dry"));

    processor.setParameterLocked ("wet", false);
    EXPECT_EQ (processor.getLockedParams(), juce::StringArray ("dry"));
    EXPECT_FALSE (processor.isParameterLocked ("wet"));

    // setLockedParams replaces the whole list and drops empty entries.
    processor.setLockedParams ({ "a", "", "b" });
    EXPECT_EQ (processor.getLockedParams(), juce::StringArray ("a", "b"));
}

TEST_F (PluginProcessorTest, ProcessBlockFlushesDenormalsOnlyWhileItRuns)
{
    runOneBlock();
    EXPECT_EQ (processor.processCount, 1);
    EXPECT_TRUE (processor.denormalsFlushedInLastBlock);

    // volatile forces the multiply to happen at run time under the current floating-point mode.
    // With flush-to-zero still on, half of the smallest normal float would read as 0.
    volatile float smallestNormal = std::numeric_limits<float>::min();
    volatile float half = 0.5f;
    EXPECT_NE (smallestNormal * half, 0.0f) << "the caller's floating-point mode must come back";
}

TEST_F (PluginProcessorTest, EveryLoadResetsTheProductOnceBeforeItsNextBlock)
{
    const auto chunk = chunkOf (processor);

    // A block run before any load must not reset.
    runOneBlock();
    EXPECT_EQ (processor.resetCount, 0) << "no load, no reset";

    // Two restores before a block still produce a single reset, and it happens when the next block
    // is processed.
    restore (chunk);
    restore (chunk);
    EXPECT_EQ (processor.resetCount, 0) << "the reset belongs to the audio thread";
    runOneBlock();
    EXPECT_EQ (processor.resetCount, 1);
    runOneBlock();
    EXPECT_EQ (processor.resetCount, 1);

    const auto preset = folders.userFolder.getChildFile ("A.tpreset");
    ASSERT_TRUE (manager().savePreset (preset, false));
    runOneBlock();
    EXPECT_EQ (processor.resetCount, 1) << "a save without reload loads nothing";

    // A preset load and a restore before the same block merge into one more reset, giving 2 in
    // total. processCount 6 counts the six runOneBlock calls.
    ASSERT_TRUE (manager().loadPreset (preset));
    restore (chunk);
    runOneBlock();
    runOneBlock();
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

// Hosts announce what they like; every memory of a product is sized from it.
TEST_F (PluginProcessorTest, TheProductIsPreparedForNoLongerBlockThanTheLargest)
{
    // Announced block sizes are clamped to the range 0 to largest: oversized ones become largest,
    // and 0 or negative become 0.
    constexpr auto largest = ov::pluginCore::ProcessingLimits::largestBlockSize;

    const struct
    {
        int announced, prepared;
    } cases[] = {
        { 512, 512 }, { largest, largest }, { largest + 1, largest }, { 1 << 30, largest },
        { std::numeric_limits<int>::max(), largest }, { 0, 0 }, { -512, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.announced);
        processor.prepareToPlay (48000.0, c.announced);
        EXPECT_EQ (processor.preparedBlockSize, c.prepared);
        EXPECT_EQ (processor.getPreparedSampleRate(), 48000.0);
    }
}

namespace
{
// Rates that no host runs at, and how they reach a processor: a host calling
// JUCE directly hands them on unchecked.
const double unusableSampleRates[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity(), 0.0, -1.0, 7999.0, 768001.0, 1.0e9 };
} // namespace

// After a usable 96 kHz preparation, an unusable rate still prepares the product again, with the
// new block size of 128 but the last usable rate.
TEST_F (PluginProcessorTest, ARateNoHostRunsAtPreparesAgainAtTheLastUsableOne)
{
    for (const auto rate : unusableSampleRates)
    {
        SCOPED_TRACE (rate);
        processor.prepareToPlay (96000.0, 256);
        const auto preparations = processor.prepareCount;

        // Counts the bytes allocated by this one prepareToPlay call, to show it stays within the
        // small bound below.
        savu::test::ScopedAllocationCounter allocations;
        processor.prepareToPlay (rate, 128);
        const auto bytes = allocations.getBytes(); // before a failing check allocates its message

        EXPECT_EQ (processor.prepareCount, preparations + 1);
        EXPECT_EQ (processor.getPreparedSampleRate(), 96000.0);
        EXPECT_EQ (processor.preparedBlockSize, 128);
        EXPECT_EQ (processor.getCurrentSampleRate(), 96000.0);
        EXPECT_LT (bytes, 1u << 20); // the bypass's fade at 96 kHz: a few kilobytes
    }
}

// While no usable rate has ever arrived, nothing is prepared and the current rate stays 0.
TEST_F (PluginProcessorTest, ARateNoHostRunsAtBeforeAnyUsableOnePreparesNothing)
{
    for (const auto rate : unusableSampleRates)
    {
        SCOPED_TRACE (rate);
        savu::test::ScopedAllocationCounter allocations;
        processor.prepareToPlay (rate, 512);
        const auto bytes = allocations.getBytes();

        EXPECT_EQ (processor.prepareCount, 0);
        EXPECT_EQ (processor.getCurrentSampleRate(), 0.0);
        EXPECT_LT (bytes, 1u << 20);
    }

    // Unprepared, the bypass passes the input on.
    auto buffer = ramp (2, 16, 0);
    juce::MidiBuffer midi;
    // The ramp's sample 15 is 16, so reading 16 here shows the input passed through unchanged.
    processor.processBlockBypassed (buffer, midi);
    EXPECT_EQ (buffer.getSample (0, 15), 16.0f);

    // The range's ends are usable.
    for (const auto rate : { ov::pluginCore::ProcessingLimits::lowestSampleRate, ov::pluginCore::ProcessingLimits::highestSampleRate })
    {
        // lowestSampleRate and highestSampleRate themselves are accepted as usable.
        processor.prepareToPlay (rate, 512);
        EXPECT_EQ (processor.getPreparedSampleRate(), rate);
    }
}

TEST_F (PluginProcessorTest, BypassDelaysByTheReportedLatency)
{
    // Latency 100 is longer than the 64-sample block, so the delayed samples have to cross blocks.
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
    // The first preparation sizes the delay for 64 samples. The second asks for only 8 but keeps
    // the 64, which is why a latency of 32 is still delayed in full.
    processor.maxLatencySamples = 64;
    processor.prepareToPlay (48000.0, 64);

    processor.maxLatencySamples = 8;
    processor.prepareToPlay (48000.0, 64);
    processor.setLatencySamples (32);
    expectBypassDelay (32, 2);

    // A product that reports more than it promised gets the most the line holds.
    processor.prepareToPlay (48000.0, 64);
    // 500 is above the kept capacity of 64, so the delay is clamped to 64.
    processor.setLatencySamples (500);
    expectBypassDelay (64, 2);
}

TEST_F (PluginProcessorTest, BypassNeverTouchesChannelsItWasNotPreparedFor)
{
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    // Mono in and out, with a latency of 5.
    ASSERT_TRUE (processor.setBusesLayout (mono));

    processor.maxLatencySamples = 5;
    processor.setLatencySamples (5);
    processor.prepareToPlay (48000.0, 64);

    // Hosts may hand over more channels than the output has.
    auto buffer = ramp (4, 64, 0);
    juce::MidiBuffer midi;
    processor.processBlockBypassed (buffer, midi);

    // Channel 0 is delayed by 5: samples 0 to 4 are silent, sample 5 holds the ramp's first value
    // 1, and sample 63 holds 59.
    EXPECT_EQ (buffer.getSample (0, 4), 0.0f);
    EXPECT_EQ (buffer.getSample (0, 5), 1.0f);
    EXPECT_EQ (buffer.getSample (0, 63), 59.0f);

    // The extra channels held a non-zero ramp, so a magnitude of 0 shows they come out silent.
    for (int channel = 1; channel < 4; ++channel)
        EXPECT_EQ (buffer.getMagnitude (channel, 0, 64), 0.0f) << channel;
}

TEST_F (PluginProcessorTest, BypassBeforeAnyPreparationPassesAudioThrough)
{
    auto buffer = ramp (2, 16, 0);
    juce::MidiBuffer midi;
    // Unprepared, the bypass leaves the ramp as it came in on both channels.
    processor.processBlockBypassed (buffer, midi);
    EXPECT_EQ (buffer.getSample (0, 0), 1.0f);
    EXPECT_EQ (buffer.getSample (1, 15), -16.0f);
}

TEST_F (PluginProcessorTest, AudioCallbacksAllocateNothingAfterPreparation)
{
    processor.maxLatencySamples = 256;
    processor.setLatencySamples (100);
    // Preparing and then restoring leaves a reset pending, so the processBlock below also runs
    // that reset inside the counted span.
    processor.prepareToPlay (48000.0, 512);
    restore (chunkOf (processor));

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;

    // The recording listener allocates; a real one only posts a message.
    manager().removeListener (&presetsListener);

    auto* mix = processor.apvts.getParameter ("mix");

    // The counter covers processing, bypassing and a parameter change made as host automation.
    // That change must still mark the preset dirty, and none of it may allocate.
    savu::test::ScopedAllocationCounter allocations;
    processor.processBlock (buffer, midi);
    processor.processBlockBypassed (buffer, midi);
    mix->setValueNotifyingHost (0.75f); // host automation on the audio thread
    processor.processBlockBypassed (buffer, midi);
    EXPECT_EQ (allocations.getCount(), 0);
    EXPECT_EQ (processor.resetCount, 1);
    EXPECT_TRUE (manager().isDirty());
}

//==============================================================================
// The host's bypass, switched while the product's output differs from its
// input in every sample: a drone (0.53 to 1.07 on the left) against a 1 kHz
// sine of 0.25 at the input.
namespace
{
constexpr double bypassRate = 48000.0;
// The drone ranges from 0.53 to 1.07 and the 0.25 sine from -0.25 to 0.25, so product and input
// never meet, and the gain formula below never divides by zero.
constexpr int fadeLength = 480; // 10 ms at 48 kHz
constexpr float droneLevel = 0.8f;

// The sample index is absolute across blocks, so the sine's phase continues from block to block.
// The right channel carries the negated sine.
float bypassInput (int channel, juce::int64 sample)
{
    const auto value = 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double) sample / bypassRate);
    return channel == 0 ? value : -value;
}

/** What a host heard, per channel, and the input it sent. */
struct BypassRun
{
    std::vector<float> input[2], output[2];
};

/** Sends numBlocks blocks of the input through the processor, each one
    processed or bypassed as bypassedAt (block index) says. */
BypassRun runBlocks (TestProcessor& processor, int blockSize, int numBlocks, const std::function<bool (int)>& bypassedAt)
{
    // One buffer is reused for every block and refilled from the absolute position block *
    // blockSize + i.
    BypassRun run;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < numBlocks; ++block)
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto value = bypassInput (channel, (juce::int64) block * blockSize + i);
                buffer.setSample (channel, i, value);
                run.input[channel].push_back (value);
            }
        }

        // The callback chooses per block whether the host calls the processing or the bypassed
        // path.
        if (bypassedAt (block))
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                run.output[channel].push_back (buffer.getSample (channel, i));
    }

    return run;
}

float delayedInput (const BypassRun& run, int channel, size_t sample, int latency)
{
    // The input shifted by the latency, with zeros before it; for example, latency 37 at sample 40
    // gives input[3].
    return sample < (size_t) latency ? 0.0f : run.input[channel][sample - (size_t) latency];
}

/** The product's gain at a sample of a fade, read back from the output: 1
    where it is the product's output, 0 where it is the delayed input. */
float productGainAt (const BypassRun& run, size_t sample, float product, float delayed)
{
    // Solves out = delayed + g * (product - delayed) for g; for example, product 1.0, delayed 0.2
    // and output 0.6 give 0.5.
    return (run.output[0][sample] - delayed) / (product - delayed);
}

/** The largest jump of each channel in [from, to), the larger of the two. */
float largestJumpOf (const BypassRun& run, size_t from, size_t to)
{
    return juce::jmax (savu::test::largestJump (run.output[0], from, to), savu::test::largestJump (run.output[1], from, to));
}

class PluginProcessorBypassTest : public PluginProcessorTest
{
protected:
    // Both the maximum latency and the reported latency are set, so the bypass delay covers the
    // whole latency.
    void prepareDrone (int blockSize, int latency)
    {
        processor.droneLevel = droneLevel;
        processor.maxLatencySamples = latency;
        processor.setLatencySamples (latency);
        processor.prepareToPlay (bypassRate, blockSize);
    }

    // The drone the product is expected to put out, counted in samples since its last reset.
    float droneAt (juce::int64 samplesSinceReset, int channel = 0) const
    {
        return TestProcessor::droneSample (droneLevel, bypassRate, samplesSinceReset, channel);
    }

    /** Processed for 0.1 s, bypassed for 0.1 s, processed for 0.1 s. */
    void expectFadesEachWay (int blockSize, int latency)
    {
        // Zeroed here so the totals checked at the end count only this run, as the case loop calls
        // this once per case.
        processor.processedSamples = 0;
        processor.resetCount = 0;
        prepareDrone (blockSize, latency);

        // Rounds 4800 samples (0.1 s at 48 kHz) up to whole blocks: 100-sample blocks give 48
        // blocks and a switch at 4800, and 1024-sample blocks give 5 blocks and a switch at 5120.
        const auto blocksPerPart = (4800 + blockSize - 1) / blockSize;
        const auto bypassOn = (size_t) (blocksPerPart * blockSize);
        // With 64-sample blocks the bypass runs from 4800 to 9600 and the run ends at 14400. The
        // product must then process 4800 + 480 + 4800 = 10080 samples.
        const auto bypassOff = 2 * bypassOn;
        const auto run = runBlocks (processor, blockSize, 3 * blocksPerPart,
                                    [&] (int block) { return block >= blocksPerPart && block < 2 * blocksPerPart; });
        const auto end = run.output[0].size();

        // A switch may not jump further than the signal does elsewhere.
        const auto own = std::max ({ largestJumpOf (run, 1, bypassOn),
                                      largestJumpOf (run, bypassOn + fadeLength + 1, bypassOff),
                                      largestJumpOf (run, bypassOff + fadeLength + 1, end) });
        // Each window starts one sample before the switch and ends one sample past the fade, so
        // the step into the fade and the step out of it are both measured. The 1.1 allows for the
        // sine's own steps landing there.
        EXPECT_LE (largestJumpOf (run, bypassOn - 1, bypassOn + fadeLength + 1), 1.1f * own) << "switching on";
        EXPECT_LE (largestJumpOf (run, bypassOff - 1, bypassOff + fadeLength + 1), 1.1f * own) << "switching off";

        // Once faded, the bypass is the delayed input and the rest the product's output, exactly.
        for (int channel = 0; channel < 2; ++channel)
        {
            // Once the fade-out is over, the output must be the delayed input exactly, with no
            // trace of the product left.
            for (auto n = bypassOn + fadeLength; n < bypassOff; ++n)
                ASSERT_EQ (run.output[channel][n], delayedInput (run, channel, n, latency)) << "channel " << channel << ", sample " << n;

            // The drone is counted from bypassOff here, because the product was reset when the
            // bypass ended.
            for (auto n = bypassOff + fadeLength; n < end; ++n)
                ASSERT_EQ (run.output[channel][n], droneAt ((juce::int64) (n - bypassOff), channel)) << "channel " << channel << ", sample " << n;
        }

        // The product's gain falls, then rises, by 1/480 a sample.
        for (int i = 0; i < fadeLength; ++i)
        {
            // At fade sample i the product's gain is 1 - (i + 1) / 480, so it reaches 0 at i =
            // 479; for example, i = 239 gives 0.5. The fade-in below mirrors this.
            const auto out = bypassOn + (size_t) i;
            ASSERT_NEAR (productGainAt (run, out, droneAt ((juce::int64) out), delayedInput (run, 0, out, latency)),
                         1.0f - (float) (i + 1) / fadeLength, 1.0e-4f) << "fading out, sample " << i;

            // The product restarted from its reset when the bypass ended.
            const auto in = bypassOff + (size_t) i;
            ASSERT_NEAR (productGainAt (run, in, droneAt (i), delayedInput (run, 0, in, latency)),
                         (float) (i + 1) / fadeLength, 1.0e-4f) << "fading in, sample " << i;
        }

        // The product ran until its output had faded out, then not until the
        // bypass ended, and restarted from a reset.
        EXPECT_EQ (processor.processedSamples, (juce::int64) (bypassOn + fadeLength + (end - bypassOff)));
        EXPECT_EQ (processor.resetCount, 1);
    }
};
} // namespace

TEST_F (PluginProcessorBypassTest, FadesEachWayOverTenMillisecondsWithoutAJump)
{
    struct Case { int blockSize, latency; };

    // Blocks shorter than the fade, longer than it, and neither dividing it;
    // latencies shorter and longer than the fade.
    for (auto c : { Case { 64, 0 }, Case { 512, 0 }, Case { 100, 37 }, Case { 1024, 300 }, Case { 256, 1000 } })
    {
        SCOPED_TRACE (juce::String (c.blockSize) + " samples a block, latency " + juce::String (c.latency));
        // The cases differ in block size and latency, so fade ends and block ends fall in
        // different places.
        expectFadesEachWay (c.blockSize, c.latency);
    }
}

TEST_F (PluginProcessorBypassTest, ABypassShorterThanItsFadeTurnsBackWithoutStoppingTheProduct)
{
    constexpr int blockSize = 64;
    prepareDrone (blockSize, 0);

    // Three blocks bypassed: the fade-out is 192 of its 480 samples in.
    const auto run = runBlocks (processor, blockSize, 40, [] (int block) { return block >= 10 && block < 13; });
    // Switching off at block 13 is 192 samples into the fade-out, so the product's gain there is 1
    // - 192/480 = 0.6.
    const size_t bypassOn = 10 * blockSize, bypassOff = 13 * blockSize;

    // The product never stopped: all 40 * 64 = 2560 samples were processed, and nothing reset it.
    EXPECT_EQ (processor.resetCount, 0);
    EXPECT_EQ (processor.processedSamples, 40 * blockSize);

    // From a gain of 0.6 back to 1 over a whole fade.
    EXPECT_NEAR (productGainAt (run, bypassOff - 1, droneAt ((juce::int64) bypassOff - 1), run.input[0][bypassOff - 1]), 0.6f, 1.0e-4f);
    // Halfway back, after 240 samples, the gain is 0.6 + 0.4 * 240/480 = 0.8.
    EXPECT_NEAR (productGainAt (run, bypassOff + 239, droneAt ((juce::int64) bypassOff + 239), run.input[0][bypassOff + 239]), 0.8f, 1.0e-4f);

    // Without a reset the drone is still counted from the first sample of the run.
    for (auto n = bypassOff + fadeLength; n < run.output[0].size(); ++n)
        ASSERT_EQ (run.output[0][n], droneAt ((juce::int64) n)) << n;

    const auto own = juce::jmax (largestJumpOf (run, 1, bypassOn), largestJumpOf (run, bypassOff + fadeLength + 1, run.output[0].size()));
    EXPECT_LE (largestJumpOf (run, bypassOn - 1, bypassOff + fadeLength + 1), 1.1f * own);
}

TEST_F (PluginProcessorBypassTest, TheFirstBlockAfterAPreparationTakesTheHostsModeAtOnce)
{
    constexpr int blockSize = 64;
    constexpr int latency = 10;
    prepareDrone (blockSize, latency);
    runBlocks (processor, blockSize, 4, [] (int) { return false; });
    const auto processed = processor.processedSamples;

    // Nothing plays across a preparation: there is nothing to fade from.
    processor.prepareToPlay (bypassRate, blockSize);
    auto run = runBlocks (processor, blockSize, 4, [] (int) { return true; });

    for (int channel = 0; channel < 2; ++channel)
        for (size_t n = 0; n < run.output[channel].size(); ++n)
            ASSERT_EQ (run.output[channel][n], delayedInput (run, channel, n, latency)) << channel << ", " << n;

    // A bypass from the first block never starts the fade-out, so processedSamples stays as it
    // was.
    EXPECT_EQ (processor.processedSamples, processed) << "a bypass from the start never runs the product";

    processor.prepareToPlay (bypassRate, blockSize);
    run = runBlocks (processor, blockSize, 4, [] (int) { return false; });

    // A processed first block is the drone at once, counted from zero after the preparation.
    for (size_t n = 0; n < run.output[0].size(); ++n)
        ASSERT_EQ (run.output[0][n], droneAt ((juce::int64) n)) << n;
}

TEST_F (PluginProcessorBypassTest, ALoadDuringABypassAndItsEndResetTheProductOnce)
{
    constexpr int blockSize = 64;
    prepareDrone (blockSize, 0);
    runBlocks (processor, blockSize, 2, [] (int) { return false; });
    // Ten bypassed blocks are 640 samples, longer than the 480-sample fade, so the product has
    // stopped before the load.
    runBlocks (processor, blockSize, 10, [] (int) { return true; });

    restore (chunkOf (processor));
    runBlocks (processor, blockSize, 2, [] (int) { return true; });
    EXPECT_EQ (processor.resetCount, 0) << "the silenced product waits for the bypass to end";

    runBlocks (processor, blockSize, 2, [] (int) { return false; });
    // The reset the load left pending runs once, when processing resumes.
    EXPECT_EQ (processor.resetCount, 1);
}

TEST_F (PluginProcessorBypassTest, TheProductTakesTheHostsMidiOnlyWhileItProcesses)
{
    constexpr int blockSize = 64;
    prepareDrone (blockSize, 0);

    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 10);

    // While processing, the product sees the host's single note, and the host's buffer still holds
    // that note afterwards.
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.midiEventsInLastBlock, 1);
    EXPECT_EQ (midi.getNumEvents(), 1) << "the host's events are the host's";

    // Fading out: the product runs, but is about to stop.
    processor.processBlockBypassed (buffer, midi);
    // processCount 2 shows the product ran during the first bypassed block, but it receives no
    // MIDI there.
    EXPECT_EQ (processor.processCount, 2);
    EXPECT_EQ (processor.midiEventsInLastBlock, 0);

    for (int block = 0; block < 10; ++block)
        processor.processBlockBypassed (buffer, midi);

    // After ten more bypassed blocks (640 samples, past the fade) processing resumes, and the
    // product sees the host's MIDI again.
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.midiEventsInLastBlock, 1);
}

TEST_F (PluginProcessorBypassTest, SwitchingTheBypassNeitherAllocatesNorLocks)
{
    struct Case { juce::AudioChannelSet input; int blockSize; };

    // A mono input makes the right output a copy of the left input's.
    for (const auto& c : { Case { juce::AudioChannelSet::stereo(), 64 }, Case { juce::AudioChannelSet::stereo(), 1024 },
                           Case { juce::AudioChannelSet::mono(), 64 }, Case { juce::AudioChannelSet::mono(), 1024 } })
    {
        const auto blockSize = c.blockSize;
        SCOPED_TRACE (c.input.getDescription() + ", " + juce::String (blockSize));
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        ASSERT_TRUE (processor.setBusesLayout (layout));
        // A latency of 100, so the bypass delay is in use during every switch.
        prepareDrone (blockSize, 100);

        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        midi.ensureSize (64);
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), blockSize - 1);

        savu::test::ScopedAllocationCounter allocations;
        savu::test::ScopedLockCounter locks;

        // Each way through a whole fade, then a switch back halfway through one.
        for (int block = 0; block < 3 * fadeLength / blockSize + 6; ++block)
        {
            // For 64-sample blocks the pattern repeats every 9 blocks: of the 28 blocks, 3, 9 to
            // 17, 24 and 27 are bypassed. For 1024-sample blocks, 6 blocks run with 2 and 3
            // bypassed, and every switch lands in a new block.
            if ((block / (fadeLength / blockSize + 2)) % 2 == 1 || block % 7 == 3)
                processor.processBlockBypassed (buffer, midi);
            else
                processor.processBlock (buffer, midi);
        }

        EXPECT_EQ (allocations.getCount(), 0);
        EXPECT_EQ (locks.getCount(), 0);
    }
}

//==============================================================================
// The host's bypass behind a mono input (1 in, 2 out): the right output has
// no input of its own, and hosts hand it over holding anything (JUCE's VST3
// client gives a scratch buffer it never clears). Here it holds a stale
// pattern far above the signal whenever a block arrives. The product passes
// its input through, the first input into both outputs, so that no output
// may ever exceed the input's peak.
namespace
{
// The input's peak; a fade's mix of two samples below it may round up by
// a step of the last digit.
constexpr float inputPeak = 0.25f * (1.0f + 1.0e-6f);

/** One block as a host sends it. */
struct HostBlock
{
    // A block may be shorter than the announced size; send asserts it never exceeds it.
    int numSamples = 64;
    bool bypassed = false;
    bool markedClear = false; ///< cleared by the host: silence in, and marked so
};

/** Each output channel's output, what it should carry (its own input, or
    the first input where it has none), and where the bypass had settled. */
struct FedRun
{
    // fading covers the 480 samples after any switch; after that a sample is settled as either
    // processing or bypassed, according to its block.
    enum class State { fading, processing, bypassed };

    // fed holds, per output channel, what that output should carry; output holds what the
    // processor actually wrote.
    std::vector<float> fed[2], output[2];
    std::vector<State> state;
};

juce::AudioProcessor::BusesLayout layoutWithInput (const juce::AudioChannelSet& input)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    return layout;
}

std::vector<HostBlock> processedBypassedProcessed (int blockSize)
{
    // 0.1 s each, as in the fades' table above.
    const auto blocksPerPart = (4800 + blockSize - 1) / blockSize;
    std::vector<HostBlock> blocks;

    // The brace initialiser sets numSamples and bypassed and leaves markedClear false.
    for (int block = 0; block < 3 * blocksPerPart; ++block)
        blocks.push_back ({ blockSize, block >= blocksPerPart && block < 2 * blocksPerPart });

    return blocks;
}

class PluginProcessorMonoBypassTest : public PluginProcessorTest
{
protected:
    PluginProcessorMonoBypassTest()
    {
        // Every test of this fixture starts from one mono input and a stereo output.
        EXPECT_TRUE (processor.setBusesLayout (layoutWithInput (juce::AudioChannelSet::mono())));
    }

    void prepare (int blockSize, int latency)
    {
        processor.maxLatencySamples = latency;
        processor.setLatencySamples (latency);
        processor.prepareToPlay (bypassRate, blockSize);
        announcedBlockSize = blockSize;
        position = 0;
        sinceSwitch = fadeLength; // the first block takes the host's mode at once
        // With no previous mode recorded, the first block after a preparation never counts as a
        // switch.
        lastBypassed.reset();
    }

    /** Sends the blocks in the processor's current layout, each block's
        output-only channel holding the stale pattern, and appends to run. */
    void send (const std::vector<HostBlock>& blocks, FedRun& run)
    {
        // Each block is a view over this memory with the host's sample count. A channel without
        // input therefore holds whatever is written into it, which here is the stale pattern.
        juce::AudioBuffer<float> memory (2, announcedBlockSize);
        juce::MidiBuffer midi;
        const auto numInputs = processor.getTotalNumInputChannels();

        for (const auto& hostBlock : blocks)
        {
            ASSERT_LE (hostBlock.numSamples, announcedBlockSize);
            juce::AudioBuffer<float> block (memory.getArrayOfWritePointers(), 2, hostBlock.numSamples);

            for (int i = 0; i < hostBlock.numSamples; ++i)
            {
                const auto sample = position + i;

                // Input channels get the sine; a channel with no input gets the stale pattern.
                for (int channel = 0; channel < 2; ++channel)
                    block.setSample (channel, i, channel < numInputs ? bypassInput (channel, sample) : savu::test::staleSample (i));

                // An output with no input of its own should carry the first input, or silence if
                // the block is marked clear or there is no input at all.
                const auto first = hostBlock.markedClear || numInputs == 0 ? 0.0f : bypassInput (0, sample);
                run.fed[0].push_back (first);
                // The right output carries its own input only when a second input exists and the
                // block is not cleared.
                run.fed[1].push_back (numInputs > 1 && ! hostBlock.markedClear ? bypassInput (1, sample) : first);
            }

            // Clearing after filling makes the whole block silent, which matches the zeros
            // recorded in fed.
            if (hostBlock.markedClear)
                block.clear();

            // A change of mode restarts the fade count, so it follows the processor's switches.
            if (lastBypassed.has_value() && *lastBypassed != hostBlock.bypassed)
                sinceSwitch = 0;

            lastBypassed = hostBlock.bypassed;

            if (hostBlock.bypassed)
                processor.processBlockBypassed (block, midi);
            else
                processor.processBlock (block, midi);

            // sinceSwitch advances per sample, so a fade that spans short or cleared blocks is
            // still tracked over its full 480 samples.
            for (int i = 0; i < hostBlock.numSamples; ++i, ++sinceSwitch)
            {
                for (int channel = 0; channel < 2; ++channel)
                    run.output[channel].push_back (block.getSample (channel, i));

                run.state.push_back (sinceSwitch < fadeLength ? FedRun::State::fading
                                     : hostBlock.bypassed   ? FedRun::State::bypassed
                                                            : FedRun::State::processing);
            }

            // position keeps counting across calls, so several sends can append to one run and the
            // sine continues between them.
            position += hostBlock.numSamples;
        }
    }

    FedRun send (const std::vector<HostBlock>& blocks)
    {
        FedRun run;
        send (blocks, run);
        return run;
    }

    /** No output beyond the input's peak, at any time; once a fade is over,
        each output exactly what it carries, delayed by the latency while
        bypassed. Returns how many settled samples were bypassed and processed. */
    static std::pair<int, int> expectOutputsFollowTheirFeeds (const FedRun& run, int latency)
    {
        int bypassed = 0, processing = 0;

        for (size_t n = 0; n < run.state.size(); ++n)
        {
            for (int channel = 0; channel < 2; ++channel)
            {
                const auto out = run.output[channel][n];
                // Applies to every sample, including those inside a fade, so stale content mixed
                // into a fade would show up here.
                EXPECT_LE (std::abs (out), inputPeak) << "channel " << channel << ", sample " << n;

                if (run.state[n] == FedRun::State::bypassed)
                {
                    // Bypassed outputs carry their feed delayed by the latency, with zeros before
                    // it.
                    EXPECT_EQ (out, n < (size_t) latency ? 0.0f : run.fed[channel][n - (size_t) latency])
                        << "bypassed: channel " << channel << ", sample " << n;
                }
                else if (run.state[n] == FedRun::State::processing)
                {
                    EXPECT_EQ (out, run.fed[channel][n]) << "processing: channel " << channel << ", sample " << n;
                }

                // Stops at the first failing sample, so a broken run reports one failure instead
                // of thousands.
                if (::testing::Test::HasFailure())
                    return { bypassed, processing };
            }

            bypassed += run.state[n] == FedRun::State::bypassed ? 1 : 0;
            processing += run.state[n] == FedRun::State::processing ? 1 : 0;
        }

        return { bypassed, processing };
    }

    int announcedBlockSize = 0;
    juce::int64 position = 0;
    int sinceSwitch = 0;
    std::optional<bool> lastBypassed;
};
} // namespace

TEST_F (PluginProcessorMonoBypassTest, BothOutputsCarryTheInputThroughEachSwitchAndFade)
{
    struct Case { int blockSize, latency; };

    for (auto c : { Case { 64, 0 }, Case { 512, 0 }, Case { 100, 37 }, Case { 1024, 300 }, Case { 256, 1000 } })
    {
        SCOPED_TRACE (juce::String (c.blockSize) + " samples a block, latency " + juce::String (c.latency));
        prepare (c.blockSize, c.latency);
        const auto run = send (processedBypassedProcessed (c.blockSize));

        const auto [bypassed, processing] = expectOutputsFollowTheirFeeds (run, c.latency);
        ASSERT_FALSE (HasFailure());
        // Settled bypass covers 4800 - 480 samples. Processing covers 4800 + (4800 - 480) = 9120,
        // because the first part starts without a fade.
        EXPECT_GE (bypassed, 4800 - fadeLength);
        EXPECT_GE (processing, 9600 - fadeLength);

        // Through both fades too, the right is the left: the same input,
        // delayed the same, mixed the same.
        for (size_t n = 0; n < run.state.size(); ++n)
            ASSERT_EQ (run.output[1][n], run.output[0][n]) << n;
    }
}

TEST_F (PluginProcessorMonoBypassTest, ShortClearedAndFirstBlocksNeverPassTheStaleOutput)
{
    constexpr int latency = 37;
    // Repeats one host block a given number of times.
    const auto repeat = [] (int count, HostBlock block) { return std::vector<HostBlock> ((size_t) count, block); };

    std::vector<HostBlock> blocks;

    for (const auto& part : { repeat (4, { 64, true }),            // bypassed from the first block on
                              repeat (1, { 17, true }),            // shorter than announced
                              repeat (1, { 64, true, true }),      // marked clear
                              repeat (10, { 64, true }),
                              repeat (1, { 64, false }),           // fading in across a short block,
                              repeat (1, { 17, false }),
                              repeat (1, { 64, false, true }),     // a cleared one,
                              repeat (10, { 64, false }),
                              repeat (1, { 64, false, true }),
                              repeat (3, { 64, false }),
                              repeat (1, { 64, true }),            // and fading out across them
                              repeat (1, { 17, true }),
                              repeat (1, { 64, true, true }),
                              repeat (2, { 64, true }),
                              repeat (2, { 64, false }),           // turning back half way
                              repeat (10, { 64, true }) })
        blocks.insert (blocks.end(), part.begin(), part.end());

    // Twice: a preparation empties what was kept, and the first block after it
    // is bypassed at once.
    for (int preparation = 0; preparation < 2; ++preparation)
    {
        SCOPED_TRACE ("preparation " + juce::String (preparation + 1));
        // prepare also resets the recorded switch state, so each preparation starts with its first
        // block taking the host's mode at once.
        prepare (64, latency);
        const auto run = send (blocks);
        const auto [bypassed, processing] = expectOutputsFollowTheirFeeds (run, latency);
        ASSERT_FALSE (HasFailure());
        // The thresholds show that both settled states were actually reached and checked.
        EXPECT_GT (bypassed, 64 * 10);
        EXPECT_GT (processing, 64 * 3);

        for (size_t n = 0; n < run.state.size(); ++n)
            ASSERT_EQ (run.output[1][n], run.output[0][n]) << n;
    }
}

TEST_F (PluginProcessorMonoBypassTest, ALayoutChangeBetweenPreparationsLeavesNothingStale)
{
    constexpr int latency = 100;
    const std::vector<HostBlock> bypassed (20, HostBlock { 64, true });
    const std::vector<HostBlock> processedThenBypassed = [] {
        auto blocks = std::vector<HostBlock> (20, HostBlock { 64, false });
        blocks.insert (blocks.end(), 20, HostBlock { 64, true });
        return blocks;
    }();

    // A single preparation for the whole run. send reads the input count on each call, so fed
    // follows every layout change.
    ASSERT_TRUE (processor.setBusesLayout (layoutWithInput (juce::AudioChannelSet::stereo())));
    prepare (64, latency);
    FedRun run;
    send (processedThenBypassed, run);

    // The host changes the input while the delay still holds the right
    // input, and back while it holds the left in the right's place.
    ASSERT_TRUE (processor.setBusesLayout (layoutWithInput (juce::AudioChannelSet::mono())));
    send (bypassed, run);
    send (processedThenBypassed, run);
    ASSERT_TRUE (processor.setBusesLayout (layoutWithInput (juce::AudioChannelSet::stereo())));
    send (bypassed, run);
    send (processedThenBypassed, run);

    // All five sends are checked together in one run, because the delay's content carries over
    // from one send into the next.
    const auto [bypassedSamples, processing] = expectOutputsFollowTheirFeeds (run, latency);
    EXPECT_GT (bypassedSamples, 64 * 60);
    EXPECT_GT (processing, 64 * 30);
}

TEST_F (PluginProcessorMonoBypassTest, WithoutAnyInputTheBypassPutsOutSilence)
{
    // A disabled input leaves no input channels, so every output is output only.
    ASSERT_TRUE (processor.setBusesLayout (layoutWithInput (juce::AudioChannelSet::disabled())));
    ASSERT_EQ (processor.getTotalNumInputChannels(), 0);

    // Both outputs are outputs only: silence through each switch and its fade.
    prepare (64, 5);
    const auto run = send (processedBypassedProcessed (64));
    // Both feeds are zero throughout, so any trace of the stale pattern in either channel would
    // fail the checks.
    const auto [bypassed, processing] = expectOutputsFollowTheirFeeds (run, 5);
    EXPECT_GT (bypassed, 0);
    EXPECT_GT (processing, 0);
}

TEST_F (PluginProcessorMonoBypassTest, BeforeAnyPreparationTheBypassCopiesTheFirstInput)
{
    struct Case { juce::AudioChannelSet input; float left, right; };

    for (const auto& c : { Case { juce::AudioChannelSet::mono(), 0.5f, 0.5f },
                           Case { juce::AudioChannelSet::disabled(), 0.0f, 0.0f } })
    {
        SCOPED_TRACE (c.input.getDescription());
        ASSERT_TRUE (processor.setBusesLayout (layoutWithInput (c.input)));

        juce::AudioBuffer<float> buffer (2, 16);
        juce::MidiBuffer midi;

        for (int i = 0; i < 16; ++i)
        {
            // With no input, the left channel holds the stale pattern shifted by one sample, so it
            // differs from the right.
            buffer.setSample (0, i, c.input.size() > 0 ? 0.5f : savu::test::staleSample (i + 1));
            buffer.setSample (1, i, savu::test::staleSample (i));
        }

        // Called without any preparation: the mono input's 0.5 must reach both outputs, and with
        // no input both outputs must be silent.
        processor.processBlockBypassed (buffer, midi);

        for (int i = 0; i < 16; ++i)
        {
            ASSERT_EQ (buffer.getSample (0, i), c.left) << i;
            ASSERT_EQ (buffer.getSample (1, i), c.right) << i;
        }
    }
}
