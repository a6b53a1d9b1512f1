#include "processor/SavuAudioProcessor.h"

#include "engine/WetSignalSettings.h"
#include "pluginCore/plugin/ApproximatelyEqual.h"
#include "pluginCore/plugin/ProcessingLimits.h"
#include "processor/NoteDivisions.h"
#include "processor/ParameterIds.h"
#include "processor/PitchIntervals.h"
#include "processor/ProductFolders.h"

#include <cmath>
#include <limits>
#include <utility>

namespace
{
using Position = juce::Optional<juce::AudioPlayHead::PositionInfo>;

constexpr double gainRampSeconds = 0.01;

/** The host position with what the pre-delay may use of it: a finite tempo. */
juce::AudioPlayHead::PositionInfo sanitisedForPreDelay (juce::AudioPlayHead::PositionInfo position) noexcept
{
    if (const auto bpm = position.getBpm(); bpm.hasValue() && ! std::isfinite (*bpm))
        position.setBpm (juce::nullopt);

    return position;
}

/** The ring length to ask for when the lines hold too little for a delay:
    at least twice what they have, so that a tempo sliding down grows them a
    few times rather than every block (each growth starts them silent), and
    never beyond the longest pre-delay. */
int grownLineSize (float delaySamples, int lineSize, double longestSamples) noexcept
{
    const auto needed = (double) delaySamples + 1.0;
    return (int) juce::jmin (longestSamples + 1.0, juce::jmax (needed, 2.0 * (double) lineSize));
}

Position currentPosition (juce::AudioPlayHead* playHead)
{
    if (playHead == nullptr)
        return {};

    return playHead->getPosition();
}
} // namespace

SavuAudioProcessor::SavuAudioProcessor (EditorFactory factory)
    : SavuAudioProcessor (createPresetFolders(), std::move (factory))
{
}

// The folders exist before the parameters are built: the order of function
// arguments is unspecified, so the delegation fixes it.
SavuAudioProcessor::SavuAudioProcessor (const ov::pluginCore::PresetFolders& folders, EditorFactory factory)
    : ov::pluginCore::PluginProcessor (createParameterLayout(), folders),
      editorFactory (std::move (factory)),
      transportJumpDetector (juce::PluginHostType().isAbletonLive()),
      predelayFreeTime (parameter<juce::AudioParameterFloat> (ParameterIds::predelayFreeTime)),
      predelayNoteTime (parameter<juce::AudioParameterInt> (ParameterIds::predelayNoteTime)),
      predelaySyncOption (parameter<juce::AudioParameterBool> (ParameterIds::predelaySyncOption)),
      feedback (parameter<juce::AudioParameterFloat> (ParameterIds::feedback)),
      size (parameter<juce::AudioParameterFloat> (ParameterIds::size)),
      diffusion (parameter<juce::AudioParameterFloat> (ParameterIds::diffusion)),
      freeze (parameter<juce::AudioParameterBool> (ParameterIds::freeze)),
      lowCut (parameter<juce::AudioParameterFloat> (ParameterIds::lowCut)),
      hiCut (parameter<juce::AudioParameterFloat> (ParameterIds::hiCut)),
      pitchNote1 (parameter<juce::AudioParameterInt> (ParameterIds::pitchNote1)),
      pitchNote2 (parameter<juce::AudioParameterInt> (ParameterIds::pitchNote2)),
      pitchShift1Gain (parameter<juce::AudioParameterFloat> (ParameterIds::pitchShift1Gain)),
      pitchShift2Gain (parameter<juce::AudioParameterFloat> (ParameterIds::pitchShift2Gain)),
      freqShiftGain (parameter<juce::AudioParameterFloat> (ParameterIds::freqShiftGain)),
      freqShiftFreq (parameter<juce::AudioParameterFloat> (ParameterIds::freqShiftFreq)),
      pitchShift1Reverse (parameter<juce::AudioParameterBool> (ParameterIds::pitchShift1Reverse)),
      pitchShift2Reverse (parameter<juce::AudioParameterBool> (ParameterIds::pitchShift2Reverse)),
      freqShiftReverse (parameter<juce::AudioParameterBool> (ParameterIds::freqShiftReverse)),
      width (parameter<juce::AudioParameterFloat> (ParameterIds::width)),
      mod (parameter<juce::AudioParameterFloat> (ParameterIds::mod)),
      dry (parameter<juce::AudioParameterFloat> (ParameterIds::dry)),
      dryEnabled (parameter<juce::AudioParameterBool> (ParameterIds::dryEnabled)),
      wet (parameter<juce::AudioParameterFloat> (ParameterIds::wet)),
      wetEnabled (parameter<juce::AudioParameterBool> (ParameterIds::wetEnabled))
{
    // Savu's texts are English whatever the system's language.
    localisedStrings.setLanguage ("en");
}

// The grower's worker touches only the grower's own state, and the grower's
// destructor stops it first.
SavuAudioProcessor::~SavuAudioProcessor() = default;

