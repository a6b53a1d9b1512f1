#include "pluginCore/plugin/ProcessingLimits.h"
#include "tests/host/ImpulseTail.h"
#include "tests/host/RingingTailBypass.h"
#include "tests/host/Vst3DirectController.h"
#include "tests/host/Vst3DirectProcessor.h"
#include "tests/host/Vst3TestHost.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ScopedAddressSpaceLimit.h"
#include "tests/support/TestSignals.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <tuple>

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

constexpr int preDelayMsIndex = 1;
constexpr int feedbackIndex = 3;
constexpr int modIndex = 19;
constexpr int dryEnableIndex = 22;
constexpr int wetEnableIndex = 23;

// Buses handed by hand: half a second in blocks of 64, compared from 0.1 s
// on, long after the wet's switch-off fade.
constexpr int directBlockSize = 64;
constexpr size_t directRunSamples = 24000;
constexpr size_t settledSample = 4800;

std::vector<float> tone (double hz, float level)
{
    std::vector<float> x (directRunSamples);

    for (size_t n = 0; n < x.size(); ++n)
        x[n] = level * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) n / 48000.0);

    return x;
}

std::vector<float> staleMemory()
{
    std::vector<float> x (directRunSamples);

    for (size_t n = 0; n < x.size(); ++n)
        x[n] = savu::test::staleSample ((int) n);

    return x;
}

const double nonFiniteValues[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity() };

/** What the instance's component stores of its parameters: the processor's
    values by parameter id (as text, so that NaN shows), and the host bypass
    as "Bypass", from the section that JUCE's client appends. */
std::map<juce::String, juce::String> storedValuesOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState, componentState;
    instance.getStateInformation (hostState);

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            componentState.fromBase64Encoding (component->getAllSubText());

    std::map<juce::String, juce::String> values;

    if (auto processorState = juce::AudioProcessor::getXmlFromBinary (componentState.getData(), (int) componentState.getSize()))
        if (auto* parameters = processorState->getChildByName ("PARAMS"))
            for (auto* parameter : parameters->getChildIterator())
                values[parameter->getStringAttribute ("id")] = parameter->getStringAttribute ("value");

    // The end: the section, its size (64 bits, little-endian) and the marker.
    constexpr const char* marker = "JUCEPrivateData";
    const auto markerSize = std::strlen (marker);

    if (componentState.getSize() > markerSize + 8
        && std::memcmp (componentState.end() - markerSize, marker, markerSize) == 0)
    {
        const auto* sizeField = componentState.end() - markerSize - 8;
        const auto sectionSize = (size_t) juce::ByteOrder::littleEndianInt64 (sizeField);

        if (sectionSize <= (size_t) (sizeField - componentState.begin()))
            values["Bypass"] = juce::ValueTree::readFromData (sizeField - sectionSize, sectionSize).getProperty ("Bypass").toString();
    }

    return values;
}

/** The first sample of either channel that is not silent, from 'from' on; -1 for none. */
int firstSound (const savu::test::Stereo& output, size_t from = 0)
{
    for (auto n = from; n < output.left.size(); ++n)
        if (output.left[n] != 0.0f || output.right[n] != 0.0f)
            return (int) n;

    return -1;
}

/** The first sample of either channel that is not finite; -1 for none. */
int firstNonFinite (const savu::test::Stereo& output)
{
    for (size_t n = 0; n < output.left.size(); ++n)
        if (! std::isfinite (output.left[n]) || ! std::isfinite (output.right[n]))
            return (int) n;

    return -1;
}

/** The first sample from settledSample on at which a and b differ. */
std::optional<size_t> firstDifferenceAfterSettling (const std::vector<float>& a, const std::vector<float>& b)
{
    for (auto n = settledSample; n < juce::jmin (a.size(), b.size()); ++n)
        if (a[n] != b[n])
            return n;

    return std::nullopt;
}

/** The input through the plug-in in blocks of blockSize (the last one
    shorter), as a host hands them. allocations: what the plug-in allocated
    in those calls, added up. */
