#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The pre-delay time in seconds, free or locked to a note fraction at the
    host's tempo. Touched on the audio thread only. */
struct TempoSyncedDuration
{
    /** Takes the time signature and tempo from a host position and, while
        sync is on, recomputes seconds when either changed or force is set. */
    void update (bool force, const juce::AudioPlayHead::PositionInfo& position) noexcept;

    bool sync = false;
    int numerator = 1;
    int denominator = 1;
    double bpm = 10.0;          // never below 10
    int timeSigNumerator = 1;   // stored, but no duration depends on it
    int timeSigDenominator = 1;
    float seconds = 0.0f;
};
