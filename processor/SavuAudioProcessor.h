#pragma once

#include "engine/WetSignalProcessor.h"
#include "pluginCore/PluginProcessor.h"
#include "processor/TempoSyncedDuration.h"
#include "processor/TransportJumpDetector.h"

/** Savu's audio processor: the 24 parameters, the preset folders, and once
    per block the fan-out of the parameters, the host tempo and the transport
    into the wet path, then the mix of dry and wet.

    Threading: prepareProcessing and processAudioBlock run on the host's
    preparation and audio threads, never at once; processing never allocates.
*/
class SavuAudioProcessor : public ov::pluginCore::PluginProcessor
{
public:
    /** Creates the preset folders when missing, builds the parameters and
        selects English. Message thread. */
    SavuAudioProcessor();
    ~SavuAudioProcessor() override;

    /** The 24 automatable parameters, in host order. */
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /** The product name, "Savu". */
    const juce::String getName() const override;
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

    /** The wet path, for inspection; the processor alone writes its settings. */
    const WetSignalProcessor& getWetSignalProcessor() const noexcept { return wetSignalProcessor; }

    /** Seeds the wet path's random sources, so that two runs compare sample
        by sample. Without it they are seeded from the clock. */
    void setRandomSeed (juce::int64 seed) noexcept { wetSignalProcessor.setRandomSeed (seed); }

    /** The pre-delay duration in seconds as the last block set it. */
    const TempoSyncedDuration& getTempoSyncedDuration() const noexcept { return tempoSyncedDuration; }

    /** A level at or below this, in dB, is silence. */
    static constexpr float minimumGainDb = -60.0f;

    /** Hosts may report any time signature; the synced pre-delay stays within
        the lines' four seconds anyway, this only keeps the arithmetic sane. */
    static constexpr int maximumTimeSigDenominator = 64;

private:
    explicit SavuAudioProcessor (const ov::pluginCore::PresetFolders& folders);

    template <typename ParameterType>
    ParameterType& parameter (const juce::String& id) const;

    void processSlice (juce::AudioBuffer<float>& buffer) noexcept;
    void followTransport (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept;
    void updatePreDelay (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept;
    void updateWetSignalSettings() noexcept;
    void mixDryAndWet (juce::AudioBuffer<float>& buffer) noexcept;
    float levelToGain (float levelDb, bool enabled) const noexcept;

    TransportJumpDetector transportJumpDetector;
    TempoSyncedDuration tempoSyncedDuration;
    WetSignalProcessor wetSignalProcessor;
    double sampleRate = 0.0;
    int preparedBlockSize = 0;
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
