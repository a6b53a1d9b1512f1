#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** The text functions of the parameters. Value texts never carry a unit: the
    unit is the parameter's label. Every function holds copies of what it
    needs, so a parameter may call it from any thread. */
namespace ParameterTexts
{
using FloatToText = std::function<juce::String (float, int)>;
using TextToFloat = std::function<float (const juce::String&)>;

/** Exactly numDecimals decimals (fewer when the caller's maximum length is
    shorter); with 0 the nearest integer, ties to even. */
FloatToText fixedDecimalsValueToText (int numDecimals);

/** "-inf" at or below floorDb, "0" near 0, else one decimal. */
FloatToText decibelValueToText (float floorDb);

/** Whole hertz from 10 up, one decimal from 1, "0" near 0, else two decimals. */
juce::String frequencyValueToText (float value, int maximumStringLength);

/** The number at the start of the text, which the parameter limits to its
    range ("-inf" and "inf" give its bottom and top). A text that reads as
    not-a-number, which no range can limit, gives valueForNaN instead. */
TextToFloat textToFloatValue (float valueForNaN);

juce::String syncOptionToText (bool value, int maximumStringLength);
juce::String enabledDisabledToText (bool value, int maximumStringLength);
juce::String reverseToText (bool value, int maximumStringLength);
juce::String enabledBypassedToText (bool value, int maximumStringLength);

/** Switches are on only for their exact on text. */
bool textToSyncOption (const juce::String& text);
bool textToEnabled (const juce::String& text);
bool textToReverse (const juce::String& text);

/** The name at an index; empty outside the list. */
std::function<juce::String (int, int)> choiceIndexToText (juce::StringArray names);

/** The index of the first name equal to the text; 0 when none is. */
std::function<int (const juce::String&)> textToChoiceIndex (juce::StringArray names);

/** Fixed decimals shown, a number read; a typed not-a-number gives defaultValue. */
juce::AudioParameterFloatAttributes makeFloatTextAttributes (int numDecimalPlaces, float defaultValue);

/** Decibels shown with "-inf" at or below floorDb, a number read ("-inf"
    reads back as the bottom of the range); a typed not-a-number gives
    defaultValue. */
juce::AudioParameterFloatAttributes makeDecibelTextAttributes (float floorDb, float defaultValue);
} // namespace ParameterTexts
