/*
 * Test processor that gives the shared PluginProcessor a fixed parameter layout of two frequency
 * floats, a percentage and a bool. It also has helpers that read and set parameters by ID in
 * plain, not normalised, units.
 */
#include "tests/pluginCore/support/ControlTestProcessor.h"

namespace savu::test
{

ControlTestProcessor::ControlTestProcessor (const ov::pluginCore::PresetFolders& folders)
    : ov::pluginCore::PluginProcessor (createLayout(), folders)
{
}

juce::AudioProcessorValueTreeState::ParameterLayout ControlTestProcessor::createLayout()
{
    // Frequencies are shown rounded to whole numbers with a " Hz" label.
    const auto hertz = juce::AudioParameterFloatAttributes()
                           .withLabel (" Hz")
                           .withStringFromValueFunction ([] (float value, int) { return juce::String (juce::roundToInt (value)); });
    // 20 to 20000 in steps of 1; a skew of 0.3, below 1, gives the low end more of the normalised
    // range.
    const juce::NormalisableRange<float> audible (20.0f, 20000.0f, 1.0f, 0.3f);

    // All IDs are version 1; defaults are 200 Hz and 5000 Hz, amount runs 0 to 100 with default 75
    // shown to one decimal, and the toggle starts off.
    return { std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "low", 1 }, "Low", audible, 200.0f, hertz),
             std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "high", 1 }, "High", audible, 5000.0f, hertz),
             std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "amount", 1 }, "Amount",
                                                          juce::NormalisableRange<float> (0.0f, 100.0f), 75.0f,
                                                          juce::AudioParameterFloatAttributes()
                                                              .withLabel (" %")
                                                              .withStringFromValueFunction ([] (float value, int) { return juce::String (value, 1); })),
             std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "toggle", 1 }, "Toggle", false) };
}

float ControlTestProcessor::value (const juce::String& id) const
{
    // Reads the atomic plain value the state keeps for the parameter.
    return apvts.getRawParameterValue (id)->load();
}

void ControlTestProcessor::setValue (const juce::String& id, float plainValue)
{
    auto* parameter = apvts.getParameter (id);
    // Converts the plain value through the parameter's own range, so an amount of 50 becomes 0.5,
    // then sets it with host notification so listeners see the change.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

} // namespace savu::test
