#pragma once

#include "engine/WetSignalProcessor.h"
#include "pluginCore/plugin/PluginProcessor.h"
#include "processor/PreDelayLineGrower.h"
#include "processor/TempoSyncedDuration.h"
#include "processor/TransportJumpDetector.h"

#include <functional>

/** Savu's audio processor: the 24 parameters, the preset folders, and once
    per block the fan-out of the parameters, the host tempo and the transport
    into the wet path, then the mix of dry and wet.

    Threading: prepareProcessing and processAudioBlock run on the host's
    preparation and audio threads, never at once; processing never allocates.
    Pre-delay lines longer than the prepared four seconds are made by a
    worker thread (PreDelayLineGrower), started by the first preparation.
*/
class SavuAudioProcessor : public ov::pluginCore::PluginProcessor
{
public:
    /** Builds the editor window for a processor; the caller owns it.

        The editor lives in a library of its own that this one does not link,
        so that the tests and benchmarks of the processor need no GUI code:
        the plug-in, which links both, hands its factory to the constructor. */
    using EditorFactory = std::function<ov::pluginCore::PluginEditor* (SavuAudioProcessor&)>;

    /** Creates the preset folders when missing, builds the parameters and
        selects English. Without an editor factory the processor has no
        editor. Message thread. */
    explicit SavuAudioProcessor (EditorFactory editorFactory = {});
    ~SavuAudioProcessor() override;

    /** The 24 automatable parameters, in host order. */
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /** The product name, "Savu". */
    const juce::String getName() const override;
    void releaseResources() override;
    double getTailLengthSeconds() const override;
    void reset() override;

    /** Stereo out, with a stereo or mono in. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** True when the processor was given an editor factory (the plug-in always is). */
    bool hasEditor() const override { return editorFactory != nullptr; }

    juce::String getReleaseNotesUrl() override;
    juce::String getProductPageUrl() override;
    void prepareProcessing (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    int getMaxLatencySamples (const juce::dsp::ProcessSpec& spec) override;
    void processAudioBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    int getCopyrightYear() override { return 2020; }

    /** "v1.0.6 - VST3": the version and the plug-in format. */
    juce::String getVersionInfoText() override;

    /** A new editor from the factory given at construction; null without one. */
    ov::pluginCore::PluginEditor* createPluginEditor() override;

    /** The maker's web address ("https://" and the host, no trailing slash),
        as the build configures it for the plug-in's metadata too. The update
        and product pages lie below it; the about panel shows and opens it. */
    static juce::String getMakerWebAddress();

    /** The wet path, for inspection; the processor alone writes its settings. */
    const WetSignalProcessor& getWetSignalProcessor() const noexcept { return wetSignalProcessor; }

    /** Seeds the wet path's random sources, so that two runs compare sample
        by sample. Without it they are seeded from the clock. */
    void setRandomSeed (juce::int64 seed) noexcept { wetSignalProcessor.setRandomSeed (seed); }

    /** The pre-delay duration in seconds as the last block set it. */
    const TempoSyncedDuration& getTempoSyncedDuration() const noexcept { return tempoSyncedDuration; }

    /** A level at or below this, in dB, is silence. */
    static constexpr float minimumGainDb = -60.0f;

    /** The longest pre-delay, seconds: the lines grow up to it, and a
        longer synced time is held at it. */
    static constexpr double longestPreDelaySeconds = 32.0;

private:
    SavuAudioProcessor (const ov::pluginCore::PresetFolders& folders, EditorFactory editorFactory);

    template <typename ParameterType>
    ParameterType& parameter (const juce::String& id) const;

    void processSlice (juce::AudioBuffer<float>& buffer) noexcept;
    void followTransport (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept;
    void updatePreDelay (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept;
    void updateWetSignalSettings() noexcept;
    void mixDryAndWet (juce::AudioBuffer<float>& buffer) noexcept;
    float levelToGain (float levelDb, bool enabled) const noexcept;

    const EditorFactory editorFactory;
    TransportJumpDetector transportJumpDetector;
    TempoSyncedDuration tempoSyncedDuration;
    WetSignalProcessor wetSignalProcessor;
    PreDelayLineGrower preDelayLineGrower;
    double sampleRate = 0.0;
    int preparedBlockSize = 0;
    bool startsAtSettings = false; // the next block snaps every ramp to the parameters
    juce::AudioBuffer<float> dryBuffer;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> dryGain, wetGain;

    juce::AudioParameterFloat& predelayFreeTime;
    juce::AudioParameterInt& predelayNoteTime;
    juce::AudioParameterBool& predelaySyncOption;
    juce::AudioParameterFloat& feedback;
    juce::AudioParameterFloat& size;
    juce::AudioParameterFloat& diffusion;
    juce::AudioParameterBool& freeze;
    juce::AudioParameterFloat& lowCut;
    juce::AudioParameterFloat& hiCut;
    juce::AudioParameterInt& pitchNote1;
    juce::AudioParameterInt& pitchNote2;
    juce::AudioParameterFloat& pitchShift1Gain;
    juce::AudioParameterFloat& pitchShift2Gain;
    juce::AudioParameterFloat& freqShiftGain;
    juce::AudioParameterFloat& freqShiftFreq;
    juce::AudioParameterBool& pitchShift1Reverse;
    juce::AudioParameterBool& pitchShift2Reverse;
    juce::AudioParameterBool& freqShiftReverse;
    juce::AudioParameterFloat& width;
    juce::AudioParameterFloat& mod;
    juce::AudioParameterFloat& dry;
    juce::AudioParameterBool& dryEnabled;
    juce::AudioParameterFloat& wet;
    juce::AudioParameterBool& wetEnabled;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavuAudioProcessor)
};
