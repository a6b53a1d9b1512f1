#include "tests/host/RingingTailBypass.h"
#include "tests/host/Vst3TestHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct ExpectedParameter
{
    const char* name;
    float defaultValue; // normalised
    const char* defaultText;
};

// Host index order, names, normalised defaults and the texts a host shows.
const ExpectedParameter expectedParameters[] = {
    { "Sync Pre-Delay", 0.0f, "Free" },
    { "Pre-Delay ms", 0.0f, "0.0" },
    { "Pre-Delay Note", 6.0f / 18.0f, "1/16" },
    { "Feedback", 0.5f, "50" },
    { "Size", 0.8f, "80" },
    { "Diffusion", 1.0f, "100" },
    { "Freeze", 0.0f, "Disabled" },
    { "Low Cut", 0.0f, "10" },
    { "High Cut", 1.0f, "20000" },
    { "Shift I", 26.0f / 28.0f, "+1 Oct." },
    { "Shift I Level", 0.9f, "90" },
    { "Shift I Reverse", 0.0f, "Reverse Disabled" },
    { "Shift II", 1.0f, "+2 Oct." },
    { "Shift II Level", 0.75f, "75" },
    { "Shift II Reverse", 0.0f, "Reverse Disabled" },
    { "Shift III", 0.5f, "0" },
    { "Shift III Reverse", 0.0f, "Reverse Disabled" },
    { "Shift III Level", 0.0f, "0" },
    { "Width", 1.0f, "100" },
    { "Mod", 0.5f, "50" },
    { "dry", 54.0f / 72.0f, "-6.0" },
    { "wet", 54.0f / 72.0f, "-6.0" },
    { "Enable Dry Signal", 1.0f, "Enabled" },
    { "Enable Wet Signal", 1.0f, "Enabled" },
};

class Vst3HostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (host.getBundle().exists()) << host.getBundle().getFullPathName();
        ASSERT_EQ (host.getNumPluginsFound(), 1);

        juce::String error;
        instance = host.createInstance (512, error);
        ASSERT_NE (instance, nullptr) << error;
    }

    /** The ringing tail through the bypass, with the input bus set to
        input as a host sets it, before preparing. */
    void expectTheBypassFadesARingingTail (const juce::AudioChannelSet& input)
    {
        auto layout = instance->getBusesLayout();
        layout.getChannelSet (true, 0) = input;
        ASSERT_TRUE (instance->setBusesLayout (layout));
        ASSERT_EQ (instance->getTotalNumInputChannels(), input.size());

        constexpr int blockSize = 64;
        instance->prepareToPlay (savu::test::RingingTailBypass::sampleRate, blockSize);

        // All wet, as on an effect send, with a long tail: the bypassed signal
        // and the processed one differ in every sample.
        const auto& parameters = instance->getParameters();
        ASSERT_EQ (parameters[3]->getName (128), "Feedback");
        ASSERT_EQ (parameters[22]->getName (128), "Enable Dry Signal");
        parameters[3]->setValueNotifyingHost (0.9f);
        parameters[22]->setValueNotifyingHost (0.0f);

        // The bypass that JUCE's VST3 client adds for the host.
        auto* bypass = instance->getBypassParameter();
        ASSERT_NE (bypass, nullptr);

        juce::MidiBuffer midi;
        const savu::test::RingingTailBypass run (
            blockSize,
            [&] (juce::AudioBuffer<float>& block) { instance->processBlock (block, midi); },
            [&] (bool bypassed) { bypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f); },
            input.size());

        run.expectSwitchesWithoutClicks (instance->getLatencySamples());
    }

    savu::test::Vst3TestHost host;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};
} // namespace

TEST_F (Vst3HostTest, DescribesItselfAsTheSavuReverb)
{
    const auto& description = host.getDescription();
    EXPECT_EQ (description.name, "Savu");
    EXPECT_EQ (description.manufacturerName, "Olvane");
    EXPECT_EQ (description.version, "1.0.6");
    EXPECT_EQ (description.category, "Fx|Fx Reverb");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (instance->getName(), "Savu");
}

TEST_F (Vst3HostTest, ExposesTheParametersInOrder)
{
    // VST3 adds its host-bypass parameter behind the processor's own.
    const auto& parameters = instance->getParameters();
    ASSERT_EQ (parameters.size(), (int) std::size (expectedParameters) + 1);
    EXPECT_EQ (parameters.getLast(), instance->getBypassParameter());

    for (int index = 0; index < (int) std::size (expectedParameters); ++index)
    {
        const auto& expected = expectedParameters[index];
        auto* parameter = parameters[index];
        SCOPED_TRACE (expected.name);

        EXPECT_EQ (parameter->getName (128), expected.name);
        EXPECT_NEAR (parameter->getDefaultValue(), expected.defaultValue, 1.0e-5f);
        EXPECT_NEAR (parameter->getValue(), expected.defaultValue, 1.0e-5f);
        EXPECT_EQ (parameter->getCurrentValueAsText(), expected.defaultText);
        EXPECT_TRUE (parameter->isAutomatable());
    }
}

TEST_F (Vst3HostTest, HasStereoInputAndOutputBuses)
{
    ASSERT_EQ (instance->getBusCount (true), 1);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (instance->getMainBusNumOutputChannels(), 2);
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());

    auto monoIn = instance->getBusesLayout();
    monoIn.getChannelSet (true, 0) = juce::AudioChannelSet::mono();
    EXPECT_TRUE (instance->checkBusesLayoutSupported (monoIn));

    auto monoOut = instance->getBusesLayout();
    monoOut.getChannelSet (false, 0) = juce::AudioChannelSet::mono();
    EXPECT_FALSE (instance->checkBusesLayoutSupported (monoOut));
}

TEST_F (Vst3HostTest, ProcessesNoiseWithChangingParametersAndRestoresState)
{
    constexpr int blockSize = 512;
    instance->prepareToPlay (48000.0, blockSize);

    juce::Random random (42);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto& parameters = instance->getParameters();
    constexpr int numOwnParameters = (int) std::size (expectedParameters);

    // Two seconds of noise with a random parameter move every block.
    for (int block = 0; block < 2 * 48000 / blockSize; ++block)
    {
        parameters[random.nextInt (numOwnParameters)]->setValueNotifyingHost (random.nextFloat());

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

        instance->processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i))) << "block " << block;
    }

    instance->releaseResources();

    juce::MemoryBlock state;
    instance->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    juce::String error;
    auto restored = host.createInstance (blockSize, error);
    ASSERT_NE (restored, nullptr) << error;
    restored->setStateInformation (state.getData(), (int) state.getSize());

    // Switches and steps store their snapped value, so compare what the host shows.
    for (int index = 0; index < numOwnParameters; ++index)
        EXPECT_EQ (restored->getParameters()[index]->getCurrentValueAsText(), parameters[index]->getCurrentValueAsText()) << index;
}

TEST_F (Vst3HostTest, TheHostsBypassFadesARingingTailWithoutAClick)
{
    expectTheBypassFadesARingingTail (juce::AudioChannelSet::stereo());
}

TEST_F (Vst3HostTest, TheHostsBypassBehindAMonoInputCarriesItOnBothOutputs)
{
    // JUCE's VST3 client hands the right output over in a scratch buffer it
    // never clears.
    expectTheBypassFadesARingingTail (juce::AudioChannelSet::mono());
}
