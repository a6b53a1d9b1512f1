/*
 * Implements the test product: a fixed four-parameter layout handed to the base at construction,
 * plain-value access through the value tree state, and an audio path that either passes input on
 * or writes a drone. Preparation and reset zero the drone position that processAudioBlock advances
 * block by block. Each override bumps a counter the tests read, and the parameter, editor and
 * loaded-tree hooks forward to the base or to callbacks the test sets.
 */
#include "tests/pluginCore/support/TestProcessor.h"

#include <cmath>

namespace savu::test
{

TestProcessor::TestProcessor (const ov::pluginCore::PresetFolders& folders,
                              const juce::String& pluginName,
                              TreeInitialiser initialiseData,
                              TreeInitialiser initialiseSettings)
    : ov::pluginCore::PluginProcessor (createLayout(), folders, std::move (initialiseData), std::move (initialiseSettings)),
      name (pluginName)
{
}

juce::AudioProcessorValueTreeState::ParameterLayout TestProcessor::createLayout()
{
    return { std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gain", 1 }, "Gain",
                                                          juce::NormalisableRange<float> (-60.0f, 12.0f), -6.0f),
             std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "mix", 1 }, "Mix",
                                                          juce::NormalisableRange<float> (0.0f, 100.0f), 50.0f),
             std::make_unique<juce::AudioParameterInt> (juce::ParameterID { "mode", 1 }, "Mode", 0, 4, 1),
             std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "enabled", 1 }, "Enabled", true) };
}

ov::pluginCore::PresetFolders TestProcessor::foldersBelow (const juce::File& root)
{
    ov::pluginCore::PresetFolders folders;
    folders.factoryFolder = root.getChildFile ("factory");
    folders.userFolder = root.getChildFile ("user");
    folders.designerFolder = root.getChildFile ("designer");
    folders.initPresetFile = folders.factoryFolder.getChildFile ("Init.tpreset");
    folders.presetExtension = ".tpreset";
    return folders;
}

float TestProcessor::value (const juce::String& id) const
{
    return apvts.getRawParameterValue (id)->load();
}

void TestProcessor::setValue (const juce::String& id, float plainValue)
{
    auto* parameter = apvts.getParameter (id);
    // The host sees normalised values, so the plain value goes through the parameter's range: gain
    // -6 in -60..12 becomes 54 / 72 = 0.75.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

float TestProcessor::droneSample (float level, double rate, juce::int64 sample, int channel)
{
    const auto phase = juce::MathConstants<double>::twoPi * 3000.0 * (double) sample / rate;
    // The 3 kHz sine swings the level by a third either way. Level 0.3 gives samples between 0.2
    // and 0.4 on channel 0, and their negation on the other channels.
    const auto value = level * (1.0f + (float) std::sin (phase) / 3.0f);
    return channel == 0 ? value : -value;
}

void TestProcessor::reset()
{
    ++resetCount;
    droneSamples = 0;
}

void TestProcessor::prepareProcessing (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    ++prepareCount;
    preparedBlockSize = maximumExpectedSamplesPerBlock;
    sampleRate = newSampleRate;
    droneSamples = 0;
}

void TestProcessor::processAudioBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    ++processCount;
    processedSamples += buffer.getNumSamples();
    midiEventsInLastBlock = midi.getNumEvents();

    // Before the first preparation the rate is 0 and the drone cannot be computed, so the block
    // falls through to the pass-through path.
    if (droneLevel > 0.0f && sampleRate > 0.0)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (channel, i, droneSample (droneLevel, sampleRate, droneSamples + i, channel));

        // Advancing once per block, not once per channel, keeps every channel on the same sample
        // index and lets the next block continue the wave.
        droneSamples += buffer.getNumSamples();
    }
    else
    {
        // As a product must: an output without an input of its own carries
        // the first input, never what the host left in it.
        const auto numInputs = getTotalNumInputChannels();

        // Runs over the channels from the first one without an input up to the last output the
        // buffer holds. With one input and two outputs, channel 1 receives a copy of channel 0.
        for (auto channel = numInputs; channel < juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels()); ++channel)
        {
            if (numInputs > 0)
                buffer.copyFrom (channel, 0, buffer, 0, 0, buffer.getNumSamples());
            else
                buffer.clear (channel, 0, buffer.getNumSamples());
        }
    }

    // With flush-to-zero on, a product that would be subnormal comes out as 0.
    volatile float smallestNormal = std::numeric_limits<float>::min();
    volatile float half = 0.5f;
    // Halving the smallest normal float gives a subnormal, which reads as 0 only when
    // flush-to-zero is on. volatile stops the compiler from folding the product at build time.
    denormalsFlushedInLastBlock = smallestNormal * half == 0.0f;
}

ov::pluginCore::PluginEditor* TestProcessor::createPluginEditor()
{
    return editorFactory != nullptr ? editorFactory (*this) : nullptr;
}

void TestProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    ++parameterChangedCount;
    // Forwarding after counting keeps the base's own handling of the change.
    ov::pluginCore::PluginProcessor::parameterChanged (parameterID, newValue);
}

void TestProcessor::prepareLoadedDataTree (juce::ValueTree loadedTree)
{
    if (onLoadedDataTree != nullptr)
        onLoadedDataTree (loadedTree);
}

} // namespace savu::test
