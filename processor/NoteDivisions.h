#pragma once

#include <juce_core/juce_core.h>

/** The 33 note divisions of the tempo-synced pre-delay, from "16/1d" (index 0)
    to "1/64t" (index 32). Each is a fraction of a whole note, stored exactly as
    listed: some triplets keep an unreduced pair (2/12), and fractions compare
    member by member. */

constexpr int numNoteDivisions = 33;

/** The pre-delay note parameter reaches the 19 divisions from "1/64"
    (index 31, its value 0) up to "1/1" (index 13, its value 18): value v
    selects division shortestSyncedNoteDivision - v. */
constexpr int shortestSyncedNoteDivision = 31;
constexpr int numSyncedNoteDivisions = 19;

/** The name of a division; index must lie in 0 to 32. */
juce::String getNoteDivisionNames (int index);

/** The fraction of a division; an index outside the table gives 1/4. */
void noteDivisionToFraction (int index, int& numerator, int& denominator) noexcept;

/** The duration of a note fraction in beats, where a whole note lasts
    timeSigDenominator beats. */
float noteDivisionToBeats (int timeSigDenominator, int numerator, int denominator) noexcept;

/** The duration of a note fraction in seconds at a tempo. */
float noteDivisionToSeconds (double bpm, int timeSigDenominator, int numerator, int denominator) noexcept;

/** The fraction of the division whose duration at this tempo and beat unit
    lies nearest to seconds; on a tie the higher index wins. */
void findNearestNoteDivision (double bpm, int timeSigDenominator, double seconds,
                              int& numerator, int& denominator) noexcept;
