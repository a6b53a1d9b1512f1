/*
 * Tests the processor as a whole: folders made during construction, identity strings, an editor
 * built through an injected factory, supported bus layouts, and a full state round trip. Each test
 * builds its processor inside temporary data folders so preset folders never touch real ones.
 */
#include "processor/ParameterIds.h"
#include "processor/SavuAudioProcessor.h"
#include "tests/support/TemporaryDataFolders.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class SavuAudioProcessorTest : public ::testing::Test
{
protected:
    // Listeners are registered up front, just as the restored processor does in the round-trip
    // test, so both sides start out alike.
    SavuAudioProcessorTest() { processor.registerParameterListeners(); }

    // Normalises the plain value and sets it with host notification; the id must exist, since the
    // lookup result is used without a check.
    void setPlain (SavuAudioProcessor& target, const juce::String& id, float plainValue)
    {
        auto* parameter = target.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    // Declared before the processor so the folder override is in place during its construction and
    // outlasts it.
    savu::test::TemporaryDataFolders dataFolders;
    SavuAudioProcessor processor;
};
} // namespace

TEST_F (SavuAudioProcessorTest, ConstructionCreatesThePresetFolders)
{
    const auto& folders = processor.getPresetsManager().getFolders();
    EXPECT_EQ (folders.userFolder, dataFolders.userData().getChildFile ("Olvane/Savu/presets"));
    EXPECT_EQ (folders.factoryFolder, dataFolders.commonData().getChildFile ("Olvane/Savu/presets"));
    EXPECT_TRUE (folders.userFolder.isDirectory());
    EXPECT_TRUE (folders.factoryFolder.isDirectory());
    EXPECT_TRUE (folders.designerFolder.isDirectory());
    EXPECT_EQ (folders.presetExtension, ".ovpreset");
}

TEST_F (SavuAudioProcessorTest, IdentityAddressesAndVersionText)
{
    EXPECT_EQ (processor.getName(), "Savu");
    EXPECT_EQ (processor.getStateTagName(), "Savu");
    EXPECT_EQ (processor.getCompanyName(), "Olvane");
    EXPECT_EQ (processor.getVersionString (false), "1.0.6");
    EXPECT_EQ (processor.getReleaseNotesUrl(), "https://www.olvane.example/releaseNotes/savu");
    EXPECT_EQ (processor.getProductPageUrl(), "https://www.olvane.example/product/savu");
    EXPECT_EQ (processor.getVersionInfoText(), "v1.0.6 - Undefined");
    EXPECT_EQ (processor.getCopyrightYear(), 2020);
    // An infinite tail: the host is never told the output ends at some point.
    EXPECT_TRUE (std::isinf (processor.getTailLengthSeconds()));
    EXPECT_EQ (processor.getMaxLatencySamples ({ 48000.0, 512, 2 }), 0);
}

TEST_F (SavuAudioProcessorTest, MakesItsEditorThroughTheFactoryItWasGiven)
{
    // A processor built without an editor factory reports no editor and returns null when asked
    // for one.
    EXPECT_FALSE (processor.hasEditor());
    EXPECT_EQ (processor.createEditor(), nullptr);

    SavuAudioProcessor* askedFor = nullptr;
    // The factory receives the processor that owns it; askedFor records which one, and the factory
    // returns null here.
    SavuAudioProcessor withFactory ([&askedFor] (SavuAudioProcessor& owner) -> ov::pluginCore::PluginEditor*
    {
        askedFor = &owner;
        return nullptr;
    });

    EXPECT_TRUE (withFactory.hasEditor());
    EXPECT_EQ (withFactory.createEditor(), nullptr);
    EXPECT_EQ (askedFor, &withFactory);
}

TEST_F (SavuAudioProcessorTest, WebPagesLieBelowTheMakersAddress)
{
    const auto maker = SavuAudioProcessor::getMakerWebAddress();
    EXPECT_TRUE (maker.startsWith ("https://")) << maker;
    EXPECT_FALSE (maker.endsWith ("/")) << maker;
    EXPECT_EQ (processor.getReleaseNotesUrl(), maker + "/releaseNotes/savu");
    EXPECT_EQ (processor.getProductPageUrl(), maker + "/product/savu");
}

TEST_F (SavuAudioProcessorTest, BusLayouts)
{
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto mono = juce::AudioChannelSet::mono();

    struct Case { juce::AudioChannelSet in, out; bool supported; };

    // Mono or stereo input to stereo output is accepted; mono output and any other channel set are
    // rejected.
    for (const auto& c : { Case { stereo, stereo, true }, Case { mono, stereo, true }, Case { stereo, mono, false },
                           Case { stereo, juce::AudioChannelSet::create5point1(), false },
                           Case { juce::AudioChannelSet::quadraphonic(), stereo, false } })
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.supported) << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST_F (SavuAudioProcessorTest, StateRoundTripKeepsValuesLocksAndPreset)
{
    setPlain (processor, ParameterIds::feedback, 25.0f);
    setPlain (processor, ParameterIds::wet, -24.0f);
    processor.setLockedParams ({ ParameterIds::wet, ParameterIds::dry });
    const auto preset = processor.getPresetsManager().getFolders().userFolder.getChildFile ("Mine.ovpreset");
    // The preset is saved after the value and lock changes, so it matches those values.
    ASSERT_TRUE (processor.getPresetsManager().savePreset (preset, false));
    // A change after saving, which is why the restored processor must report its preset as dirty.
    setPlain (processor, ParameterIds::size, 50.0f);

    juce::MemoryBlock chunk;
    // The whole state goes into one chunk, the same path a host uses for a saved project.
    processor.getStateInformation (chunk);

    // A second processor in the same temporary folders, so the saved preset path still resolves.
    SavuAudioProcessor restored;
    restored.registerParameterListeners();
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());

    for (auto* parameter : processor.getParameters())
    {
        // Every parameter carries an id, which is used to find its counterpart in the restored
        // processor.
        const auto id = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter)->paramID;
        EXPECT_EQ (restored.apvts.getParameter (id)->getValue(), parameter->getValue()) << id;
    }

    EXPECT_EQ (restored.getLockedParams(), juce::StringArray (ParameterIds::wet, ParameterIds::dry));
    EXPECT_EQ (restored.getPresetsManager().getCurrentPresetFile(), preset);
    // Dirtiness survives the round trip, not only the preset file path.
    EXPECT_TRUE (restored.getPresetsManager().isDirty());
}
