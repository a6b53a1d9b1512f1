#pragma once

#include <juce_core/juce_core.h>

/** The 29 musical intervals that the two pitch-shift branches are tuned in.
    A parameter value is an index into this table. */

constexpr int numPitchIntervals = 29;

/** The short names in index order: the value texts of the interval parameters. */
juce::StringArray getPitchIntervalNames();

/** The long names in index order: the items of the editor's interval menu. */
juce::StringArray getPitchIntervalLongNames();

/** The shift of an interval in semitones; 0 for an index outside the table. */
float intervalIndexToSemitones (int index) noexcept;
