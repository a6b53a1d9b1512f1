#pragma once

#include "pluginCore/plugin/PluginProcessor.h"

#include <functional>

namespace savu::test
{

/** A small product of the tests' own on the framework's processor base:
    four parameters ("gain" -60..12 dB, default -6; "mix" 0..100, default
    50; "mode" 0..4, default 1; "enabled", default on), a configurable name
    and latency, and counters of what the base calls. It passes audio
    through unchanged (the first input into every output channel without
    an input, as a product must), or puts out a drone of its own
    (droneLevel). */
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

    /** The rate of the last preparation; 0 before the first. */
    double getPreparedSampleRate() const noexcept { return sampleRate; }

    /** The drone's sample on a channel, `sample` samples after the product
        was prepared or reset. */
    static float droneSample (float level, double sampleRate, juce::int64 sample, int channel);

    const juce::String getName() const override { return name; }
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    void reset() override;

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

    /** Above 0: the product ignores its input and puts out a drone, as a
        ringing tail would: this level plus a 3 kHz ripple of a third of it
        on the first channel, the same negated on the others. reset()
        restarts it. */
    float droneLevel = 0.0f;

    int resetCount = 0;
    int processCount = 0;
    juce::int64 processedSamples = 0;
    int midiEventsInLastBlock = 0;
    int prepareCount = 0;
    int preparedBlockSize = 0; ///< the last preparation's
    int parameterChangedCount = 0;
    bool denormalsFlushedInLastBlock = false;

    std::function<ov::pluginCore::PluginEditor* (TestProcessor&)> editorFactory;
    std::function<void (juce::ValueTree&)> onLoadedDataTree;

private:
    double sampleRate = 0.0;
    juce::int64 droneSamples = 0;
};

} // namespace savu::test
