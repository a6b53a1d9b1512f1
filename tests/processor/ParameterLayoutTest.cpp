/*
 * Checks the processor's host-facing parameter table against one fixed expected layout, then tests
 * its text conversions in both directions. The fixture builds a real processor inside temporary
 * data folders. Its helpers look up a parameter by id and convert between plain values, normalised
 * values and display text. The tests start with the static layout, then check skew centres and
 * single conversions in each direction. They end with non-finite typed numbers and a sweep that
 * types every shown text back in and checks that it stays stable.
 */
#include "processor/ParameterTexts.h"
#include "processor/SavuAudioProcessor.h"
#include "tests/support/TemporaryDataFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Tells which JUCE parameter class a row must be; the layout test checks it with dynamic_cast, and
// the non-finite test uses it to choose how typed numbers are read.
enum class Kind { boolean, integer, floating };

// One row of the expected layout. start, end, skew and defaultValue are plain units compared
// against the parameter's NormalisableRange; a skew of 1 means a linear range.
struct Expected
{
    const char* id;
    const char* name;
    Kind kind;
    float start, end, skew, defaultValue;
    // Compared with getLabel() exactly, so the leading space in " ms" or " dB" is part of the
    // contract.
    const char* label;
    // What getCurrentValueAsText() must show right after construction, before any value has been
    // set.
    const char* defaultText;
};

// Host order is the storage contract of every saved project: one table, in order.
const Expected expectedLayout[] = {
    { "predelaySyncOption", "Sync Pre-Delay", Kind::boolean, 0, 1, 1, 0, "", "Free" },
    { "predelayFreeTime", "Pre-Delay ms", Kind::floating, 0, 500, 0.4307f, 0, " ms", "0.0" },
    { "predelayNoteTime", "Pre-Delay Note", Kind::integer, 0, 18, 1, 6, "", "1/16" },
    { "feedback", "Feedback", Kind::floating, 0, 100, 1, 50, " %", "50" },
    { "size", "Size", Kind::floating, 0, 100, 1, 80, " %", "80" },
    { "diffusion", "Diffusion", Kind::floating, 0, 100, 1, 100, " %", "100" },
    { "freeze", "Freeze", Kind::boolean, 0, 1, 1, 0, "", "Disabled" },
    { "lowCut", "Low Cut", Kind::floating, 10, 5000, 0.4285f, 10, " Hz", "10" },
    { "hiCut", "High Cut", Kind::floating, 100, 20000, 0.4946f, 20000, " Hz", "20000" },
    { "pitchNote1", "Shift I", Kind::integer, 0, 28, 1, 26, "", "+1 Oct." },
    { "pitchShift1Gain", "Shift I Level", Kind::floating, 0, 100, 1, 90, " %", "90" },
    { "pitchShift1Reverse", "Shift I Reverse", Kind::boolean, 0, 1, 1, 0, "", "Reverse Disabled" },
    { "pitchNote2", "Shift II", Kind::integer, 0, 28, 1, 28, "", "+2 Oct." },
    { "pitchShift2Gain", "Shift II Level", Kind::floating, 0, 100, 1, 75, " %", "75" },
    { "pitchShift2Reverse", "Shift II Reverse", Kind::boolean, 0, 1, 1, 0, "", "Reverse Disabled" },
    { "freqShiftFreq", "Shift III", Kind::floating, -100, 2000, 0.2277f, 0, " Hz", "0" },
    { "freqShiftReverse", "Shift III Reverse", Kind::boolean, 0, 1, 1, 0, "", "Reverse Disabled" },
    { "freqShiftGain", "Shift III Level", Kind::floating, 0, 100, 1, 0, " %", "0" },
    { "width", "Width", Kind::floating, 0, 100, 1, 100, " %", "100" },
    { "mod", "Mod", Kind::floating, 0, 100, 1, 50, " %", "50" },
    { "dry", "dry", Kind::floating, -60, 12, 1, -6, " dB", "-6.0" },
    { "wet", "wet", Kind::floating, -60, 12, 1, -6, " dB", "-6.0" },
    { "dryEnabled", "Enable Dry Signal", Kind::boolean, 0, 1, 1, 1, "", "Enabled" },
    { "wetEnabled", "Enable Wet Signal", Kind::boolean, 0, 1, 1, 1, "", "Enabled" },
};

