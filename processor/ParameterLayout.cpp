/*
 * Builds the plug-in's parameter layout. Small helpers turn each kind of parameter (switch, ranged
 * float, percent, interval choice, note division, level in dB) into a JUCE parameter with its text
 * conversions. createParameterLayout calls them once per ID, in the same order as ParameterIds,
 * which is the host order. Every helper gives its parameter version 1 in its ParameterID.
 */
#include "processor/SavuAudioProcessor.h"

#include "pluginCore/plugin/ParamSpecialTextHelper.h"
#include "processor/NoteDivisions.h"
#include "processor/ParameterIds.h"
#include "processor/ParameterTexts.h"
#include "processor/PitchIntervals.h"

namespace
{
using namespace ParameterTexts;
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
using Parameters = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

// Moves the skew so that centre sits at half the control's travel; e.g. 0 to 500 with centre 100
// puts 100 at normalised 0.5.
juce::NormalisableRange<float> skewedRange (float start, float end, float centre)
{
    juce::NormalisableRange<float> range { start, end };
    range.setSkewForCentre (centre);
    return range;
}

void addSwitch (Parameters& parameters, const juce::String& id, const juce::String& name, bool defaultValue,
                juce::String (*toText) (bool, int), bool (*fromText) (const juce::String&))
{
    parameters.push_back (std::make_unique<juce::AudioParameterBool> (
        juce::ParameterID { id, 1 }, name, defaultValue,
        juce::AudioParameterBoolAttributes().withStringFromValueFunction (toText).withValueFromStringFunction (fromText)));
}

void addFloat (Parameters& parameters, const juce::String& id, const juce::String& name,
               juce::NormalisableRange<float> range, float defaultValue,
               juce::AudioParameterFloatAttributes attributes)
{
    parameters.push_back (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { id, 1 }, name, range, defaultValue, std::move (attributes)));
}

// A 0 to 100 range with " %" appended to its text.
void addPercent (Parameters& parameters, const juce::String& id, const juce::String& name, float defaultValue)
{
    addFloat (parameters, id, name, { 0.0f, 100.0f }, defaultValue,
              makeFloatTextAttributes (0, defaultValue).withLabel (" %"));
}

// An integer whose value indexes names, from 0 to names.size() - 1, shown and parsed as that name.
void addInterval (Parameters& parameters, const juce::String& id, const juce::String& name,
                  const juce::StringArray& names, int defaultIndex)
{
    parameters.push_back (std::make_unique<juce::AudioParameterInt> (
        juce::ParameterID { id, 1 }, name, 0, names.size() - 1, defaultIndex,
        juce::AudioParameterIntAttributes()
            .withStringFromValueFunction (choiceIndexToText (names))
            .withValueFromStringFunction (textToChoiceIndex (names))));
}

void addNoteTime (Parameters& parameters)
{
    // Value 6 selects division 31 - 6 = 25, which is "1/16".
    constexpr int defaultValue = 6; // "1/16"

    ov::pluginCore::ParamSpecialTextHelper<int> helper ({ 0, numSyncedNoteDivisions - 1 });
    helper.defaultValue = defaultValue;

    // Fills the texts from the shortest note upward: value 0 is division 31 ("1/64"), value 18 is
    // division 13 ("1/1").
    for (int value = 0; value < numSyncedNoteDivisions; ++value)
        helper.specialTexts[value] = getNoteDivisionNames (shortestSyncedNoteDivision - value);

    parameters.push_back (std::make_unique<juce::AudioParameterInt> (
        juce::ParameterID { ParameterIds::predelayNoteTime, 1 }, "Pre-Delay Note", 0, numSyncedNoteDivisions - 1,
        defaultValue,
        juce::AudioParameterIntAttributes().withStringFromValueFunction (helper).withValueFromStringFunction (helper)));
}

