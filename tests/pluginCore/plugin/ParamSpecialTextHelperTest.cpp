/*
 * Tests ParamSpecialTextHelper<int>, a callable with two overloads. Given a value and a maximum
 * length, it returns text; given text, it returns a value. Special texts keyed by value replace
 * the number in both directions. makeHelper builds one from { -10, 100 } with "1/16" at 6 and an
 * empty text at 9. Each case then sets the public members it needs (decimal places, the default
 * value) before calling the helper.
 */
#include "pluginCore/plugin/ParamSpecialTextHelper.h"

#include <gtest/gtest.h>

#include <limits>

using ov::pluginCore::ParamSpecialTextHelper;

namespace
{
ParamSpecialTextHelper<int> makeHelper()
{
    ParamSpecialTextHelper<int> helper ({ -10, 100 });
    // specialTexts is indexed by the parameter value, so 6 shows as "1/16" and "1/16" reads back
    // as 6.
    helper.specialTexts[6] = "1/16";
    // An empty entry is expected to act as if there were none: 9 prints as "9".
    helper.specialTexts[9] = "";
    return helper;
}
} // namespace

TEST (ParamSpecialTextHelper, ValueToText)
{
    struct Case { int value; int decimals; int maximumLength; const char* expected; };

    // A special text ignores the decimal places. A maximum length of 0 leaves "3.00" as it is, 1
    // shortens it to "3.0", and 5 is long enough to leave it whole.
    for (auto c : { Case { 5, 0, 0, "5" },
                    Case { -3, 0, 0, "-3" },
                    Case { 6, 0, 0, "1/16" },
                    Case { 6, 2, 0, "1/16" },
                    Case { 9, 0, 0, "9" },        // an empty special text counts as none
                    Case { 3, 2, 0, "3.00" },
                    Case { 3, 2, 1, "3.0" },
                    Case { 3, 2, 5, "3.00" } })
    {
        // A fresh helper for each case, so decimal places set by one case never reach the next.
        auto helper = makeHelper();
        helper.numDecimalPlaces = c.decimals;
        EXPECT_EQ (helper (c.value, c.maximumLength), c.expected) << c.value << " with " << c.decimals << " decimals";
    }
}

TEST (ParamSpecialTextHelper, TextToValue)
{
    struct Case { const char* text; int expected; };
    auto helper = makeHelper();
    // The default is expected only for "nan"; unparsable text such as "abc" gives 0 instead.
    helper.defaultValue = 4;

    // Only a leading number is read, and fractions go toward zero: "-2.9" gives -2 and "7.9" gives
    // 7. Special texts match after surrounding spaces are trimmed.
    for (auto c : { Case { "5", 5 },
                    Case { "12abc", 12 },
                    Case { "abc", 0 },
                    Case { "-2.9", -2 },
                    Case { "7.9", 7 },
                    Case { "1/16", 6 },         // a special text selects its own value
                    Case { " 1/16 ", 6 },
                    Case { "1/8", 1 },          // not a special text: the number at the start
                    Case { "1e12", std::numeric_limits<int>::min() }, // beyond int: defined, and limited by the parameter
                    Case { "-1e12", std::numeric_limits<int>::min() },
                    Case { "3000000000", std::numeric_limits<int>::min() },
                    Case { "2000000000", 2000000000 },
                    Case { "nan", 4 },          // no range limits it: the default instead
                    Case { "inf", std::numeric_limits<int>::min() }, // beyond int like any other
                    Case { "-inf", std::numeric_limits<int>::min() } })
        EXPECT_EQ (helper (juce::String (c.text)), c.expected) << c.text;
}

TEST (ParamSpecialTextHelper, CopiesAreIndependent)
{
    auto helper = makeHelper();
    // The std::function stores its own copy of the helper, so the later edit to
    // helper.specialTexts must not reach toText.
    std::function<juce::String (int, int)> toText = helper;

    helper.specialTexts[6] = "changed";
    EXPECT_EQ (toText (6, 0), "1/16");
}