template <typename ParameterType>
ParameterType& SavuAudioProcessor::parameter (const juce::String& id) const
{
    // Every ID is in the layout with exactly this class; a mismatch is a
    // programming error that must not get past the first test run.
    auto* found = dynamic_cast<ParameterType*> (apvts.getParameter (id));
    jassert (found != nullptr);
    return *found;
}

bool SavuAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
        && (input == juce::AudioChannelSet::stereo() || input == juce::AudioChannelSet::mono());
}

const juce::String SavuAudioProcessor::getName() const
{
    return SAVU_PRODUCT_NAME;
}

double SavuAudioProcessor::getTailLengthSeconds() const
{
    return std::numeric_limits<double>::infinity();
}

void SavuAudioProcessor::reset()
{
    wetSignalProcessor.reset();
}

juce::String SavuAudioProcessor::getMakerWebAddress()
{
    return SAVU_MAKER_WEB_ADDRESS;
}

juce::String SavuAudioProcessor::getReleaseNotesUrl()
{
    return getMakerWebAddress() + "/releaseNotes/savu";
}

juce::String SavuAudioProcessor::getProductPageUrl()
{
    return getMakerWebAddress() + "/product/savu";
}

float SavuAudioProcessor::levelToGain (float levelDb, bool enabled) const noexcept
{
    return enabled && levelDb > minimumGainDb ? std::pow (10.0f, 0.05f * levelDb) : 0.0f;
}

void SavuAudioProcessor::releaseResources()
{
    // prepareToPlay starts it again.
    preDelayLineGrower.stop();
}

void SavuAudioProcessor::prepareProcessing (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    // The base hands a usable rate and caps the block size; the cap holds
    // here too, as every per-block memory of the wet path is sized from it
    // (longer blocks run in slices).
    sampleRate = newSampleRate;
    preparedBlockSize = juce::jlimit (1, ov::pluginCore::ProcessingLimits::largestBlockSize, maximumExpectedSamplesPerBlock);
    wetSignalProcessor.prepare (sampleRate, preparedBlockSize);

    // A request made at another rate counts in the wrong samples: the next
    // block asks again if it still needs longer lines.
    preDelayLineGrower.request (0);
    preDelayLineGrower.start();

    transportJumpDetector.largestBlockSize = maximumExpectedSamplesPerBlock;

    if (const auto position = currentPosition (getPlayHead()))
    {
        const auto usable = sanitisedForPreDelay (*position);

        if (const auto signature = usable.getTimeSignature())
        {
            tempoSyncedDuration.timeSigNumerator = juce::jmax (1, signature->numerator);
            tempoSyncedDuration.timeSigDenominator = juce::jmax (1, signature->denominator);
        }

        if (const auto bpm = usable.getBpm())
            tempoSyncedDuration.bpm = juce::jmax (10.0, *bpm);
    }

    dryGain.reset (sampleRate, gainRampSeconds);
    wetGain.reset (sampleRate, gainRampSeconds);

    // Hosts may hand the settings only now, after preparing (a preset or a
    // project's state): the first block starts at them rather than ramping
    // from what the last block, or nothing at all, left behind.
    startsAtSettings = true;

    // Sized here so that no block allocates it.
    const auto numChannels = juce::jmax (2, getTotalNumInputChannels(), getTotalNumOutputChannels());
    dryBuffer.setSize (numChannels, preparedBlockSize, false, true, false);
}

int SavuAudioProcessor::getMaxLatencySamples (const juce::dsp::ProcessSpec&)
{
    return 0;
}

void SavuAudioProcessor::processAudioBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto numSamples = buffer.getNumSamples();
    const auto numInputs = getTotalNumInputChannels();
    const auto numOutputs = getTotalNumOutputChannels();

    // Hosts prepare before they process; one that does not gets silence
    // rather than a wet path with no memory to run in.
    if (numInputs == 0 || numOutputs == 0 || preparedBlockSize == 0)
    {
        if (! buffer.hasBeenCleared())
            buffer.clear();

        return;
    }

    if (! buffer.hasBeenCleared())
        for (auto channel = numInputs; channel < numOutputs; ++channel)
            buffer.copyFrom (channel, 0, buffer, 0, 0, numSamples);

    const auto position = currentPosition (getPlayHead());
    transportJumpDetector.noteBlockSize (numSamples);
    followTransport (position);
    updatePreDelay (position);

    // A host block longer than announced runs in slices, so that nothing
    // grows on the audio thread.
    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        const auto length = juce::jmin (preparedBlockSize, numSamples - start);
        juce::AudioBuffer<float> slice (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        processSlice (slice);
    }
}

void SavuAudioProcessor::followTransport (const Position& position) noexcept
{
    if (position.hasValue() && transportJumpDetector.positionJumped (*position))
        wetSignalProcessor.reset();
}