savu::test::Stereo processInBlocks (savu::test::Vst3DirectProcessor& direct, savu::test::Stereo input, int blockSize,
                                    int& allocations)
{
    savu::test::Stereo output { std::vector<float> (input.left.size()), std::vector<float> (input.left.size()) };

    for (size_t start = 0; start < input.left.size(); start += (size_t) blockSize)
    {
        const auto length = (int) juce::jmin ((size_t) blockSize, input.left.size() - start);
        EXPECT_TRUE (direct.process ({ { input.left.data() + start, input.right.data() + start } },
                                     { { output.left.data() + start, output.right.data() + start } },
                                     length));
        allocations += direct.getAllocationsInLastProcess();
    }

    return output;
}

/** numSamples of silence with a unit impulse in both channels at 'at'. */
savu::test::Stereo impulseAt (size_t numSamples, size_t at)
{
    auto signal = savu::test::silence (numSamples);
    signal.left[at] = signal.right[at] = 1.0f;
    return signal;
}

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

    /** A new instance with the input bus arranged as given and the output
        stereo, prepared for blocks of directBlockSize. */
    std::unique_ptr<juce::AudioPluginInstance> preparedInstance (const juce::AudioChannelSet& input)
    {
        juce::String error;
        auto created = host.createInstance (directBlockSize, error);

        if (created == nullptr)
        {
            ADD_FAILURE() << error;
            return {};
        }

        auto layout = created->getBusesLayout();
        layout.getChannelSet (true, 0) = input;

        if (! created->setBusesLayout (layout))
        {
            ADD_FAILURE() << "the layout with " << input.getDescription() << " in was refused";
            return {};
        }

        created->prepareToPlay (48000.0, directBlockSize);
        return created;
    }

    /** What a host that hands every bus its arrangement's channels (JUCE's
        own) gets with the wet switched off: the reference for the dry path,
        which sounds the same in every instance. right is left out behind a
        mono input. */
    savu::test::Stereo dryThroughJucesHost (const juce::AudioChannelSet& input,
                                             const std::vector<float>& left, const std::vector<float>& right)
    {
        auto reference = preparedInstance (input);

        if (reference == nullptr)
            return {};

        reference->getParameters()[wetEnableIndex]->setValueNotifyingHost (0.0f);

        savu::test::Stereo output;
        juce::AudioBuffer<float> block (2, directBlockSize);
        juce::MidiBuffer midi;

        for (size_t start = 0; start < directRunSamples; start += directBlockSize)
        {
            block.clear();
            block.copyFrom (0, 0, left.data() + start, directBlockSize);

            if (input.size() == 2)
                block.copyFrom (1, 0, right.data() + start, directBlockSize);

            reference->processBlock (block, midi);
            output.left.insert (output.left.end(), block.getReadPointer (0), block.getReadPointer (0) + directBlockSize);
            output.right.insert (output.right.end(), block.getReadPointer (1), block.getReadPointer (1) + directBlockSize);
        }

        return output;
    }

    /** All wet, without modulation, with the pre-delay at preDelayMs: an
        impulse comes out after the pre-delay and the wet path's own way.
        Handed with the next block. */
    static void setImpulseSettings (juce::AudioPluginInstance& plugin, savu::test::Vst3DirectProcessor& direct,
                                    const juce::String& preDelayMs)
    {
        const auto& parameters = plugin.getParameters();
        direct.setParameter (*parameters[dryEnableIndex], 0.0);
        direct.setParameter (*parameters[modIndex], 0.0);
        direct.setParameter (*parameters[preDelayMsIndex], parameters[preDelayMsIndex]->getValueForText (preDelayMs));
    }

    /** Where an impulse first sounds through a new instance prepared by
        JUCE's host at this rate, with setImpulseSettings. */
    int impulseOnsetAt (double sampleRate, const juce::String& preDelayMs)
    {
        juce::String error;
        auto reference = host.createInstance (directBlockSize, error);

        if (reference == nullptr)
        {
            ADD_FAILURE() << error;
            return -1;
        }

        reference->prepareToPlay (sampleRate, directBlockSize);
        savu::test::Vst3DirectProcessor direct (*reference);
        setImpulseSettings (*reference, direct, preDelayMs);
        int allocations = 0;
        return firstSound (processInBlocks (direct, impulseAt (directRunSamples, 0), directBlockSize, allocations));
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

// The default sound's tail at one of the highest rates a host offers rings
// and dies away through the plug-in as at 48 kHz: every sample finite, still
// ringing after a second (a wet path silenced and restarted by its last
// guard would not be), and silence (below -120 dBFS) from 20 s on. A loop
// filter with its poles on or outside the unit circle once left an offset
// there, or Inf and NaN.
TEST_F (Vst3HostTest, ATailAtSevenHundredKilohertzDiesAwayToSilence)
{
    constexpr double sampleRate = 705600.0;
    constexpr int blockSize = 8192;
    instance->prepareToPlay (sampleRate, blockSize);

    juce::MidiBuffer midi;
    const savu::test::ImpulseTail tail (sampleRate, blockSize, 25, [&] (juce::AudioBuffer<float>& block) { instance->processBlock (block, midi); });

    EXPECT_TRUE (tail.isFinite());
    EXPECT_GT (tail.getPeakDecibels (1, 2), -80.0) << "dBFS from 1 to 2 s";
    EXPECT_LT (tail.getPeakDecibels (20, 25), -120.0) << "dBFS from 20 s on";
}

// A widely used Linux DAW arranges a mono input bus on a mono track, then
// hands it two channels, the signal first.
TEST_F (Vst3HostTest, AMonoInputHandedTwoChannelsIsProcessedFromTheFirstWhateverTheSecondHolds)
{
    const auto signal = tone (220.0, 0.5f);
    const auto reference = dryThroughJucesHost (juce::AudioChannelSet::mono(), signal, {});
    ASSERT_EQ (reference.left.size(), directRunSamples);
    ASSERT_GT (savu::test::rms (reference.left, settledSample, directRunSamples), 0.1);

    const struct
    {
        const char* name;
        std::vector<float> second;
    } cases[] = {
        { "silence", std::vector<float> (directRunSamples) },
        { "a loud tone", tone (3000.0, 0.9f) },
        { "stale memory", staleMemory() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto plugin = preparedInstance (juce::AudioChannelSet::mono());
        ASSERT_NE (plugin, nullptr);
        savu::test::Vst3DirectProcessor direct (*plugin);
        ASSERT_TRUE (direct.isValid());
        direct.setParameter (*plugin->getParameters()[wetEnableIndex], 0.0);

        auto first = signal, second = c.second;
        savu::test::Stereo output { std::vector<float> (directRunSamples), std::vector<float> (directRunSamples) };

        for (size_t start = 0; start < directRunSamples; start += directBlockSize)
            ASSERT_TRUE (direct.process ({ { first.data() + start, second.data() + start } },
                                         { { output.left.data() + start, output.right.data() + start } },
                                         directBlockSize));

        for (const auto* channel : { &output.left, &output.right })
        {
            const auto difference = firstDifferenceAfterSettling (*channel, reference.left);
            EXPECT_FALSE (difference.has_value())
                << (channel == &output.left ? "left" : "right") << " at " << *difference << ": " << (*channel)[*difference]
                << " where a host handing one channel gets " << reference.left[*difference];
        }
    }
}

TEST_F (Vst3HostTest, TheHostsBypassBehindAMonoInputHandedTwoChannelsCarriesTheFirstOnBoth)
{
    constexpr int blockSize = 64;
    instance = preparedInstance (juce::AudioChannelSet::mono());
    ASSERT_NE (instance, nullptr);
    savu::test::Vst3DirectProcessor direct (*instance);
    ASSERT_TRUE (direct.isValid());

    // All wet, with a long tail, as the other bypass tests run it.
    direct.setParameter (*instance->getParameters()[feedbackIndex], 0.9);
    direct.setParameter (*instance->getParameters()[dryEnableIndex], 0.0);

    // The run puts a stale pattern far above the signal in the block's right
    // channel: the host hands it in as the input bus's second channel.
    juce::AudioBuffer<float> hostInput (2, blockSize);
    const savu::test::RingingTailBypass run (
        blockSize,
        [&] (juce::AudioBuffer<float>& block)
        {
            hostInput.makeCopyOf (block, true);
            ASSERT_TRUE (direct.process ({ { hostInput.getWritePointer (0), hostInput.getWritePointer (1) } },
                                         { { block.getWritePointer (0), block.getWritePointer (1) } },
                                         blockSize));
        },
        [&] (bool bypassed) { direct.setParameter (*instance->getBypassParameter(), bypassed ? 1.0 : 0.0); },
        1);

    run.expectSwitchesWithoutClicks (instance->getLatencySamples());

    // Processed, it rings, and nothing of the second channel gets through.
    EXPECT_GT (run.peakOutput (0, run.getBypassOn()), 0.05f);
    EXPECT_LT (run.peakOutput (0, run.getOutput (0).size()), 4.0f);

    for (int channel = 0; channel < 2; ++channel)
        for (auto sample : run.getOutput (channel))
            ASSERT_TRUE (std::isfinite (sample)) << "channel " << channel;
}

TEST_F (Vst3HostTest, AnOutputBusHandedOneChannelCarriesTheLeftOutput)
{
    const auto left = tone (220.0, 0.5f), right = tone (330.0, 0.5f);
    const auto reference = dryThroughJucesHost (juce::AudioChannelSet::stereo(), left, right);
    ASSERT_EQ (reference.left.size(), directRunSamples);
    ASSERT_TRUE (firstDifferenceAfterSettling (reference.left, reference.right).has_value());

    auto plugin = preparedInstance (juce::AudioChannelSet::stereo());
    ASSERT_NE (plugin, nullptr);
    savu::test::Vst3DirectProcessor direct (*plugin);
    ASSERT_TRUE (direct.isValid());
    direct.setParameter (*plugin->getParameters()[wetEnableIndex], 0.0);

    // Past the one channel handed, a pointer the plug-in must never follow.
    auto inLeft = left, inRight = right;
    std::vector<float> output (directRunSamples), untouchable (directBlockSize, 0.25f);

    for (size_t start = 0; start < directRunSamples; start += directBlockSize)
        ASSERT_TRUE (direct.process ({ { inLeft.data() + start, inRight.data() + start } },
                                     { { output.data() + start, untouchable.data() }, 1 },
                                     directBlockSize));

    const auto difference = firstDifferenceAfterSettling (output, reference.left);
    EXPECT_FALSE (difference.has_value()) << "at " << *difference << ": " << output[*difference]
                                          << " where the left output is " << reference.left[*difference];
    EXPECT_EQ (untouchable, std::vector<float> (directBlockSize, 0.25f));
}

// Buses that can't be mapped: fewer input channels than arranged, a null
// channel, more output channels than arranged. The block is silent, and no
// pointer beyond what the host handed is followed (a null one lies there).
TEST_F (Vst3HostTest, BusesThatCannotBeMappedGiveASilentBlock)
{
    const struct
    {
        const char* name;
        juce::AudioChannelSet arrangement;
        int numInputs; // handed on the input bus, the signal in each
        int nullInput; // -1: none
        int numOutputs;
        int nullOutput;
    } cases[] = {
        { "stereo arranged, one input channel", juce::AudioChannelSet::stereo(), 1, -1, 2, -1 },
        { "stereo arranged, a null input channel", juce::AudioChannelSet::stereo(), 2, 1, 2, -1 },
        { "mono arranged, a null second input channel", juce::AudioChannelSet::mono(), 2, 1, 2, -1 },
        { "three output channels", juce::AudioChannelSet::stereo(), 2, -1, 3, -1 },
        { "a null output channel", juce::AudioChannelSet::stereo(), 2, -1, 2, 1 },
    };

    const auto signal = tone (220.0, 0.5f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto plugin = preparedInstance (c.arrangement);
        ASSERT_NE (plugin, nullptr);
        savu::test::Vst3DirectProcessor direct (*plugin);
        ASSERT_TRUE (direct.isValid());

        std::vector<std::vector<float>> inputs ((size_t) c.numInputs, signal);
        std::vector<std::vector<float>> outputs ((size_t) c.numOutputs, std::vector<float> (directBlockSize));

        for (size_t start = 0; start < directRunSamples; start += directBlockSize)
        {
            std::vector<float*> in, out;

            for (int i = 0; i < c.numInputs; ++i)
                in.push_back (i == c.nullInput ? nullptr : inputs[(size_t) i].data() + start);

            for (int i = 0; i < c.numOutputs; ++i)
            {
                std::fill (outputs[(size_t) i].begin(), outputs[(size_t) i].end(), 0.25f);
                out.push_back (i == c.nullOutput ? nullptr : outputs[(size_t) i].data());
            }

            in.push_back (nullptr);
            out.push_back (nullptr);
            direct.process ({ in, c.numInputs }, { out, c.numOutputs }, directBlockSize);

            for (int i = 0; i < c.numOutputs; ++i)
            {
                if (i == c.nullOutput)
                    continue;

                ASSERT_EQ (outputs[(size_t) i], std::vector<float> (directBlockSize)) << "output " << i << " at " << start;
            }
        }
    }
}

// Negative counts, as a careless or hostile host might hand them: a bus's
// channels, the number of output buses, the number of input buses. Nothing
// crashes, nothing is read or written through the count (the arrays border
// memory that faults when touched), and an output bus that was validly
// handed is written with silence.
TEST_F (Vst3HostTest, NegativeCountsTouchNothingTheHostDidNotHand)
{
    const struct
    {
        const char* name;
        int numInputBuses;
        int numOutputBuses;
        int outputChannels; // of the first output bus
    } cases[] = {
        { "an output bus of -1 channels", 1, 1, -1 },
        { "-1 output buses", 1, -1, 2 },
        { "-1 input buses", -1, 1, 2 },
    };

    constexpr float canary = 0.25f;
    const auto signal = tone (220.0, 0.5f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto plugin = preparedInstance (juce::AudioChannelSet::stereo());
        ASSERT_NE (plugin, nullptr);
        savu::test::Vst3DirectProcessor direct (*plugin);
        ASSERT_TRUE (direct.isValid());

        // Two stereo buses each way; the second lies beyond every count.
        std::vector<std::vector<float>> inputs (4), outputs (4, std::vector<float> (directBlockSize));
        const auto busesOf = [] (std::vector<std::vector<float>>& memory, int firstBusChannels)
        {
            return std::vector<savu::test::Vst3DirectProcessor::Bus> {
                { { memory[0].data(), memory[1].data() }, firstBusChannels },
                { { memory[2].data(), memory[3].data() } },
            };
        };

        const auto firstOutputHanded = c.numOutputBuses > 0 && c.outputChannels > 0;

        for (size_t start = 0; start < directRunSamples; start += directBlockSize)
        {
            const std::vector<float> block (signal.begin() + (std::ptrdiff_t) start,
                                            signal.begin() + (std::ptrdiff_t) (start + directBlockSize));
            std::fill (inputs.begin(), inputs.end(), block);
            std::fill (outputs.begin(), outputs.end(), std::vector<float> (directBlockSize, canary));

            direct.process (busesOf (inputs, 2), c.numInputBuses, busesOf (outputs, c.outputChannels), c.numOutputBuses,
                            directBlockSize);

            for (size_t i = 0; i < inputs.size(); ++i)
                ASSERT_EQ (inputs[i], block) << "input channel " << i << " at " << start;

            for (size_t i = 0; i < outputs.size(); ++i)
            {
                const auto handed = i < 2 && firstOutputHanded;
                ASSERT_EQ (outputs[i], std::vector<float> (directBlockSize, handed ? 0.0f : canary))
                    << "output channel " << i << " at " << start;
            }
        }
    }
}

//==============================================================================
// A damaged project or automation curve hands a parameter NaN or an infinity,
// through setParamNormalized or the parameter changes of a block (the only or
// the last point of a queue). Every parameter, the host bypass included,
// keeps its value: in the processor and its stored state, in what the
// controller reads back, and in the sound, which goes on as before.
TEST_F (Vst3HostTest, ANonFiniteValueThroughAnyDoorChangesNoParameter)
{
    auto plugin = preparedInstance (juce::AudioChannelSet::stereo());
    ASSERT_NE (plugin, nullptr);
    savu::test::Vst3DirectProcessor direct (*plugin);
    savu::test::Vst3DirectController controller (*plugin);
    ASSERT_TRUE (direct.isValid());
    ASSERT_TRUE (controller.isValid());

    const auto& parameters = plugin->getParameters();
    ASSERT_EQ (parameters.size(), (int) std::size (expectedParameters) + 1);
    const auto ids = controller.getParameterIds();
    ASSERT_EQ (ids.size(), (size_t) parameters.size());

    // Every parameter of the processor a quarter of the way in from where it
    // starts, so that a value taken (an infinity brought to 0 or 1 among
    // them) would show; the host bypass off.
    std::map<juce::AudioProcessorParameter*, double> settings;

    for (auto* parameter : parameters)
    {
        settings[parameter] = parameter == plugin->getBypassParameter() ? 0.0 : 0.25 + 0.5 * parameter->getDefaultValue();
        ASSERT_TRUE (controller.setParamNormalized (*savu::test::vst3IdOf (*parameter), settings[parameter]));
    }

    // Steady noise: the level of its last quarter second is the sound's.
    const auto signal = savu::test::stereoNoise (directRunSamples, 5, 0.25f);
    const auto level = [] (const savu::test::Stereo& output)
    {
        return savu::test::rms (output.left, output.left.size() * 3 / 4, output.left.size())
             + savu::test::rms (output.right, output.right.size() * 3 / 4, output.right.size());
    };

    int allocations = 0;
    processInBlocks (direct, signal, directBlockSize, allocations);
    const auto levelBefore = level (processInBlocks (direct, signal, directBlockSize, allocations));
    ASSERT_GT (levelBefore, 0.05);

    const auto stored = storedValuesOf (*plugin);
    ASSERT_EQ (stored.size(), std::size (expectedParameters) + 1);

    std::vector<double> readBack;

    for (auto id : ids)
        readBack.push_back (controller.getParamNormalized (id));

    const struct
    {
        const char* name;
        std::function<void (juce::AudioProcessorParameter&, double)> hand;
    } doors[] = {
        { "setParamNormalized",
          [&] (juce::AudioProcessorParameter& parameter, double value)
          {
              EXPECT_FALSE (controller.setParamNormalized (*savu::test::vst3IdOf (parameter), value)) << "taken";
          } },
        { "a change in process",
          [&] (juce::AudioProcessorParameter& parameter, double value)
          {
              direct.setParameter (parameter, value);
              processInBlocks (direct, savu::test::silence (directBlockSize), directBlockSize, allocations);
          } },
        { "the last point of a queue in process, after the parameter's own value",
          [&] (juce::AudioProcessorParameter& parameter, double value)
          {
              direct.setParameterPoints (parameter, { { 0, settings[&parameter] }, { directBlockSize / 2, value } });
              processInBlocks (direct, savu::test::silence (directBlockSize), directBlockSize, allocations);
          } },
    };

    for (const auto& door : doors)
    {
        SCOPED_TRACE (door.name);

        for (const auto value : nonFiniteValues)
            for (auto* parameter : parameters)
                door.hand (*parameter, value);

        processInBlocks (direct, signal, directBlockSize, allocations);
        const auto output = processInBlocks (direct, signal, directBlockSize, allocations);
        EXPECT_EQ (firstNonFinite (output), -1);
        EXPECT_NEAR (juce::Decibels::gainToDecibels (level (output) / levelBefore), 0.0, 1.0);

        const auto storedNow = storedValuesOf (*plugin);

        for (const auto& [id, value] : stored)
            EXPECT_EQ (storedNow.at (id), value) << id;

        for (size_t i = 0; i < ids.size(); ++i)
            ASSERT_EQ (controller.getParamNormalized (ids[i]), readBack[i]) << "parameter " << ids[i] << " read back";
    }

    // Passing values over costs the audio thread nothing.
    EXPECT_EQ (allocations, 0);
}

// A queue whose last points are not finite leaves the parameter at its last
// finite point, as if the host had not sent the others.
TEST_F (Vst3HostTest, ANonFinitePointInAQueueLeavesTheLastFiniteOne)
{
    constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<double>::infinity();

    const struct
    {
        const char* name;
        std::vector<std::pair<int, double>> points;
    } cases[] = {
        { "0.9, then NaN", { { 0, 0.9 }, { 32, nan } } },
        { "0.9, then an infinity and NaN", { { 0, 0.9 }, { 16, inf }, { 32, nan } } },
        { "NaN, then 0.9", { { 0, nan }, { 32, 0.9 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto plugin = preparedInstance (juce::AudioChannelSet::stereo());
        ASSERT_NE (plugin, nullptr);
        savu::test::Vst3DirectProcessor direct (*plugin);
        ASSERT_TRUE (direct.isValid());

        direct.setParameterPoints (*plugin->getParameters()[feedbackIndex], c.points);
        int allocations = 0;
        processInBlocks (direct, savu::test::silence (directBlockSize), directBlockSize, allocations);
        EXPECT_EQ (storedValuesOf (*plugin).at ("feedback"), juce::String ("90.0"));
    }
}

//==============================================================================
// Rates that no host runs at (outside 8 kHz to 768 kHz, or not finite).
// setupProcessing refuses them without throwing; a host that activates and
// processes anyway gets the last setup taken, 96 kHz here or JUCE's default
// of 44.1 kHz before any: a 100 ms pre-delay takes its time at that rate.
TEST_F (Vst3HostTest, ARateNoHostRunsAtIsRefusedAndTheLastUsableOneStays)
{
    const auto onsetAt96k = impulseOnsetAt (96000.0, "100");
    const auto onsetAt44k = impulseOnsetAt (44100.0, "100");
    ASSERT_GT (onsetAt96k, 9600);
    ASSERT_GT (onsetAt44k, 4410);
    ASSERT_LT (onsetAt44k, 9600);

    for (const auto rate : { 1.0e9, 0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 7999.0, 768001.0,
                             std::numeric_limits<double>::infinity() })
    {
        for (const auto lastUsable : { 96000.0, 0.0 })
        {
            SCOPED_TRACE (juce::String (rate) + (lastUsable > 0.0 ? " after 96 kHz" : " before any other rate"));
            juce::String error;
            auto plugin = host.createInstance (directBlockSize, error);
            ASSERT_NE (plugin, nullptr) << error;

            if (lastUsable > 0.0)
            {
                plugin->prepareToPlay (lastUsable, directBlockSize);
                plugin->releaseResources();
            }

            savu::test::Vst3DirectProcessor direct (*plugin);
            ASSERT_TRUE (direct.isValid());
            EXPECT_FALSE (direct.setupProcessing (rate, directBlockSize));

            // JUCE's host hands the rate once more, then activates and processes.
            plugin->prepareToPlay (rate, directBlockSize);
            setImpulseSettings (*plugin, direct, "100");
            int allocations = 0;
            const auto output = processInBlocks (direct, impulseAt (directRunSamples, 0), directBlockSize, allocations);
            EXPECT_EQ (firstNonFinite (output), -1);
            EXPECT_NEAR (firstSound (output), lastUsable > 0.0 ? onsetAt96k : onsetAt44k, 2);
            EXPECT_EQ (allocations, 0);
        }
    }
}

// A host announcing blocks of 2^30 samples (or more than the largest a
// plug-in prepares for) gets a plug-in prepared for the largest, which sizes
// no gigabytes; an ordinary block, and one longer than the largest, play
// without allocating, an impulse in the long one taking the pre-delay's time
// across the slices it runs in.
TEST_F (Vst3HostTest, AHugeMaximumBlockSizeSizesNoMoreThanTheLargestBlock)
{
    constexpr auto largest = ov::pluginCore::ProcessingLimits::largestBlockSize;
    constexpr size_t longBlock = largest + 8192;
    constexpr size_t impulse = largest - 200;

    // Preparing for the largest block at 48 kHz, the client's buffers and the
    // processor's together: about 80 MB.
    constexpr unsigned long long largestPreparationBytes = 256ull << 20;

    const auto onset = impulseOnsetAt (48000.0, "10");
    ASSERT_GT (onset, 480);

    for (const auto announced : { 1 << 30, std::numeric_limits<int>::max() })
    {
        SCOPED_TRACE (announced);

        // Blocks of 512, then (in a new instance, whose wet path is silent
        // up to the impulse) one block longer than the largest.
        for (const auto blockSize : { 512, (int) longBlock })
        {
            SCOPED_TRACE (blockSize);
            juce::String error;
            auto plugin = host.createInstance (directBlockSize, error);
            ASSERT_NE (plugin, nullptr) << error;

            unsigned long long bytes = 0;

            {
                const savu::test::ScopedAddressSpaceLimit limit (4ull << 30);
                savu::test::ScopedAllocationCounter allocations;
                plugin->prepareToPlay (48000.0, announced);
                bytes = allocations.getBytes();
            }

            EXPECT_LT (bytes, largestPreparationBytes) << "bytes asked for by the preparation";

            savu::test::Vst3DirectProcessor direct (*plugin);
            ASSERT_TRUE (direct.isValid());
            setImpulseSettings (*plugin, direct, "10");

            const auto at = blockSize == 512 ? 0 : impulse;
            int allocations = 0;
            const auto output = processInBlocks (direct, impulseAt (longBlock, at), blockSize, allocations);
            EXPECT_EQ (firstNonFinite (output), -1);
            EXPECT_NEAR (firstSound (output), (int) at + onset, 2);
            EXPECT_EQ (allocations, 0);
        }
    }
}

// Hosts hand longer blocks than they announced. The client runs them in
// slices of the prepared size, reading and writing each slice's own samples
// of the host's channels: the sound is the same as through JUCE's host in
// blocks of the announced size, and nothing is allocated.
TEST_F (Vst3HostTest, ABlockLongerThanAnnouncedSoundsAsIfItCameInPieces)
{
    const auto left = tone (220.0, 0.5f), right = tone (330.0, 0.5f);
    const auto reference = dryThroughJucesHost (juce::AudioChannelSet::stereo(), left, right);
    ASSERT_EQ (reference.left.size(), directRunSamples);

    auto plugin = preparedInstance (juce::AudioChannelSet::stereo());
    ASSERT_NE (plugin, nullptr);
    savu::test::Vst3DirectProcessor direct (*plugin);
    ASSERT_TRUE (direct.isValid());
    direct.setParameter (*plugin->getParameters()[wetEnableIndex], 0.0);

    int allocations = 0;
    const auto output = processInBlocks (direct, { left, right }, 1000, allocations);
    EXPECT_EQ (allocations, 0);

    for (const auto& [channel, expected, name] : { std::tuple { &output.left, &reference.left, "left" },
                                                  std::tuple { &output.right, &reference.right, "right" } })
    {
        const auto difference = firstDifferenceAfterSettling (*channel, *expected);
        EXPECT_FALSE (difference.has_value()) << name << " at " << *difference << ": " << (*channel)[*difference]
                                              << " where JUCE's host in announced blocks gets " << (*expected)[*difference];
    }
}

// Each slice of a longer block sees the host's play position moved on to its
// own first sample: the processor reads a position that jumps by more than
// two blocks as a jump of the host's transport, and silences the tail there.
TEST_F (Vst3HostTest, ASliceOfALongerBlockPlaysAtItsOwnPosition)
{
    constexpr int hostBlock = 4096; // 64 slices
    constexpr int numBlocks = 12;   // one second

    auto plugin = preparedInstance (juce::AudioChannelSet::stereo());
    ASSERT_NE (plugin, nullptr);
    savu::test::Vst3DirectProcessor direct (*plugin);
    ASSERT_TRUE (direct.isValid());
    direct.setParameter (*plugin->getParameters()[feedbackIndex], 0.9);
    direct.setParameter (*plugin->getParameters()[dryEnableIndex], 0.0);

    savu::test::Stereo lastBlock;
    int allocations = 0;

    for (int block = 0; block < numBlocks; ++block)
    {
        direct.setPlayPosition ((juce::int64) block * hostBlock);
        lastBlock = processInBlocks (direct, block == 0 ? impulseAt (hostBlock, 0) : savu::test::silence (hostBlock), hostBlock,
                                     allocations);
    }

    EXPECT_GT (savu::test::rms (lastBlock.left, 0, hostBlock), 1.0e-4) << "the tail was silenced";
}

// A block of no samples, or of a negative number (a host's error), reads and
// writes nothing, and the next block plays.
TEST_F (Vst3HostTest, ABlockOfNoOrANegativeNumberOfSamplesTouchesNothing)
{
    auto plugin = preparedInstance (juce::AudioChannelSet::stereo());
    ASSERT_NE (plugin, nullptr);
    savu::test::Vst3DirectProcessor direct (*plugin);
    ASSERT_TRUE (direct.isValid());

    constexpr float canary = 0.25f;
    const auto signal = tone (220.0, 0.5f);

    for (const auto numSamples : { 0, -1, -directBlockSize, std::numeric_limits<int>::min() })
    {
        SCOPED_TRACE (numSamples);
        auto inLeft = signal, inRight = signal;
        std::vector<float> outLeft (directBlockSize, canary), outRight (directBlockSize, canary);
        direct.process ({ { inLeft.data(), inRight.data() } }, { { outLeft.data(), outRight.data() } }, numSamples);

        EXPECT_EQ (inLeft, signal);
        EXPECT_EQ (outLeft, std::vector<float> (directBlockSize, canary));
        EXPECT_EQ (outRight, std::vector<float> (directBlockSize, canary));

        ASSERT_TRUE (direct.process ({ { inLeft.data(), inRight.data() } }, { { outLeft.data(), outRight.data() } }, directBlockSize));
        EXPECT_NE (outLeft, std::vector<float> (directBlockSize, canary));
    }
}
