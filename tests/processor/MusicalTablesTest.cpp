/*
 * Checks the pitch-interval and note-division lookup tables and the TempoSyncedDuration helper.
 * The tables are checked index by index against known names and values; out-of-range indices fall
 * back to 0 semitones or a quarter note. The duration tests pin the seconds formula with worked
 * tempos, including floors on tempo and denominator, and then the nearest-division search with its
 * tie rule. TempoSyncedDuration stores tempo and time signature from a PositionInfo. It recomputes
 * seconds only when synced, and only when a stored value changed or a recompute is forced.
 */
#include "processor/NoteDivisions.h"
#include "processor/PitchIntervals.h"
#include "processor/TempoSyncedDuration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

TEST (PitchIntervals, NamesAndSemitones)
{
    struct Case { int index; const char* shortName; const char* longName; float semitones; };

    const auto shortNames = getPitchIntervalNames();
    const auto longNames = getPitchIntervalLongNames();
    // Indices run from 0 to 28, with "+0" at 13 in the middle.
    ASSERT_EQ (shortNames.size(), 29);
    ASSERT_EQ (longNames.size(), 29);

    for (auto c : { Case { 0, "-1 Oct.", "-1 Octave", -12.0f },
                    Case { 5, "-5th", "-Perfect 5th", -7.0f },
                    Case { 12, "-10 cents", "-10 cents", -0.1f },
                    Case { 13, "+0", "+0", 0.0f },
                    Case { 14, "+10 cents", "+10 cents", 0.1f },
                    Case { 23, "+Maj 6th", "+Major 6th", 9.0f },
                    Case { 26, "+1 Oct.", "+1 Octave", 12.0f },
                    Case { 27, "Oct+5th", "+1 Octave + 5th", 19.0f }, // an octave and a fifth
                    Case { 28, "+2 Oct.", "+2 Octave", 24.0f } })
    {
        EXPECT_EQ (shortNames[c.index], c.shortName);
        EXPECT_EQ (longNames[c.index], c.longName);
        EXPECT_FLOAT_EQ (intervalIndexToSemitones (c.index), c.semitones) << c.index;
    }

    // Any index outside 0 to 28 maps to 0 semitones, not to a neighbouring entry.
    for (auto outside : { -1, 29, 1000 })
        EXPECT_EQ (intervalIndexToSemitones (outside), 0.0f);

    // Every named interval rises through the table.
    for (int i = 1; i < 29; ++i)
        EXPECT_LT (intervalIndexToSemitones (i - 1), intervalIndexToSemitones (i)) << i;
}

TEST (NoteDivisions, NamesAndFractions)
{
    struct Row { const char* name; int numerator; int denominator; };

    // Every row, longest first; the unreduced triplet pairs (2/12, 2/24, 2/48)
    // are stored as listed, since fractions compare member by member.
    const Row table[] = {
        { "16/1d", 24, 1 },  { "16/1", 16, 1 }, { "16/1t", 32, 3 },
        { "8/1d", 12, 1 },   { "8/1", 8, 1 },   { "8/1t", 16, 3 },
        { "4/1d", 6, 1 },    { "4/1", 4, 1 },   { "4/1t", 8, 3 },
        { "2/1d", 3, 1 },    { "2/1", 2, 1 },   { "2/1t", 4, 3 },
        { "1/1d", 3, 2 },    { "1/1", 1, 1 },   { "1/1t", 2, 3 },
        { "1/2d", 3, 4 },    { "1/2", 1, 2 },   { "1/2t", 1, 3 },
        { "1/4d", 3, 8 },    { "1/4", 1, 4 },   { "1/4t", 2, 12 },
        { "1/8d", 3, 16 },   { "1/8", 1, 8 },   { "1/8t", 2, 24 },
        { "1/16d", 3, 32 },  { "1/16", 1, 16 }, { "1/16t", 2, 48 },
        { "1/32d", 3, 64 },  { "1/32", 1, 32 }, { "1/32t", 1, 48 },
        { "1/64d", 3, 128 }, { "1/64", 1, 64 }, { "1/64t", 1, 96 },
    };

    // Ties the row count to numNoteDivisions (33) at compile time, so a new division cannot go
    // unchecked.
    static_assert (std::size (table) == numNoteDivisions);

    for (int index = 0; index < numNoteDivisions; ++index)
    {
        const auto& row = table[index];
        int numerator = 0, denominator = 0;
        noteDivisionToFraction (index, numerator, denominator);
        EXPECT_EQ (getNoteDivisionNames (index), row.name) << index;
        EXPECT_EQ (numerator, row.numerator) << row.name;
        EXPECT_EQ (denominator, row.denominator) << row.name;
    }

    // Both out-of-range indices give 1/4.
    for (auto outside : { -1, 33 })
    {
        int numerator = 0, denominator = 0;
        noteDivisionToFraction (outside, numerator, denominator);
        EXPECT_EQ (numerator, 1);
        EXPECT_EQ (denominator, 4);
    }
}

