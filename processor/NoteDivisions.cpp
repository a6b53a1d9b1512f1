/*
 * Keeps the note divisions as exact fractions of a whole note and converts them to beats and
 * seconds from the host's tempo and time-signature denominator. Seconds are always beats times the
 * length of one beat. So the search for the nearest division measures durations exactly as
 * noteDivisionToSeconds does, then hands back the winner's stored fraction.
 */
#include "processor/NoteDivisions.h"

#include <array>

namespace
{
struct NoteDivision
{
    const char* name;
    int numerator;
    int denominator;
};

// Ordered longest to shortest, and within each row dotted, straight, then triplet; the note
// parameter's index arithmetic relies on this order.
constexpr std::array<NoteDivision, numNoteDivisions> divisions { {
    { "16/1d", 24, 1 },  { "16/1", 16, 1 },  { "16/1t", 32, 3 },
    { "8/1d", 12, 1 },   { "8/1", 8, 1 },    { "8/1t", 16, 3 },
    { "4/1d", 6, 1 },    { "4/1", 4, 1 },    { "4/1t", 8, 3 },
    { "2/1d", 3, 1 },    { "2/1", 2, 1 },    { "2/1t", 4, 3 },
    { "1/1d", 3, 2 },    { "1/1", 1, 1 },    { "1/1t", 2, 3 },
    { "1/2d", 3, 4 },    { "1/2", 1, 2 },    { "1/2t", 1, 3 },
    { "1/4d", 3, 8 },    { "1/4", 1, 4 },    { "1/4t", 2, 12 },
    { "1/8d", 3, 16 },   { "1/8", 1, 8 },    { "1/8t", 2, 24 },
    { "1/16d", 3, 32 },  { "1/16", 1, 16 },  { "1/16t", 2, 48 },
    { "1/32d", 3, 64 },  { "1/32", 1, 32 },  { "1/32t", 1, 48 },
    { "1/64d", 3, 128 }, { "1/64", 1, 64 },  { "1/64t", 1, 96 },
} };

constexpr int quarterNoteIndex = 19;

float secondsPerBeat (double bpm) noexcept
{
    // At least 1 BPM, so no tempo divides by zero; 120 BPM gives 0.5 s per beat.
    return 60.0f / (float) juce::jmax (bpm, 1.0);
}
} // namespace

juce::String getNoteDivisionNames (int index)
{
    jassert (index >= 0 && index < numNoteDivisions);
    return divisions[(size_t) index].name;
}

void noteDivisionToFraction (int index, int& numerator, int& denominator) noexcept
{
    if (index < 0 || index >= numNoteDivisions)
        index = quarterNoteIndex;

    numerator = divisions[(size_t) index].numerator;
    denominator = divisions[(size_t) index].denominator;
}

float noteDivisionToBeats (int timeSigDenominator, int numerator, int denominator) noexcept
{
    // The product in 64 bits: the same as in int wherever int holds it, and
    // defined for any time signature a host reports.
    return (float) ((juce::int64) timeSigDenominator * numerator) / (float) juce::jmax (denominator, 1);
}

float noteDivisionToSeconds (double bpm, int timeSigDenominator, int numerator, int denominator) noexcept
{
    return noteDivisionToBeats (timeSigDenominator, numerator, denominator) * secondsPerBeat (bpm);
}

void findNearestNoteDivision (double bpm, int timeSigDenominator, double seconds,
                              int& numerator, int& denominator) noexcept
{
    const auto beatSeconds = secondsPerBeat (bpm);
    // A target more than a million seconds from every division never beats the starting distance
    // and keeps this last index, "1/64t".
    auto bestIndex = numNoteDivisions - 1;
    auto bestDistance = 1000000.0f;

    // From the last index down, replacing only on a strictly smaller distance,
    // so that among equals the higher index wins.
    for (auto index = numNoteDivisions - 1; index >= 0; --index)
    {
        const auto& division = divisions[(size_t) index];
        const auto duration = noteDivisionToBeats (timeSigDenominator, division.numerator, division.denominator)
                            * beatSeconds;
        // At 120 BPM in 4/4, 0.3 s lies 0.033 from "1/4t" (4 × 2/12 beats, 0.333 s) and 0.05 from
        // "1/8" (0.25 s), so 2/12 comes back.
        const auto distance = (float) std::abs ((double) duration - seconds);

        if (distance < bestDistance)
        {
            bestDistance = distance;
            bestIndex = index;
        }
    }

    noteDivisionToFraction (bestIndex, numerator, denominator);
}
