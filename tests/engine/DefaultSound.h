#pragma once

#include "engine/WetSignalSettings.h"

namespace savu::test
{

/** The product's default settings, as the wet path receives them. */
inline WetSignalSettings defaultSound()
{
    WetSignalSettings s;
    s.feedbackPercent = 50.0f;
    s.sizePercent = 80.0f;
    s.diffusionPercent = 100.0f;
    s.lowCutHz = 10.0f;
    s.highCutHz = 20000.0f;
    s.pitchShift1Semitones = 12.0f;
    s.pitchShift2Semitones = 24.0f;
    s.branchLevelPercent = { 90.0f, 75.0f, 0.0f };
    s.freqShiftHz = 0.0f;
    s.widthPercent = 100.0f;
    s.modPercent = 50.0f;
    return s;
}

} // namespace savu::test
