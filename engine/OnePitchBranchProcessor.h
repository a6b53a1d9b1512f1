#pragma once

#include "engine/GrainPitchShifter.h"
#include "engine/OneBranchProcessor.h"

/** A feedback branch that shifts its loop by a musical interval: every pass
    around the loop moves the recirculated signal up (or down) once more.

    Threading as OneBranchProcessor.
*/
class OnePitchBranchProcessor final : public OneBranchProcessor
{
public:
    OnePitchBranchProcessor() = default;

    void prepare (double sampleRate, int blockSize) override;
    void reset() noexcept override;

    /** Also sets the shifter's width at once. */
    void setWidth (float width) noexcept override;

    /** amount in semitones (limited to +-48 by the shifter). */
    void setShift (float amount, bool reverse) noexcept override;

    void processSample (float& left, float& right) noexcept override;
    void setRandomSeed (juce::int64 seed) noexcept override;

    /** The grain shifter, for its one-off configuration (grain factor). */
    GrainPitchShifter& getShifter() noexcept { return shifter; }

private:
    GrainPitchShifter shifter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OnePitchBranchProcessor)
};
