/*
 * Builds the text conversions that parameters use to show and read their values. Float displays
 * are lambdas that capture their settings by value, and each is paired with textToFloatValue in
 * the two attribute builders. Switch and choice conversions map between a bool or a list index and
 * fixed words. When reading text back finds no match, the result falls to the off value or to
 * index 0.
 */
#include "processor/ParameterTexts.h"

#include <cmath>

namespace ParameterTexts
{
namespace
{
// Treats a positive maximum length as a cap on the decimals: 3 decimals with a maximum of 2 give
// 2, while a maximum of 0 or below leaves 3.
int limitDecimals (int decimals, int maximumStringLength) noexcept
{
    if (maximumStringLength > 0 && maximumStringLength < decimals)
        return maximumStringLength;

    return decimals;
}
} // namespace

FloatToText fixedDecimalsValueToText (int numDecimals)
{
    return [numDecimals] (float value, int maximumStringLength)
    {
        // Zero decimals rounds to an integer first, so 2.6 shows as "3" with no decimal point.
        if (numDecimals == 0)
            return juce::String (juce::roundToInt (value));

        return juce::String (value, limitDecimals (numDecimals, maximumStringLength));
    };
}

FloatToText decibelValueToText (float floorDb)
{
    return [floorDb] (float value, int)
    {
        // Checked before the zero test, so a floor at or above 0 still shows "-inf" at 0. With
        // floorDb -60, -60 gives "-inf" and -12 gives "-12.0".
        if (value <= floorDb)
            return juce::String ("-inf");

        if (std::abs (value) <= 1.0e-8f)
            return juce::String ("0");

        return juce::String (value, 1);
    };
}

juce::String frequencyValueToText (float value, int)
{
    const auto magnitude = std::abs (value);

    // Tested on the magnitude so that negative values take the same steps: 440.4 gives "440", -20
    // gives "-20", 2.5 gives "2.5" and 0.05 gives "0.05".
    if (magnitude >= 10.0f)
        return juce::String (juce::roundToInt (value));

    if (magnitude >= 1.0f)
        return juce::String (value, 1);

    if (magnitude <= 0.0001f)
        return "0";

    return juce::String (value, 2);
}

TextToFloat textToFloatValue (float valueForNaN)
{
    return [valueForNaN] (const juce::String& text)
    {
        const auto value = text.getFloatValue();
        return std::isnan (value) ? valueForNaN : value;
    };
}

juce::String syncOptionToText (bool value, int)       { return value ? "Synced" : "Free"; }
juce::String enabledDisabledToText (bool value, int)  { return value ? "Enabled" : "Disabled"; }
juce::String reverseToText (bool value, int)          { return value ? "Reverse Enabled" : "Reverse Disabled"; }
juce::String enabledBypassedToText (bool value, int)  { return value ? "Enabled" : "Bypassed"; }

// Compared case-sensitively, so "synced" or any other text reads as Free.
bool textToSyncOption (const juce::String& text)      { return text == "Synced"; }
bool textToEnabled (const juce::String& text)         { return text == "Enabled"; }
bool textToReverse (const juce::String& text)         { return text == "Reverse Enabled"; }

std::function<juce::String (int, int)> choiceIndexToText (juce::StringArray names)
{
    // StringArray's index operator gives an empty text outside the list, so no bounds check is
    // needed here.
    return [names = std::move (names)] (int index, int) { return names[index]; };
}

std::function<int (const juce::String&)> textToChoiceIndex (juce::StringArray names)
{
    return [names = std::move (names)] (const juce::String& text)
    {
        // indexOf gives -1 for a text not in the list (compared case-sensitively), which jmax
        // turns into the first choice.
        return juce::jmax (0, names.indexOf (text));
    };
}

juce::AudioParameterFloatAttributes makeFloatTextAttributes (int numDecimalPlaces, float defaultValue)
{
    // The default value serves only as the not-a-number fallback; the displayed decimals come from
    // numDecimalPlaces.
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction (fixedDecimalsValueToText (numDecimalPlaces))
        .withValueFromStringFunction (textToFloatValue (defaultValue));
}

juce::AudioParameterFloatAttributes makeDecibelTextAttributes (float floorDb, float defaultValue)
{
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction (decibelValueToText (floorDb))
        .withValueFromStringFunction (textToFloatValue (defaultValue));
}
} // namespace ParameterTexts