void SavuAudioProcessor::updatePreDelay (const Position& position) noexcept
{
    auto& duration = tempoSyncedDuration;
    const juce::AudioPlayHead::PositionInfo noTempoOrSignature;

    if (const auto sync = predelaySyncOption.get(); sync != duration.sync)
    {
        duration.sync = sync;

        // Switching sync on starts from the division nearest the free time,
        // and forces a synced duration even if that is the selected division.
        if (sync)
        {
            findNearestNoteDivision (duration.bpm, duration.timeSigDenominator, duration.seconds,
                                     duration.numerator, duration.denominator);
            duration.update (true, noTempoOrSignature);
        }
    }

    int numerator = 1, denominator = 1;
    noteDivisionToFraction (shortestSyncedNoteDivision - predelayNoteTime.get(), numerator, denominator);

    if (duration.sync && (numerator != duration.numerator || denominator != duration.denominator))
    {
        duration.numerator = numerator;
        duration.denominator = denominator;
        duration.update (true, noTempoOrSignature);
    }

    if (! duration.sync)
    {
        const auto freeSeconds = predelayFreeTime.get() * 0.001f;

        if (! ov::pluginCore::approximatelyEqual (freeSeconds, duration.seconds))
            duration.seconds = freeSeconds;
    }

    if (position.hasValue())
        duration.update (false, sanitisedForPreDelay (*position));

    // The lines hold four seconds from prepare on. A longer delay is held at
    // what they hold until longer lines, made off the audio thread, arrive;
    // beyond the longest pre-delay it is held there for good.
    auto& lines = wetSignalProcessor.preDelayLines;
    preDelayLineGrower.takeDelivery (lines);

    const auto longestSamples = std::floor (longestPreDelaySeconds * sampleRate);
    const auto samples = (float) juce::jmin (std::round ((double) duration.seconds * sampleRate), longestSamples);

    preDelayLineGrower.request (samples > (float) lines[0].getMaximumDelaySamples()
                                    ? grownLineSize (samples, lines[0].getSize(), longestSamples)
                                    : 0);

    for (auto& line : lines)
    {
        const auto target = samples < 0.0f ? 0.0f : juce::jmin ((float) line.getMaximumDelaySamples(), samples);
        line.delaySamples.setTargetValue ((double) target);
    }
}

void SavuAudioProcessor::updateWetSignalSettings() noexcept
{
    WetSignalSettings sound;
    sound.feedbackPercent = feedback.get();
    sound.diffusionPercent = diffusion.get();
    sound.sizePercent = size.get();
    sound.lowCutHz = lowCut.get();
    sound.highCutHz = hiCut.get();
    sound.pitchShift1Semitones = intervalIndexToSemitones (pitchNote1.get());
    sound.pitchShift1Reverse = pitchShift1Reverse.get();
    sound.pitchShift2Semitones = intervalIndexToSemitones (pitchNote2.get());
    sound.pitchShift2Reverse = pitchShift2Reverse.get();
    sound.freeze = freeze.get();
    sound.branchLevelPercent = { pitchShift1Gain.get(), pitchShift2Gain.get(), freqShiftGain.get() };
    sound.freqShiftHz = freqShiftFreq.get();
    sound.freqShiftReverse = freqShiftReverse.get();
    sound.widthPercent = width.get();
    sound.modPercent = mod.get();
    sound.applyTo (wetSignalProcessor);
}

void SavuAudioProcessor::processSlice (juce::AudioBuffer<float>& buffer) noexcept
{
    updateWetSignalSettings();
    dryGain.setTargetValue (levelToGain (dry.get(), dryEnabled.get()));
    wetGain.setTargetValue (levelToGain (wet.get(), wetEnabled.get()));

    if (std::exchange (startsAtSettings, false))
    {
        wetSignalProcessor.snapSettingsToTargets();
        dryGain.setCurrentAndTargetValue (dryGain.getTargetValue());
        wetGain.setCurrentAndTargetValue (wetGain.getTargetValue());
    }

    dryBuffer.makeCopyOf (buffer, true);
    wetSignalProcessor.process (buffer);
    mixDryAndWet (buffer);
}

void SavuAudioProcessor::mixDryAndWet (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numSamples = buffer.getNumSamples();

    dryGain.applyGain (dryBuffer, numSamples);
    wetGain.applyGain (buffer, numSamples);

    for (int channel = 0; channel < dryBuffer.getNumChannels(); ++channel)
        buffer.addFrom (channel, 0, dryBuffer, channel, 0, numSamples);

    // Doubled: at the default levels (-6 dB each) a path comes out near unity.
    buffer.applyGain (0, numSamples, 2.0f);
}

juce::String SavuAudioProcessor::getVersionInfoText()
{
    return "v" + getVersionString (false) + " - " + getWrapperTypeDescription (wrapperType)
         + (isBetaVersion() ? " Beta" : "");
}

ov::pluginCore::PluginEditor* SavuAudioProcessor::createPluginEditor()
{
    return editorFactory != nullptr ? editorFactory (*this) : nullptr;
}