void addLevel (Parameters& parameters, const juce::String& id, const juce::String& name)
{
    // The range is linear in dB with no skew, so the default sits near the top of the travel.
    constexpr float floorDb = -60.0f;
    constexpr float defaultDb = -6.0f;

    addFloat (parameters, id, name, { floorDb, 12.0f }, defaultDb,
              makeDecibelTextAttributes (floorDb, defaultDb).withLabel (" dB"));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout SavuAudioProcessor::createParameterLayout()
{
    namespace id = ParameterIds;
    // Both pitch shifters share one list of interval names, and their defaults count back from its
    // end.
    const auto intervalNames = getPitchIntervalNames();
    const auto numIntervals = intervalNames.size();
    Parameters parameters;

    addSwitch (parameters, id::predelaySyncOption, "Sync Pre-Delay", false, syncOptionToText, textToSyncOption);
    // Pre-delay time from 0 to 500 ms, with 100 ms at mid travel.
    addFloat (parameters, id::predelayFreeTime, "Pre-Delay ms", skewedRange (0.0f, 500.0f, 100.0f), 0.0f,
              makeFloatTextAttributes (1, 0.0f).withLabel (" ms"));
    addNoteTime (parameters);
    addPercent (parameters, id::feedback, "Feedback", 50.0f);
    addPercent (parameters, id::size, "Size", 80.0f);
    addPercent (parameters, id::diffusion, "Diffusion", 100.0f);
    addSwitch (parameters, id::freeze, "Freeze", false, enabledDisabledToText, textToEnabled);
    addFloat (parameters, id::lowCut, "Low Cut", skewedRange (10.0f, 5000.0f, 1000.0f), 10.0f,
              makeFloatTextAttributes (0, 10.0f).withLabel (" Hz"));
    addFloat (parameters, id::hiCut, "High Cut", skewedRange (100.0f, 20000.0f, 5000.0f), 20000.0f,
              makeFloatTextAttributes (0, 20000.0f).withLabel (" Hz"));
    addInterval (parameters, id::pitchNote1, "Shift I", intervalNames, numIntervals - 3);
    addPercent (parameters, id::pitchShift1Gain, "Shift I Level", 90.0f);
    addSwitch (parameters, id::pitchShift1Reverse, "Shift I Reverse", false, reverseToText, textToReverse);
    addInterval (parameters, id::pitchNote2, "Shift II", intervalNames, numIntervals - 1);
    addPercent (parameters, id::pitchShift2Gain, "Shift II Level", 75.0f);
    addSwitch (parameters, id::pitchShift2Reverse, "Shift II Reverse", false, reverseToText, textToReverse);
    // The skew puts 0 Hz at mid travel, so the 100 Hz below zero take half the control and the
    // 2000 Hz above take the other half.
    addFloat (parameters, id::freqShiftFreq, "Shift III", skewedRange (-100.0f, 2000.0f, 0.0f), 0.0f,
              juce::AudioParameterFloatAttributes()
                  .withLabel (" Hz")
                  .withStringFromValueFunction (frequencyValueToText)
                  .withValueFromStringFunction (textToFloatValue (0.0f)));
    addSwitch (parameters, id::freqShiftReverse, "Shift III Reverse", false, reverseToText, textToReverse);
    // Shift III starts at level 0, while the two pitch shifters start at 90 and 75 %.
    addPercent (parameters, id::freqShiftGain, "Shift III Level", 0.0f);
    addPercent (parameters, id::width, "Width", 100.0f);
    addPercent (parameters, id::mod, "Mod", 50.0f);
    addLevel (parameters, id::dry, "dry");
    addLevel (parameters, id::wet, "wet");
    // Both enable switches default to true, unlike every other switch in this layout.
    addSwitch (parameters, id::dryEnabled, "Enable Dry Signal", true, enabledBypassedToText, textToEnabled);
    addSwitch (parameters, id::wetEnabled, "Enable Wet Signal", true, enabledBypassedToText, textToEnabled);

    // The layout takes over the parameter objects from the vector.
    return { parameters.begin(), parameters.end() };
}