// Each test gets a freshly constructed processor, so values set by one test never leak into
// another.
class ParameterLayoutTest : public ::testing::Test
{
protected:
    // Finds a parameter through the processor's state tree by id; the failure message carries the
    // id so a missing entry is easy to spot.
    juce::RangedAudioParameter& parameter (const char* id)
    {
        auto* found = processor.apvts.getParameter (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }

    // Normalises a plain value first, because getText takes 0 to 1; for example, feedback 49.6
    // becomes 0.496 on its 0 to 100 range and shows "50".
    juce::String textFor (const char* id, float plainValue)
    {
        auto& p = parameter (id);
        return p.getText (p.convertTo0to1 (plainValue), 128);
    }

    // The reverse path: the text is parsed to a normalised value, then mapped back to plain units,
    // so the result already reflects any clamping or snapping.
    float plainFromText (const char* id, const char* text)
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getValueForText (text));
    }

    // The processor creates its preset folders: keep them out of the real ones.
    savu::test::TemporaryDataFolders dataFolders;
    // Declared after dataFolders so the processor is built once the temporary folders are in
    // place, and destroyed before they go away.
    SavuAudioProcessor processor;
};

/** The number of decimals of a text that is a plain number, or -1 for any other text. */
int decimalsOfNumber (const juce::String& text)
{
    // Rejects anything that is not purely a number: "-inf" fails the character check, and a lone
    // "-" or "." fails the digit check, so both give -1.
    if (text.isEmpty() || ! text.containsOnly ("-0123456789.") || ! text.containsAnyOf ("0123456789"))
        return -1;

    const auto point = text.indexOfChar ('.');
    // The digits after the point: "12.3" has its point at index 2 of 4 characters, giving 1; "50"
    // has no point, giving 0.
    return point < 0 ? 0 : text.length() - point - 1;
}
} // namespace

TEST_F (ParameterLayoutTest, IdsOrderRangesDefaultsAndLabels)
{
    const auto& parameters = processor.getParameters();
    // ASSERT rather than EXPECT, so the indexed loop below never reads past the end of the table.
    ASSERT_EQ (parameters.size(), (int) std::size (expectedLayout));

    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto& e = expectedLayout[index];
        // getParameters() returns base-class pointers; the ranged interface is needed for ids,
        // ranges and default conversions.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[index]);
        ASSERT_NE (p, nullptr);
        SCOPED_TRACE (e.id);

        EXPECT_EQ (p->getParameterID(), e.id);
        // A length of 100 leaves every name in the table untruncated.
        EXPECT_EQ (p->getName (100), e.name);
        EXPECT_EQ (p->getLabel(), e.label);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);

        switch (e.kind)
        {
            case Kind::boolean:  EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr); break;
            case Kind::integer:  EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (p), nullptr); break;
            case Kind::floating: EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (p), nullptr); break;
        }

        // The range is compared in plain units, so a changed start, end or skew shows up here even
        // when the default still happens to match.
        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, e.start);
        EXPECT_FLOAT_EQ (range.end, e.end);
        EXPECT_NEAR (range.skew, e.skew, 1.0e-4f);
        // Every range must be skewed from its start, never symmetrically about its centre.
        EXPECT_FALSE (range.symmetricSkew);
        // The normalised round trip through a skewed range costs a few ulps.
        EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), e.defaultValue, 1.0e-4f);
        EXPECT_EQ (p->getCurrentValueAsText(), e.defaultText);
    }
}

// Each skewed range's skew is chosen so that a musically central value maps to 0.5. For example,
// predelayFreeTime (0 to 500, skew 0.4307): (100 / 500)^0.4307 = e^(−0.693) ≈ 0.5.
TEST_F (ParameterLayoutTest, SkewedCentresSitMidRange)
{
    struct Case { const char* id; float centre; };

    // freqShiftFreq centres on 0 Hz: (100 / 2100)^0.2277 ≈ 0.5, because 0 lies 100 above the −100
    // start.
    for (auto c : { Case { "predelayFreeTime", 100.0f }, Case { "lowCut", 1000.0f },
                    Case { "hiCut", 5000.0f }, Case { "freqShiftFreq", 0.0f } })
        EXPECT_NEAR (parameter (c.id).convertTo0to1 (c.centre), 0.5f, 1.0e-5f) << c.id;
}

