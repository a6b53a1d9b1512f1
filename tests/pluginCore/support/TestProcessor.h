#pragma once

#include "pluginCore/plugin/PluginProcessor.h"

#include <functional>

namespace savu::test
{

/** A small product of the tests' own on the framework's processor base:
    four parameters ("gain" -60..12 dB, default -6; "mix" 0..100, default
    50; "mode" 0..4, default 1; "enabled", default on), a configurable name
    and latency, and counters of what the base calls. It passes audio
    through unchanged. */
class TestProcessor : public ov::pluginCore::PluginProcessor
{
public:
    explicit TestProcessor (const ov::pluginCore::PresetFolders& folders,
                            const juce::String& pluginName = "Test Plug-in",
                            TreeInitialiser initialiseData = {},
                            TreeInitialiser initialiseSettings = {});

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

    /** Folders "factory", "user" and "designer" below root, the init preset
        "factory/Init.tpreset" and the extension ".tpreset". */
    static ov::pluginCore::PresetFolders foldersBelow (const juce::File& root);

    /** A parameter's plain value. */
    float value (const juce::String& id) const;

    /** Sets a parameter's plain value as the host would (notifying the host). */
    void setValue (const juce::String& id, float plainValue);

    const juce::String getName() const override { return name; }
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    void reset() override { ++resetCount; }

    juce::String getReleaseNotesUrl() override { return releaseNotesUrl; }
    juce::String getProductPageUrl() override { return productPageUrl; }
    void prepareProcessing (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    int getMaxLatencySamples (const juce::dsp::ProcessSpec&) override { return maxLatencySamples; }
    void processAudioBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    int getCopyrightYear() override { return 2024; }
    bool isBetaVersion() override { return betaNumber >= 0; }
    int getBetaNumber() override { return betaNumber; }
    ov::pluginCore::PluginEditor* createPluginEditor() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void prepareLoadedDataTree (juce::ValueTree loadedTree) override;

    juce::String name;
    /** Local addresses: a test that lets the editor check for updates points
        the first at its own web server. */
    juce::String releaseNotesUrl { "https://127.0.0.1/releaseNotes/test" };
    juce::String productPageUrl { "https://127.0.0.1/product/test" };
    int maxLatencySamples = 0;
    int betaNumber = -1; ///< below 0: not a beta

    int resetCount = 0;
    int processCount = 0;
    int prepareCount = 0;
    int parameterChangedCount = 0;
    bool denormalsFlushedInLastBlock = false;

    std::function<ov::pluginCore::PluginEditor* (TestProcessor&)> editorFactory;
    std::function<void (juce::ValueTree&)> onLoadedDataTree;
};

} // namespace savu::test
