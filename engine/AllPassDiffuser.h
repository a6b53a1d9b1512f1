#pragma once

#include "engine/AllPassFilter.h"
#include "engine/RandomLfo.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <limits>

/** The stereo all-pass network of a tone stage: seven stages per side.

    Stage 0 runs in parallel on each side's input and gives a lightly smeared
    copy (g = -0.7, 16 samples at 44.1 kHz). Stages 1 to 6 run in series and
    give the densely diffused signal; their coefficients alternate in sign with
    magnitude 0.7 x diffusion, and the signal is negated after stages 1, 3 and
    5. Every delay follows the sample rate, the size and a slow random
    modulation shared by both sides of a stage; the two sides differ by their
    base delays, so their echoes do not line up.

    Audio thread only. prepare allocates; the rest is real-time safe.
*/
class AllPassDiffuser
{
public:
    static constexpr int numStages = 7;

    /** Builds both sides with their base delays at 44.1 kHz and size 1.
        Coefficients stay 0 until prepared. */
    AllPassDiffuser();

    /** Takes the sample rate (Hz, above 0): grows the rings for it (they never
        shrink), clears them, prepares the random sources and recomputes the
        delays and coefficients. Allocates. */
    void prepare (double newSampleRate);

    /** Clears every stage of both sides; afterwards silence in gives silence out. */
    void clear() noexcept;

    /** Sets the delay scale, clamped to [0, 1]; delays are recomputed when it
        changes (each is still never shorter than one sample). */
    void setSize (float newSize) noexcept;

    /** Sets the diffusion, clamped to [0, 1]: the coefficient magnitude of
        stages 1 to 6 is 0.7 x diffusion. Recomputed only when it changes. */
    void setDiffusion (float newDiffusion) noexcept;

    /** Sets how deep the random modulation shortens every delay: each delay
        is scaled by 1 - random x depth with random in [0, 1). */
    void setModulationDepth (float newDepth) noexcept { modulationDepth = newDepth; }

    /** Sets the rate of every random source, in new values per second (Hz);
        0 stops the modulation where it stands. */
    void setLfoRate (float newRate) noexcept;

    /** Seeds the seven random sources from one seed, for repeatable runs. */
    void setRandomSeed (juce::int64 seed) noexcept;

    /** Processes one stereo sample: left and right are replaced by the outputs
        of the six-stage cascade, firstStageLeft and firstStageRight receive
        stage 0's outputs. */
    void process (float& left, float& right, float& firstStageLeft, float& firstStageRight) noexcept;

    /** The longest block the block form of process takes. */
    static constexpr int maximumBlockSize = 128;

    /** Processes a block of at most maximumBlockSize stereo samples, stage
        by stage, exactly as numSamples calls of the per-sample process
        would, with the modulation depth set to depths[n] before sample n.
        Size, diffusion and rate must not change during the block; the
        depth is left at the last one. Outputs may be the inputs. */
    void process (float* left, float* right, float* firstStageLeft, float* firstStageRight,
                  const float* depths, int numSamples) noexcept;

    /** A stage for inspection: side 0 is left, 1 is right; index 0 to 6. */
    const AllPassFilter& getStage (int side, int index) const noexcept;

    /** The delay scale in force, 0 to 1. */
    float getSize() const noexcept { return size; }

    /** The diffusion in force, 0 to 1. */
    float getDiffusion() const noexcept { return diffusion; }

    /** The rate last handed to the random sources, Hz. */
    float getLfoRate() const noexcept { return lfoRate; }

private:
    void advanceModulation() noexcept;
    void resizeBuffers();
    void updateDelayTimes() noexcept;
    void updateDelayTime (int stage) noexcept;
    float delayFactor (int stage) const noexcept;
    void applyDelayFactor (int stage, float factor) noexcept;
    void updateCoefficients() noexcept;

    juce::OwnedArray<AllPassFilter> leftStages, rightStages;
    double sampleRate = 0.0;
    double sampleRateFactor = 1.0; // sampleRate / 44100
    const std::array<int, numStages> leftBaseDelays { 16, 1217, 2011, 2531, 3739, 5279, 5683 };
    const std::array<int, numStages> rightBaseDelays { 16, 1471, 1753, 2741, 3659, 5113, 7621 };
    float diffusion = 0.0f;
    float size = 1.0f;
    juce::OwnedArray<RandomLfo> lfos;
    float modulationDepth = 0.0f;
    float lfoRate = 0.0f;
    std::array<float, numStages> modulation {};

    // The delay scale each stage's delays were last computed with. The
    // modulation moves by about 1e-9 per sample, far below what 1 - m can
    // resolve, so most samples leave the scale, and so the delays, as they are.
    std::array<float, numStages> delayFactors {};

    // The depth of the last modulation step; NaN until the first.
    float lastModulationDepth = std::numeric_limits<float>::quiet_NaN();

    // Each stage's read delays for every sample of a block, left then right.
    std::array<std::array<std::array<float, maximumBlockSize>, 2>, numStages> blockDelays {};
    std::array<float, maximumBlockSize> blockFactors {};
    std::array<std::array<const float*, 2>, numStages> stageDelays {}; // blockDelays, or none while they hold

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AllPassDiffuser)
};
