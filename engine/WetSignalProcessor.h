#pragma once

#include "engine/ModulatedDelayEngine.h"
#include "engine/OneBranchProcessor.h"
#include "engine/PreDelayLine.h"
#include "engine/ToneStage.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <memory>
#include <vector>

/** The whole wet path of the effect.

    The stereo block runs through the two pre-delay lines (silenced after
    them while freeze is on), the modulated delay network and, sample by
    sample, the tone stage, and is then heard only through the three
    feedback branches: the output is the sum of the branch outputs, each
    scaled by its own smoothed gain. With all three gains at 0 the output is
    silent.

    Settings: the owner writes the public members on the audio thread just
    before each process call: the pre-delay lines' delaySamples targets,
    freeze, the branch gain targets, the settings of engine and toneStage,
    and the branches' feedbackAmount, tone stage settings, setShift and
    setWidth.

    Threading: prepare allocates; reset and process run on the audio thread,
    never allocate and take no lock. prepare,
    reset and process are never called at the same time.
*/
class WetSignalProcessor
{
public:
    /** Number of feedback branches: pitch, pitch, frequency shift. */
    static constexpr int numBranches = 3;

    /** The pre-delay the lines hold from prepare on, seconds. The owner
        clamps longer delays to what the lines hold, and may grow them by
        swapping in longer rings (PreDelayLine::swapInRing). */
    static constexpr double preparedPreDelaySeconds = 4.0;

    /** Builds the network, the tone stage and the three branches (grain
        factor 1.5 s, tone-stage modulation at 0.002 Hz). Allocates. */
    WetSignalProcessor();

    /** Prepares every stage for a sample rate (Hz, 8 kHz to 768 kHz)
        and a largest block (samples), sizes the pre-delay lines for at
        least preparedPreDelaySeconds (they never shrink), snaps every ramp
        to its target and silences all memories. Allocates. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Silences every memory (delay network, tone stages, shifters, filters,
        pre-delay rings); settings, freeze and sizes are kept. Afterwards
        silence in gives silence out, however far back a setting later
        reaches. Costs about the same at any sample rate and pre-delay
        length: the memories are not zeroed, but read as silence where
        nothing has been written since. */
    void reset() noexcept;

    /** Ends every ramp: the pre-delays, the branch gains and the settings of
        the network, the tone stages and the branches take their targets at
        once, as prepare leaves them. For an owner that sets the targets
        only after preparing (from the parameters, before its first block):
        the first sample then sounds as the settings say. The memories are
        kept; allocation-free. */
    void snapSettingsToTargets() noexcept;

    /** Replaces channels 0 and 1 of the buffer by the wet signal; further
        channels are cleared. The block must not be longer than the prepared
        maximum (the owner slices longer ones); samples beyond it are
        cleared. Before prepare, or with fewer than two channels, the buffer
        is cleared. Allocation-free.

        A last guard: a block whose wet signal holds a sample that is not
        finite or beyond largestPlausibleLevel comes out silent, and the wet
        path starts again from silence, as after reset, with every setting
        at its target (a setting whose target is not finite at 0). */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** Far beyond any level the wet path makes from input within full scale
        (the loudest settings, fed full-scale noise, squares, sines and
        clicks, peak below 30): a wet sample beyond it, or one that is not
        finite, can only come from a fault, and the block is silenced. */
    static constexpr float largestPlausibleLevel = 1.0e4f;

    /** Seeds every random source (tone stages and grain shifters), so that
        two runs compare sample by sample. */
    void setRandomSeed (juce::int64 seed) noexcept;

    /** The prepared sample rate in Hz, 0 before prepare. */
    double getSampleRate() const noexcept { return sampleRate; }

    /** The chorus-like network after the pre-delay. */
    ModulatedDelayEngine engine;

    /** The recirculating reverb stage; its modulation stays off. */
    ToneStage toneStage;

    /** Pitch shift 1, pitch shift 2, frequency shift, in this order. */
    std::vector<std::unique_ptr<OneBranchProcessor>> branches;

    /** Left and right pre-delay. */
    std::array<PreDelayLine, 2> preDelayLines;

    /** The tone-stage recirculation target last set while freeze was off;
        kept for the owner, which restores it when freeze ends. */
    float unfrozenRecirculation = 0.0f;

    /** Linear output gain of each branch, in branch order. Ramp: 10 ms. */
    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, numBranches> branchGains;

    /** While on, the network receives silence and the reverb holds what it
        has; the pre-delay lines keep recording the input. */
    bool freeze = false;

private:
    void processSlice (float* left, float* right, int numSamples) noexcept;
    static bool isPlausible (const float* left, const float* right, int numSamples) noexcept;

    double sampleRate = 0.0;
    int maximumBlockSize = 0;
    juce::AudioBuffer<float> scratchBuffer; // each branch's copy of the block: left, right per branch
    juce::AudioBuffer<float> wetBuffer;     // the tone-stage output of the block, every branch's input

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WetSignalProcessor)
};
