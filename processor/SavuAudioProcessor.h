#pragma once

#include "pluginCore/PluginProcessor.h"

/** Savu's audio processor: the 24 parameters, the preset folders and the
    hooks of the framework's processor base. For now it passes audio through
    unchanged; the reverb engine is wired in next. */
class SavuAudioProcessor : public ov::pluginCore::PluginProcessor
{
public:
    /** Creates the preset folders when missing, builds the parameters and
        selects English. Message thread. */
    SavuAudioProcessor();
    ~SavuAudioProcessor() override;

    /** The 24 automatable parameters, in host order. */
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    const juce::String getName() const override { return "Savu"; }
    void releaseResources() override {}
    double getTailLengthSeconds() const override;
    void reset() override;

    /** Stereo out, with a stereo or mono in. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // There is no editor yet: the host shows its generic controls until the editor exists.
    bool hasEditor() const override { return false; }

    juce::String getReleaseNotesUrl() override;
    juce::String getProductPageUrl() override;
    void prepareProcessing (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    int getMaxLatencySamples (const juce::dsp::ProcessSpec& spec) override;
    void processAudioBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    int getCopyrightYear() override { return 2020; }

    /** "v1.0.6 - VST3": the version and the plug-in format. */
    juce::String getVersionInfoText() override;

    /** Null until the editor exists. */
    ov::pluginCore::PluginEditor* createPluginEditor() override;

private:
    explicit SavuAudioProcessor (const ov::pluginCore::PresetFolders& folders);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavuAudioProcessor)
};
