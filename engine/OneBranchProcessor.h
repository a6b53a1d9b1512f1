#pragma once

#include "engine/FeedbackCompressor.h"
#include "engine/DoubleIIRFilter.h"
#include "engine/ToneStage.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** One of the wet path's three shifting feedback branches.

    Per stereo sample the branch mixes its recirculated signal into the
    input, hands a copy of that mix to the subclass's shifter, blends 0.33 of
    the shifted copy with 0.67 of the mix and colours the blend with its own
    tone stage: that is the branch output. The shifted copy goes through a
    2:1 compressor above -6 dB, a soft saturator with +6 dB of make-up and a
    100 Hz to 15 kHz band limit, and comes back as the next sample's
    feedback. Each pass around the loop shifts the recirculated signal once
    more, so a pitch branch climbs interval by interval.

    Settings: the owner sets the target of feedbackAmount and of the tone
    stage's settings on the audio thread before each block, and calls
    setShift and setWidth.

    Threading: prepare allocates (through the subclasses' shifters); reset,
    the setters and processing run on the audio thread and never allocate.
*/
class OneBranchProcessor
{
public:
    /** A setting: the owner sets its target, the branch steps it per sample. */
    using Setting = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    /** The branch's tone stage never recirculates; the compressor holds its
        defaults (-6 dB, 2:1, 10 ms, 100 ms). */
    OneBranchProcessor();
    virtual ~OneBranchProcessor();

    /** Prepares for a sample rate (Hz, above 0) and block size: ramps of
        50 ms for the feedback settings, the compressor's time constants, the
        band-limit filters and the tone stage. Allocates. */
    virtual void prepare (double sampleRate, int blockSize);

    /** Clears the loop: the fed-back pair, the envelope, the filters, the
        tone stage and (in the subclasses) the shifter. Settings are kept;
        afterwards silence in gives silence out. */
    virtual void reset() noexcept;

    /** Ends the ramps of the feedback settings and of the tone stage: each
        takes its target at once, as prepare leaves it. The loop's memory is
        kept. */
    void snapSettingsToTargets() noexcept;

    /** Stereo width 0 to 1 of the branch output (the tone stage's width,
        ramped; the subclasses also set their shifter's width at once). */
    virtual void setWidth (float width) noexcept;

    /** The shift: semitones for a pitch branch, hertz for the frequency-shift
        branch; reverse plays the shifted copy backwards in grains. */
    virtual void setShift (float amount, bool reverse) noexcept = 0;

    /** Shifts one stereo pair of the loop in place. */
    virtual void processSample (float& left, float& right) noexcept = 0;

    /** Seeds every random source of the branch (tone stage and shifter), so
        that two runs compare sample by sample. */
    virtual void setRandomSeed (juce::int64 seed) noexcept;

    /** Runs the loop over numSamples samples of a stereo pair in place: the
        input on entry, the branch output on return. */
    void process (float* left, float* right, int numSamples) noexcept;

    /** One sample of the loop of each of several branches, without their
        tone stages: sample k of each array belongs to branch k, the input
        pair on entry and, on return, the blend of mix and shifted copy that
        the branch's tone stage colours into its output.

        Each loop is one long chain of dependent steps (divisions, shifter,
        compressor, saturator, two biquads) that comes back to its start on
        the next sample; taking the branches step by step side by side lets
        the processor work on all of them at once. Every branch computes
        exactly what its own process would. */
    template <size_t N>
    static void processLoopSamples (const std::array<OneBranchProcessor*, N>& branches,
                                    std::array<float, N>& left, std::array<float, N>& right) noexcept;

    /** The loops of up to four branches over a stretch of numSamples samples,
        without their tone stages: every branch takes the same input pair
        (inputLeft, inputRight) and writes, sample for sample, what
        processLoopSamples leaves in its slot to outputLeft[k] and
        outputRight[k]. The steps every branch shares (mixing, saturation,
        band limit) run four branches wide with the band-limit state held
        across the stretch; each lane computes exactly what processLoopSamples
        would. Outputs must not overlap the inputs. */
    template <size_t N>
    static void processLoops (const std::array<OneBranchProcessor*, N>& branches,
                              const float* inputLeft, const float* inputRight,
                              const std::array<float*, N>& outputLeft, const std::array<float*, N>& outputRight,
                              int numSamples) noexcept;

    /** Runs the loop over channels 0 and 1 of the buffer in place; a buffer
        with fewer than two channels is left untouched. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** The rational tanh approximation of the saturator, with its input held
        within +-saturationLimit so that the result stays within [-1, 1] for
        any finite input (unclamped, x^6 overflows to NaN near 1e7). */
    static float saturate (float x) noexcept;

    /** Where the rational approximation reaches 1; beyond it it would climb
        past 1 and, further out, overflow. */
    static constexpr float saturationLimit = 4.97f;

    /** Cut-offs of the feedback band limit, Hz. */
    static constexpr double highPassHz = 100.0;
    static constexpr double lowPassHz = 15000.0;

    /** The low-pass cut-off actually used: 15 kHz, or 0.48 x sample rate
        where that is lower (below about 31 kHz), so that the filter stays
        below Nyquist and stable. */
    static double lowPassCutoffFor (double sampleRate) noexcept;

    /** The band limit's high-pass and low-pass at a sample rate, as the
        branch installs them. */
    static DoubleIIRCoefficients bandLimitHighPass (double sampleRate) noexcept;
    static DoubleIIRCoefficients bandLimitLowPass (double sampleRate) noexcept;

    /** How much of the loop's output comes back, 0 to 1 (clamped).
        Ramp: 50 ms. */
    Setting feedbackAmount { 0.0f };

    /** Colours the branch output; its recirculation stays 0. */
    ToneStage toneStage;

    const FeedbackCompressor& getCompressor() const noexcept { return compressor; }

private:
    FeedbackCompressor compressor;
    std::array<DoubleIIRFilter, 2> lowPass, highPass; // left, right
    std::array<float, 2> lastFeedback {};
    Setting shiftMix { 0.33f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OneBranchProcessor)
};

inline float OneBranchProcessor::saturate (float x) noexcept
{
    // The [6/6] Pade approximant of tanh; it follows tanh to within 1e-4
    // up to the limit.
    x = juce::jlimit (-saturationLimit, saturationLimit, x);
    const auto x2 = x * x;
    return x * (((x2 + 378.0f) * x2 + 17325.0f) * x2 + 135135.0f)
             / (((28.0f * x2 + 3150.0f) * x2 + 62370.0f) * x2 + 135135.0f);
}

template <size_t N>
void OneBranchProcessor::processLoopSamples (const std::array<OneBranchProcessor*, N>& branches,
                                             std::array<float, N>& left, std::array<float, N>& right) noexcept
{
    std::array<float, N> xL {}, xR {}, fL {}, fR {};

    for (size_t k = 0; k < N; ++k)
    {
        auto& b = *branches[k];
        const auto w = juce::jlimit (0.0f, 1.0f, b.feedbackAmount.getNextValue());

        // Normalised so that the sum never exceeds the larger of the two.
        xL[k] = (w * b.lastFeedback[0] + left[k]) / (1.0f + w);
        xR[k] = (w * b.lastFeedback[1] + right[k]) / (1.0f + w);
    }

    fL = xL;
    fR = xR;

    for (size_t k = 0; k < N; ++k)
        branches[k]->processSample (fL[k], fR[k]);

    for (size_t k = 0; k < N; ++k)
    {
        const auto c = branches[k]->shiftMix.getNextValue();
        left[k] = (1.0f - c) * xL[k] + c * fL[k];
        right[k] = (1.0f - c) * xR[k] + c * fR[k];
    }

    for (size_t k = 0; k < N; ++k)
    {
        auto& b = *branches[k];
        b.compressor.process (fL[k], fR[k]);

        // Dividing by the threshold puts the saturated level back at +6 dB:
        // with full feedback the small-signal loop gain is 0.5 x 1.99526.
        fL[k] = saturate (fL[k]) / b.compressor.getThresholdGain();
        fR[k] = saturate (fR[k]) / b.compressor.getThresholdGain();
    }

    for (size_t k = 0; k < N; ++k)
    {
        auto& b = *branches[k];
        b.lastFeedback[0] = (float) b.lowPass[0].processSample (b.highPass[0].processSample (fL[k]));
        b.lastFeedback[1] = (float) b.lowPass[1].processSample (b.highPass[1].processSample (fR[k]));
    }
}
