#pragma once

#include "engine/FrequencyShifterChannel.h"
#include "engine/GrainPitchShifter.h"
#include "engine/OneBranchProcessor.h"

#include <array>

/** A feedback branch that moves its loop by a number of hertz: every pass
    around the loop moves the recirculated spectrum by the shift once more,
    so harmonics spread apart instead of staying in tune.

    The grain shifter runs at a ratio of exactly 1 (or -1): it only plays the
    loop backwards in grains when reversed, and applies the width.

    Threading as OneBranchProcessor.
*/
class OneFreqShiftBranchProcessor final : public OneBranchProcessor
{
public:
    OneFreqShiftBranchProcessor() = default;

    void prepare (double sampleRate, int blockSize) override;

    /** Also restarts the shifter channels' oscillators. */
    void reset() noexcept override;

    /** Also sets the grain shifter's width at once. */
    void setWidth (float width) noexcept override;

    /** amount in Hz (limited to +-20 kHz by the channels); reverse plays
        the loop backwards in grains before the shift. */
    void setShift (float amount, bool reverse) noexcept override;

    void processSample (float& left, float& right) noexcept override;
    void setRandomSeed (juce::int64 seed) noexcept override;

    /** The grain shifter, for its one-off configuration (grain factor). */
    GrainPitchShifter& getShifter() noexcept { return shifter; }

private:
    GrainPitchShifter shifter;
    std::array<FrequencyShifterChannel, 2> channels; // left, right

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OneFreqShiftBranchProcessor)
};
