#pragma once

#include <array>

class WetSignalProcessor;

/** The effect's sound settings in the units its parameters have, and their
    fan-out into the wet path.

    The effect processor fills every field from its parameters before each
    block and applies the record; tests that drive the wet path directly apply the same record,
    so both run the one mapping. The pre-delay is not part of it: its length
    follows the host tempo and is set by the processor itself.

    Threading: applyTo runs on the audio thread, before WetSignalProcessor::process;
    it only sets targets and never allocates.
*/
struct WetSignalSettings
{
    float feedbackPercent = 0.0f;        ///< 0 to 100
    float diffusionPercent = 0.0f;       ///< 0 to 100
    float sizePercent = 0.0f;            ///< 0 to 100
    float lowCutHz = 0.0f;
    float highCutHz = 0.0f;
    float pitchShift1Semitones = 0.0f;
    bool pitchShift1Reverse = false;
    float pitchShift2Semitones = 0.0f;
    bool pitchShift2Reverse = false;
    bool freeze = false;
    std::array<float, 3> branchLevelPercent {}; ///< pitch 1, pitch 2, frequency shift; 0 to 100
    float freqShiftHz = 0.0f;
    bool freqShiftReverse = false;
    float widthPercent = 0.0f;           ///< 0 to 100
    float modPercent = 0.0f;             ///< 0 to 100

    /** Sets the targets of the wet path's settings: the recirculation and
        the branches' feedback (held while frozen, the recirculation then at
        1), diffusion, size and cut-offs of all four tone stages, the
        branches' modulation depth, shifts and widths, the branch levels, and
        the delay network's rate, depth and width. */
    void applyTo (WetSignalProcessor& wet) const noexcept;
};
