#include "tests/pluginCore/support/TestProcessor.h"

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
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void TestProcessor::prepareProcessing (double, int)
{
    ++prepareCount;
}

void TestProcessor::processAudioBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    ++processCount;

    // With flush-to-zero on, a product that would be subnormal comes out as 0.
    volatile float smallestNormal = std::numeric_limits<float>::min();
    volatile float half = 0.5f;
    denormalsFlushedInLastBlock = smallestNormal * half == 0.0f;
}

ov::pluginCore::PluginEditor* TestProcessor::createPluginEditor()
{
    return editorFactory != nullptr ? editorFactory (*this) : nullptr;
}

void TestProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    ++parameterChangedCount;
    ov::pluginCore::PluginProcessor::parameterChanged (parameterID, newValue);
}

void TestProcessor::prepareLoadedDataTree (juce::ValueTree loadedTree)
{
    if (onLoadedDataTree != nullptr)
        onLoadedDataTree (loadedTree);
}

} // namespace savu::test
