/*
 * Holds the fixed table of pitch intervals and answers lookups into it by parameter index. Each
 * entry carries a short name, a long name and a shift in semitones. The two name lists are drawn
 * from the table one column at a time, in index order, and cached on first use. The semitone
 * lookup reads the table directly.
 */
#include "processor/PitchIntervals.h"

#include <array>

namespace
{
struct PitchInterval
{
    const char* shortName;
    const char* longName;
    float semitones;
};

// Ordered by shift from -12 to +24 semitones, so index 13 is the unshifted "+0" and index 21 is
// +7. The ±0.1 entries are 10 cents.
constexpr std::array<PitchInterval, numPitchIntervals> intervals { {
    { "-1 Oct.",   "-1 Octave",       -12.0f },
    { "-Maj 7th",  "-Major 7th",      -11.0f },
    { "-min 7th",  "-minor 7th",      -10.0f },
    { "-Maj 6th",  "-Major 6th",       -9.0f },
    { "-min 6th",  "-minor 6th",       -8.0f },
    { "-5th",      "-Perfect 5th",     -7.0f },
    { "-Tritone",  "-Tritone",         -6.0f },
    { "-4th",      "-Perfect 4th",     -5.0f },
    { "-Maj 3rd",  "-Major 3rd",       -4.0f },
    { "-min 3rd",  "-minor 3rd",       -3.0f },
    { "-Maj 2nd",  "-Major 2nd",       -2.0f },
    { "-min 2nd",  "-minor 2nd",       -1.0f },
    { "-10 cents", "-10 cents",        -0.1f },
    { "+0",        "+0",                0.0f },
    { "+10 cents", "+10 cents",         0.1f },
    { "+min 2nd",  "+minor 2nd",        1.0f },
    { "+Maj 2nd",  "+Major 2nd",        2.0f },
    { "+min 3rd",  "+minor 3rd",        3.0f },
    { "+Maj 3rd",  "+Major 3rd",        4.0f },
    { "+4th",      "+Perfect 4th",      5.0f },
    { "+Tritone",  "+Tritone",          6.0f },
    { "+5th",      "+Perfect 5th",      7.0f },
    { "+min 6th",  "+minor 6th",        8.0f },
    { "+Maj 6th",  "+Major 6th",        9.0f },
    { "+min 7th",  "+minor 7th",       10.0f },
    { "+Maj 7th",  "+Major 7th",       11.0f },
    { "+1 Oct.",   "+1 Octave",        12.0f },
    { "Oct+5th",   "+1 Octave + 5th",  19.0f },
    { "+2 Oct.",   "+2 Octave",        24.0f },
} };

// Member is a pointer to one of the two name fields, so one loop serves both columns.
template <typename Member>
juce::StringArray collectNames (Member member)
{
    juce::StringArray names;

    for (const auto& interval : intervals)
        names.add (interval.*member);

    return names;
}
} // namespace

juce::StringArray getPitchIntervalNames()
{
    // Built once on the first call, an initialisation the language makes thread-safe, and returned
    // by value on each call.
    static const auto names = collectNames (&PitchInterval::shortName);
    return names;
}

juce::StringArray getPitchIntervalLongNames()
{
    static const auto names = collectNames (&PitchInterval::longName);
    return names;
}

float intervalIndexToSemitones (int index) noexcept
{
    // Indices outside 0 to 28 give no shift instead of reading past the table.
    if (index < 0 || index >= numPitchIntervals)
        return 0.0f;

    return intervals[(size_t) index].semitones;
}
