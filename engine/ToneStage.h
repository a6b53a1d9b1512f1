#pragma once

#include "engine/AllPassDiffuser.h"
#include "engine/DoubleIIRFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** The recirculating heart of the reverb.

    Per stereo sample each side receives the other side's previous output
    scaled by the recirculation gain (cross-coupled feedback), both sides run
    through the all-pass diffuser, then a high-pass (low cut) and a low-pass
    (high cut); the filtered signal is the next sample's feedback. The output
    mixes the diffuser's first stage with the filtered cascade by diffusion and
    spreads the sides by width.

    Settings: the eight public smoothed values below. The owner sets their
    targets with setTargetValue at any time on the audio thread; the stage
    advances each one step per sample. Once prepared, every setting ramps
    linearly over 10 ms (floor(sample rate x 0.01) samples); before the first
    prepare a new target takes effect at once.

    Threading: audio thread only. prepare allocates; reset and processing
    neither allocate nor lock.
*/
class ToneStage
{
public:
    /** A setting: the owner sets its target, the stage steps it per sample. */
    using Setting = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    ToneStage();

    /** Prepares for a sample rate (Hz, 8 kHz to 768 kHz; a rate of 0 or
        below is ignored): sizes the diffuser, snaps every setting to its
        target with a 10 ms ramp, computes the filters and resets. Allocates. */
    void prepare (double sampleRate);

    /** Clears the diffuser, the filters and the fed-back outputs; afterwards
        silence in gives silence out. The settings are kept. */
    void reset() noexcept;

    /** Ends every setting's ramp: each takes its target at once, as prepare
        leaves it, and the filters and the diffuser follow. The memories are
        kept. */
    void snapSettingsToTargets() noexcept;

    /** Processes one stereo sample in place. */
    void processSample (float& left, float& right) noexcept;

    /** Processes channels 0 and 1 of the buffer in place, sample by sample;
        a buffer with fewer than two channels is left untouched. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** Processes numSamples stereo samples in place, with the same result as
        processSample on each in turn.

        While the stage does not recirculate and none of its settings but the
        modulation depth moves (the feedback branches' stages, most of the
        time), each stretch of samples runs through the diffuser stage by
        stage and then through the filters, which lets the processor overlap
        consecutive samples; otherwise, and for input that is -0, not finite
        or beyond 1e20, sample by sample. */
    void process (float* left, float* right, int numSamples) noexcept;

    /** Processes several stages, stage k over lefts[k] and rights[k], each
        with exactly the result of its own process. Stretches that every
        stage takes stage by stage run their filters side by side: each
        filter is a chain of dependent steps over the stretch, and the
        stages' chains are independent of each other. At most four stages. */
    template <size_t N>
    static void process (const std::array<ToneStage*, N>& stages, const std::array<float*, N>& lefts,
                         const std::array<float*, N>& rights, int numSamples) noexcept;

    /** Seeds the diffuser's random modulation sources, for repeatable runs.
        Without it they are seeded from the clock. */
    void setRandomSeed (juce::int64 seed) noexcept { diffuser.setRandomSeed (seed); }

    /** The highest cut-off used, as a fraction of the sample rate: keeps both
        filters below Nyquist (20 kHz would exceed it below 40 kHz) while
        leaving 20 kHz untouched from 44.1 kHz up. */
    static constexpr double maximumCutoffRatio = 0.48;

    /** The lowest cut-off used, in Hz. */
    static constexpr double minimumCutoffHz = 10.0;

    /** The low cut's high-pass for a cut-off in Hz at a sample rate, as the
        stage installs it: the cut-off kept within [minimumCutoffHz,
        maximumCutoffRatio x sample rate]. */
    static DoubleIIRCoefficients lowCutCoefficients (double sampleRate, float hz) noexcept;

    /** The high cut's low-pass, likewise. */
    static DoubleIIRCoefficients highCutCoefficients (double sampleRate, float hz) noexcept;

    /** Depth of the diffuser's random delay modulation: each delay is scaled
        by 1 - random x depth. 0 (the default) leaves the delays still. */
    Setting modulationDepth { 0.0f };

    /** New random modulation targets per second, Hz; 0 (the default) holds. */
    Setting lfoRate { 0.0f };

    /** Gain of the cross-coupled feedback, 0 to 1 (clamped); 1 rings for as
        long as the filters allow. */
    Setting recirculation { 1.0f };

    /** 0 to 1 (clamped); scales every diffuser delay by 0.99 x size + 0.01. */
    Setting size { 1.0f };

    /** 0 to 1 (clamped); 1 is full stereo, 0 puts the sum of both sides on
        both outputs. */
    Setting width { 1.0f };

    /** 0 to 1 (clamped); scales the coefficients of the diffuser's stages 1
        to 6 and weighs its first stage into the output (not at all at 1, half
        at 0). */
    Setting diffusion { 1.0f };

    /** Low-pass cut-off in Hz, kept within [10 Hz, 0.48 x sample rate]. */
    Setting highCut { 20000.0f };

    /** High-pass cut-off in Hz, kept within [10 Hz, 0.48 x sample rate]. */
    Setting lowCut { 20.0f };

private:
    bool canProcessStageByStage (const float* left, const float* right, int numSamples) const noexcept;
    void processStageByStage (float* left, float* right, int numSamples) noexcept;

    // The three steps of processStageByStage: the diffuser, the filters and
    // the output mix. diffuseStretch returns the diffusion for mixStretch.
    float diffuseStretch (float* left, float* right, int numSamples) noexcept;
    void filterStretch (float* left, float* right, int numSamples) noexcept;
    void mixStretch (float* left, float* right, int numSamples, float d) noexcept;

    // filterStretch of several stages at once, over numSamples samples from
    // start, each stage's two sides in the lanes of its own pair of filters.
    template <size_t N>
    static void filterStretches (const std::array<ToneStage*, N>& stages, const std::array<float*, N>& lefts,
                                 const std::array<float*, N>& rights, int start, int numSamples) noexcept;
    float prepareInput (float& left, float& right) noexcept;
    void finishOutput (float& left, float& right, float fL, float fR, float sL, float sR, float d) noexcept;
    void updateFilters (bool force) noexcept;
    void updateSizeAndRecirculation (bool force) noexcept;
    static double limitCutoff (double sampleRate, float hz) noexcept;

    float sampleRate = 0.0f;
    AllPassDiffuser diffuser;
    std::array<DoubleIIRFilter, 2> lowPass, highPass; // left, right
    float lastLeft = 0.0f, lastRight = 0.0f;
    float recirculationValue = 0.0f;

    // Working space of processStageByStage: the diffuser's first-stage
    // outputs and the modulation depth of every sample of a stretch.
    struct Stretch
    {
        std::array<float, AllPassDiffuser::maximumBlockSize> firstStageLeft, firstStageRight, depths;
    };

    Stretch stretch {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToneStage)
};
