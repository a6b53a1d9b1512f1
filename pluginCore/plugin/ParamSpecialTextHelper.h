#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <limits>
#include <map>

namespace ov::pluginCore
{

/** Text functions for a parameter whose chosen values have a name of their own.

    Hand one copy to the parameter as its value-to-text function and another as
    its text-to-value function. Copies share nothing, so both may run on any
    thread at once.
*/
template <typename T>
struct ParamSpecialTextHelper
{
    explicit ParamSpecialTextHelper (juce::NormalisableRange<T> parameterRange)
        : range (std::move (parameterRange)), defaultValue (range.start)
    {
    }

    /** Value to text: the value's special text when it has a non-empty one,
        else its number with numDecimalPlaces decimals. */
    juce::String operator() (T value, int maximumStringLength) const
    {
        if (auto found = specialTexts.find (value); found != specialTexts.end() && found->second.isNotEmpty())
            return found->second;

        if (numDecimalPlaces == 0)
            return juce::String (value);

        auto decimals = numDecimalPlaces;

        if (maximumStringLength > 0 && maximumStringLength < decimals)
            decimals = maximumStringLength;

        return juce::String ((float) value, decimals);
    }

    /** Text to value: a special text selects its own value; otherwise the
        number at the start of the text, truncated toward zero, which the
        parameter then limits to its range. A number beyond what T holds,
        infinities included, gives T's lowest value, and so the bottom of the
        parameter's range; a text that reads as not-a-number gives
        defaultValue, since no range can limit it. */
    T operator() (const juce::String& text) const
    {
        const auto trimmed = text.trim();

        for (const auto& [value, special] : specialTexts)
            if (special.isNotEmpty() && special == trimmed)
                return value;

        const auto number = (double) text.getFloatValue();

        if (std::isnan (number))
            return defaultValue;

        // Checked before the conversion: a number beyond what T can hold
        // (an infinity too) has no defined conversion.
        if (number < (double) std::numeric_limits<T>::lowest() || number > (double) std::numeric_limits<T>::max())
            return std::numeric_limits<T>::lowest();

        if constexpr (std::is_integral_v<T>)
            return static_cast<T> (std::trunc (number));
        else
            return static_cast<T> (number);
    }

    juce::NormalisableRange<T> range;
    int numDecimalPlaces = 0;
    std::map<T, juce::String> specialTexts;

    /** What a text that reads as not-a-number gives; the range's start
        until the owner sets the parameter's default. */
    T defaultValue;
};

} // namespace ov::pluginCore
