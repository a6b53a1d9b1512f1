/*
 * Declares one string constant per parameter, each ID text equal to its variable name, for the
 * layout and any code that looks a parameter up by ID.
 */
#pragma once

#include <juce_core/juce_core.h>

/** The parameter IDs, in host order. They key every saved project, preset and
    lock list, so they never change. */
namespace ParameterIds
{
// Inline, so every file that includes this header shares one object per ID.
inline const juce::String predelaySyncOption { "predelaySyncOption" };
inline const juce::String predelayFreeTime { "predelayFreeTime" };
inline const juce::String predelayNoteTime { "predelayNoteTime" };
inline const juce::String feedback { "feedback" };
inline const juce::String size { "size" };
inline const juce::String diffusion { "diffusion" };
inline const juce::String freeze { "freeze" };
inline const juce::String lowCut { "lowCut" };
inline const juce::String hiCut { "hiCut" };
inline const juce::String pitchNote1 { "pitchNote1" };
inline const juce::String pitchShift1Gain { "pitchShift1Gain" };
inline const juce::String pitchShift1Reverse { "pitchShift1Reverse" };
inline const juce::String pitchNote2 { "pitchNote2" };
inline const juce::String pitchShift2Gain { "pitchShift2Gain" };
inline const juce::String pitchShift2Reverse { "pitchShift2Reverse" };
inline const juce::String freqShiftFreq { "freqShiftFreq" };
// The frequency shifter lists its reverse switch before its level, the opposite of the two pitch
// shifters' order above.
inline const juce::String freqShiftReverse { "freqShiftReverse" };
inline const juce::String freqShiftGain { "freqShiftGain" };
inline const juce::String width { "width" };
inline const juce::String mod { "mod" };
inline const juce::String dry { "dry" };
inline const juce::String wet { "wet" };
// The two enable switches come after both levels rather than next to them.
inline const juce::String dryEnabled { "dryEnabled" };
inline const juce::String wetEnabled { "wetEnabled" };
} // namespace ParameterIds
