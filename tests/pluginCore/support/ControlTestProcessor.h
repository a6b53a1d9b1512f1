#pragma once

#include "pluginCore/plugin/PluginProcessor.h"
#include "tests/pluginCore/support/TestProcessor.h"
#include "tests/support/TemporaryDataFolders.h"

#include <gtest/gtest.h>

namespace savu::test
{

/** A processor for the parameter-control tests: a frequency range "low" and
    "high" (20..20000 Hz, whole hertz, skewed towards the low end, defaults
    200 and 5000, label " Hz", texts in whole numbers), "amount" (0..100,
    default 75, label " %", one decimal) and the boolean "toggle" (off). */
class ControlTestProcessor : public ov::pluginCore::PluginProcessor
{
public:
    explicit ControlTestProcessor (const ov::pluginCore::PresetFolders& folders);

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

    /** A parameter's plain value. */
    float value (const juce::String& id) const;

    /** Sets a parameter's plain value as the host would. Any thread. */
    void setValue (const juce::String& id, float plainValue);

    const juce::String getName() const override { return "Controls"; }
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    void reset() override {}
    juce::String getReleaseNotesUrl() override { return "https://127.0.0.1/releaseNotes/controls"; }
    juce::String getProductPageUrl() override { return "https://127.0.0.1/product/controls"; }
    void prepareProcessing (double, int) override {}
    int getMaxLatencySamples (const juce::dsp::ProcessSpec&) override { return 0; }
    void processAudioBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    int getCopyrightYear() override { return 2024; }
    ov::pluginCore::PluginEditor* createPluginEditor() override { return nullptr; }
};

/** A control-test processor whose preset folders live in a temporary folder. */
class ControlFixture : public ::testing::Test
{
protected:
    ControlFixture() : processor (TestProcessor::foldersBelow (dataFolders.getRoot().getChildFile ("presets"))) {}

    TemporaryDataFolders dataFolders;
    ControlTestProcessor processor;
};

} // namespace savu::test