// Single value-to-text examples at the display's rounding boundaries and for every kind of named
// text.
TEST_F (ParameterLayoutTest, ValueToText)
{
    struct Case { const char* id; float value; const char* expected; };

    // For dry, −60 is the bottom of the range and shows "-inf", while −59.96 rounds to "-60.0". An
    // exact 0 shows "0", but 0.04 shows "0.0", so the decimals depend on the value before
    // rounding.
    for (auto c : { Case { "predelayFreeTime", 12.34f, "12.3" },
                    Case { "feedback", 49.6f, "50" },
                    Case { "feedback", 12.5f, "12" },     // ties go to the even neighbour
                    Case { "feedback", 13.5f, "14" },
                    Case { "dry", -60.0f, "-inf" },
                    Case { "dry", -59.96f, "-60.0" },
                    Case { "dry", 0.0f, "0" },
                    Case { "dry", 0.04f, "0.0" },
                    Case { "wet", 12.0f, "12.0" },
                    Case { "freqShiftFreq", 2000.0f, "2000" },
                    Case { "freqShiftFreq", -100.0f, "-100" },
                    Case { "freqShiftFreq", 150.0f, "150" },
                    Case { "freqShiftFreq", 2.5f, "2.5" },
                    Case { "freqShiftFreq", -0.5f, "-0.50" },
                    Case { "predelaySyncOption", 1.0f, "Synced" },
                    Case { "freeze", 1.0f, "Enabled" },
                    Case { "pitchShift2Reverse", 1.0f, "Reverse Enabled" },
                    Case { "wetEnabled", 0.0f, "Bypassed" },
                    Case { "pitchNote1", 0.0f, "-1 Oct." },
                    Case { "pitchNote2", 27.0f, "Oct+5th" },
                    Case { "predelayNoteTime", 0.0f, "1/64" },
                    Case { "predelayNoteTime", 1.0f, "1/64d" },
                    Case { "predelayNoteTime", 5.0f, "1/16t" },
                    Case { "predelayNoteTime", 10.0f, "1/8d" },
                    Case { "predelayNoteTime", 17.0f, "1/1t" },
                    Case { "predelayNoteTime", 18.0f, "1/1" } })
        EXPECT_EQ (textFor (c.id, c.value), c.expected) << c.id << " at " << c.value;
}

// Switch and interval names match only their exact text, case included: "synced", "1" and "on" all
// fall to 0, the first entry. predelayNoteTime also accepts numbers: "7.9" truncates to 7, and
// out-of-range numbers clamp to 0 or 18.
TEST_F (ParameterLayoutTest, TextToValue)
{
    struct Case { const char* id; const char* text; float expected; };

    for (auto c : { Case { "predelayFreeTime", "250 ms", 250.0f },
                    Case { "freqShiftFreq", "150 Hz", 150.0f },
                    Case { "predelaySyncOption", "Synced", 1.0f },
                    Case { "predelaySyncOption", "synced", 0.0f },
                    Case { "predelaySyncOption", "1", 0.0f },
                    Case { "predelaySyncOption", "on", 0.0f },
                    Case { "freeze", "Enabled", 1.0f },
                    Case { "freeze", "enabled", 0.0f },
                    Case { "dryEnabled", "Bypassed", 0.0f },
                    Case { "wetEnabled", "Enabled", 1.0f },
                    Case { "freqShiftReverse", "Reverse Enabled", 1.0f },
                    Case { "pitchShift1Reverse", "Reverse Disabled", 0.0f },
                    Case { "pitchNote1", "+1 Oct.", 26.0f },
                    Case { "pitchNote1", "+1 Octave", 0.0f },
                    Case { "pitchNote2", "Oct+5th", 27.0f },
                    Case { "predelayNoteTime", "6", 6.0f },
                    Case { "predelayNoteTime", "1/16", 6.0f },    // its own name selects it
                    Case { "predelayNoteTime", "1/1", 18.0f },
                    Case { "predelayNoteTime", "7.9", 7.0f },
                    Case { "predelayNoteTime", "40", 18.0f },
                    Case { "predelayNoteTime", "-3", 0.0f } })
        EXPECT_NEAR (plainFromText (c.id, c.text), c.expected, 1.0e-4f) << c.id << " from " << c.text;
}

TEST_F (ParameterLayoutTest, NonFiniteAndHugeTypedNumbers)
{
    // bottom and top stand for normalised 0 and 1; byDefault stands for the parameter's own
    // default, looked up per parameter.
    enum Outcome { bottom, top, byDefault };
    // One expected outcome for each of the four typed inputs below, in the order they are typed.
    struct Reader { Outcome minusInf, inf, nan, huge; };

    // Float parameters let JUCE limit the number to the range; NaN, which no
    // range can limit, gives the default.
    constexpr Reader number { bottom, top, byDefault, top };
    // The note-division helper sends every number beyond int to the bottom.
    constexpr Reader noteHelper { bottom, bottom, byDefault, bottom };
    // Interval names and switch texts: nothing matches, so the first interval, or off.
    constexpr Reader name { bottom, bottom, bottom, bottom };

    for (const auto& e : expectedLayout)
    {
        // Float rows use the float rule, and predelayNoteTime alone uses the note helper's rule.
        // Every other row (switches and interval choices) is read by name.
        const auto& reader = e.kind == Kind::floating ? number
                           : juce::String (e.id) == "predelayNoteTime" ? noteHelper
                                                                       : name;
        auto& p = parameter (e.id);

        struct Typed { const char* text; Outcome outcome; };

        for (auto typed : { Typed { "-inf", reader.minusInf }, Typed { "inf", reader.inf },
                            Typed { "nan", reader.nan }, Typed { "1e10", reader.huge } })
        {
            // Outcomes are compared in normalised units, since getValueForText returns 0 to 1.
            const auto expected = typed.outcome == bottom ? 0.0f : typed.outcome == top ? 1.0f : p.getDefaultValue();
            EXPECT_FLOAT_EQ (p.getValueForText (typed.text), expected) << e.id << " from " << typed.text;
        }
    }
}