TEST (NoteDivisions, Durations)
{
    struct Case { double bpm; int timeSigDenominator; int numerator; int denominator; float seconds; };

    // The seconds follow 60 / bpm × numerator / denominator × time-signature denominator. At 120
    // bpm in 4/4, 1/4 gives 0.5 × 0.25 × 4 = 0.5 s. With an eighth-note beat, 1/4 gives 0.5 × 0.25
    // × 8 = 1.0 s. The last row gives 0.5 × 32/3 × 2^30 ≈ 5726623061 s.
    for (auto c : { Case { 120.0, 4, 1, 4, 0.5f },
                    Case { 120.0, 4, 1, 16, 0.125f },
                    Case { 120.0, 4, 1, 1, 2.0f },
                    Case { 120.0, 8, 1, 4, 1.0f },
                    Case { 60.0, 4, 2, 12, 2.0f / 3.0f },
                    Case { 0.5, 4, 1, 4, 60.0f },     // tempo floored at 1 bpm
                    Case { 120.0, 4, 1, 0, 2.0f },    // denominator floored at 1
                    Case { 120.0, 1 << 30, 32, 3, 5726623061.0f } }) // beyond int on the way, still defined
        EXPECT_FLOAT_EQ (noteDivisionToSeconds (c.bpm, c.timeSigDenominator, c.numerator, c.denominator), c.seconds);

    // Three eighths with an eighth-note beat is 3/8 × 8 = 3 beats.
    EXPECT_FLOAT_EQ (noteDivisionToBeats (8, 3, 8), 3.0f);
}

TEST (NoteDivisions, Nearest)
{
    struct Case { double bpm; int timeSigDenominator; double seconds; int numerator; int denominator; };

    // At 120 bpm, 0.13 s lies nearest 1/16 (0.125 s). A zero or negative length picks the shortest
    // division.
    for (auto c : { Case { 120.0, 4, 0.5, 1, 4 },
                    Case { 120.0, 4, 0.13, 1, 16 },
                    Case { 120.0, 8, 0.25, 1, 16 },
                    Case { 1000.0, 4, 10.0, 24, 1 },  // the longest, still 4.2 s short
                    Case { 120.0, 4, 0.0, 1, 96 },    // the shortest
                    Case { 120.0, 4, -5.0, 1, 96 } })
    {
        int numerator = 0, denominator = 0;
        findNearestNoteDivision (c.bpm, c.timeSigDenominator, c.seconds, numerator, denominator);
        EXPECT_EQ (numerator, c.numerator) << c.seconds;
        EXPECT_EQ (denominator, c.denominator) << c.seconds;
    }
}

TEST (NoteDivisions, NearestTieGoesToTheHigherIndex)
{
    // At 60 bpm in 4/4, "1/64d" (index 30) lasts 0.09375 s and "1/32" (index 28)
    // 0.125 s; halfway between, both are exactly 0.015625 s away.
    int numerator = 0, denominator = 0;
    findNearestNoteDivision (60.0, 4, 0.109375, numerator, denominator);
    EXPECT_EQ (numerator, 3);
    EXPECT_EQ (denominator, 128);
}

namespace
{
juce::AudioPlayHead::PositionInfo positionWith (double bpm, int numerator, int denominator)
{
    juce::AudioPlayHead::PositionInfo position;
    position.setBpm (bpm);
    position.setTimeSignature (juce::AudioPlayHead::TimeSignature { numerator, denominator });
    return position;
}
} // namespace

TEST (TempoSyncedDuration, FollowsTheHostWhileSynced)
{
    TempoSyncedDuration duration;
    // Without sync set, update leaves every value alone, as the last test shows.
    duration.sync = true;
    duration.numerator = 1;
    duration.denominator = 16;

    duration.update (false, positionWith (120.0, 4, 4));
    EXPECT_FLOAT_EQ (duration.seconds, 0.125f);

    // In 6/8 the beat is an eighth: 0.5 × 1/16 × 8 = 0.25 s.
    duration.update (false, positionWith (120.0, 6, 8));
    EXPECT_FLOAT_EQ (duration.seconds, 0.25f);
    EXPECT_EQ (duration.timeSigNumerator, 6);

    // A tempo of 5 is stored as 10, and a 0/0 signature as 1/1. That gives 60 / 10 × 1/16 × 1 =
    // 6/16 s.
    duration.update (false, positionWith (5.0, 0, 0));
    EXPECT_EQ (duration.bpm, 10.0);
    EXPECT_EQ (duration.timeSigNumerator, 1);
    EXPECT_EQ (duration.timeSigDenominator, 1);
    EXPECT_FLOAT_EQ (duration.seconds, 6.0f / 16.0f);
}

TEST (TempoSyncedDuration, RecomputesOnlyOnChangeOrForce)
{
    TempoSyncedDuration duration;
    duration.sync = true;
    duration.update (false, positionWith (120.0, 4, 4));
    // 2 s at 120 bpm in 4/4 is 0.5 × fraction × 4 = 2, so the default division is 1/1.
    ASSERT_FLOAT_EQ (duration.seconds, 2.0f);

    // A tempo that differs only in its last bits is no change.
    duration.seconds = -1.0f;
    // The tempo is one ulp above 120, so it must count as unchanged.
    duration.update (false, positionWith (std::nextafter (120.0, 200.0), 4, 4));
    EXPECT_EQ (duration.seconds, -1.0f);

    // No flags: nothing read; forced: recomputed from the stored values.
    duration.update (false, {});
    EXPECT_EQ (duration.seconds, -1.0f);
    // A forced update recomputes from the stored 120 bpm and 4/4, without needing a position.
    duration.update (true, {});
    EXPECT_FLOAT_EQ (duration.seconds, 2.0f);
}

TEST (TempoSyncedDuration, UnsyncedIgnoresEverything)
{
    TempoSyncedDuration duration;
    duration.seconds = 0.3f;
    // Unsynced, even a forced update with a new position keeps the seconds and the defaults of 10
    // bpm and 1/1.
    duration.update (true, positionWith (140.0, 3, 8));

    EXPECT_EQ (duration.seconds, 0.3f);
    EXPECT_EQ (duration.bpm, 10.0);
    EXPECT_EQ (duration.timeSigNumerator, 1);
    EXPECT_EQ (duration.timeSigDenominator, 1);
}