// Whatever a parameter shows, typed back, shows again: the same text, or,
// where the display's own rounding lands on a neighbour ("-60.0" dB is
// "-inf", "10.0" Hz is "10"), a text that stays put when typed once more.
// Only a number can round, and by no more than half its last digit.
TEST_F (ParameterLayoutTest, EveryShownTextTypesBack)
{
    // Gives 4001 evenly spaced normalised values from 0 to 1 inclusive, with the step small enough
    // to land near most display boundaries.
    constexpr int gridSteps = 4000;

    // Plain values at the edges of the displays' rounding; each float
    // parameter takes those inside its range.
    const float edges[] = { -59.96f, -59.95f, -0.05f, -0.04f, 0.04f, 0.05f, -9.96f, -0.996f, 0.00015f, 0.0002f,
                            0.995f, 0.996f, 9.95f, 9.96f, 10.5f, 12.5f, 13.5f, 99.5f, 100.5f, 499.95f,
                            4999.5f, 19999.5f };

    for (const auto& e : expectedLayout)
    {
        auto& p = parameter (e.id);
        std::vector<float> grid;

        for (int i = 0; i <= gridSteps; ++i)
            grid.push_back ((float) i / (float) gridSteps);

        // Only float parameters take the edge values, and only those inside their range; lowCut
        // (10 to 5000), for example, takes 12.5 and 4999.5 but not 0.04.
        if (e.kind == Kind::floating)
            for (auto plain : edges)
                if (plain >= e.start && plain <= e.end)
                    grid.push_back (p.convertTo0to1 (plain));

        for (auto normalised : grid)
        {
            // Setting the value for real makes the shown text come from the parameter's stored
            // state, the same path a host reads.
            p.setValueNotifyingHost (normalised);
            const auto shown = p.getCurrentValueAsText();
            // The plain value actually held, which can differ slightly from the grid point after
            // the float round trip.
            const auto shownValue = p.convertFrom0to1 (p.getValue());

            // Type the shown text back, exactly as a user would enter it.
            p.setValueNotifyingHost (p.getValueForText (shown));
            const auto shownAgain = p.getCurrentValueAsText();

            if (shownAgain == shown)
                continue;

            const auto decimals = decimalsOfNumber (shown);
            // A name or "-inf" cannot round, so any change in one of those texts fails outright.
            ASSERT_GE (decimals, 0) << e.id << ": \"" << shown << "\" typed back shows \"" << shownAgain << "\"";

            // Half a unit in the last shown digit: "12.3" gives 0.05, and "50" gives 0.5.
            const auto halfStep = 0.5 * std::pow (10.0, -decimals);
            const auto typedValue = p.convertFrom0to1 (p.getValue());
            // A 0.1% margin on the half step plus a 1e-5 relative term absorbs float error through
            // the skewed range without accepting a jump to a farther value.
            EXPECT_LE (std::abs ((double) typedValue - (double) shownValue), halfStep * 1.001 + 1.0e-5 * std::abs (shownValue))
                << e.id << ": \"" << shown << "\" typed back shows \"" << shownAgain << "\", not a neighbour";

            // The neighbour must be a fixed point: typing it once more shows it again.
            p.setValueNotifyingHost (p.getValueForText (shownAgain));
            EXPECT_EQ (p.getCurrentValueAsText(), shownAgain)
                << e.id << ": \"" << shown << "\" typed back shows \"" << shownAgain << "\", which does not stay";
        }
    }
}

// Values that a skewed range cannot carry exactly through normalisation are
// checked on the text function itself.
TEST (FrequencyValueToText, Boundaries)
{
    // These go straight to the text function, because a value such as 9.96 cannot pass through a
    // skewed range unchanged. 10 shows "10" but 9.96 shows "10.0"; 0.0001 shows "0" but 0.0002
    // shows "0.00".
    struct Case { float value; const char* expected; };

    for (auto c : { Case { 10.0f, "10" },
                    Case { 9.96f, "10.0" },
                    Case { -10.0f, "-10" },
                    Case { 1.0f, "1.0" },
                    Case { 0.00005f, "0" },
                    Case { 0.0001f, "0" },
                    Case { 0.0002f, "0.00" },
                    Case { 0.5f, "0.50" } })
        EXPECT_EQ (ParameterTexts::frequencyValueToText (c.value, 128), c.expected) << c.value;
}
