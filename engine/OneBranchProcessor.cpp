/*
 * Runs one feedback branch's loop sample by sample, and has a four-lane SSE2 path that runs up to
 * four branches side by side. Each sample mixes the fed-back pair into the input and lets the
 * subclass's processSample shift a copy. It then blends shifted and unshifted, and compresses,
 * saturates and band-limits the shifted copy into lastFeedback for the next sample. Each sample
 * depends on the previous one's feedback, so the loop runs one sample at a time. The tone stage
 * sits outside the loop and runs over the whole block afterwards. prepare must come before
 * processing so that the ramps, compressor and filters know the sample rate.
 */
#include "engine/OneBranchProcessor.h"

#include "engine/SideBySideIIRFilters.h"
#include "engine/SnapToTarget.h"

namespace
{
constexpr double settingRampSeconds = 0.05;

// The filters' quality factor as the float it was designed with.
constexpr double bandLimitQ = (double) 0.707f;
} // namespace

OneBranchProcessor::OneBranchProcessor()
{
    // Keeps the tone stage's recirculation target at 0, so the only feedback is the branch's own
    // loop.
    toneStage.recirculation.setTargetValue (0.0f);

    // The compressor is private and only exposed as const, so these settings hold for the branch's
    // lifetime.
    compressor.setThreshold (-6.0f);
    compressor.setRatio (2.0f);
    compressor.setAttack (10.0f);
    compressor.setRelease (100.0f);
}

OneBranchProcessor::~OneBranchProcessor() = default;

double OneBranchProcessor::lowPassCutoffFor (double sampleRate) noexcept
{
    // Takes the smaller of 15 kHz and the tone stage's cutoff ceiling at this rate, so at low
    // sample rates the low-pass drops below 15 kHz instead of nearing Nyquist.
    return juce::jmin (lowPassHz, ToneStage::maximumCutoffRatio * sampleRate);
}

DoubleIIRCoefficients OneBranchProcessor::bandLimitHighPass (double sampleRate) noexcept
{
    return DoubleIIRCoefficients::makeHighPass (sampleRate, highPassHz, bandLimitQ);
}

DoubleIIRCoefficients OneBranchProcessor::bandLimitLowPass (double sampleRate) noexcept
{
    return DoubleIIRCoefficients::makeLowPass (sampleRate, lowPassCutoffFor (sampleRate), bandLimitQ);
}

void OneBranchProcessor::prepare (double sampleRate, int /*blockSize*/)
{
    jassert (sampleRate > 0.0);

    // jassert vanishes in release builds. The negated comparison also sends a NaN rate back here,
    // leaving ramps, compressor and filters as they were.
    if (! (sampleRate > 0.0))
        return;

    // The ramp length is 50 ms in samples, 2400 at 48 kHz. This reset also sets each current value
    // to its target, ending any ramp in progress.
    feedbackAmount.reset (sampleRate, settingRampSeconds);
    shiftMix.reset (sampleRate, settingRampSeconds);

    // The envelope is cleared together with the rate change, so no level from the old rate carries
    // over.
    compressor.setSampleRate ((float) sampleRate);
    compressor.reset();

    // Left and right get the same coefficients.
    for (auto& filter : lowPass)
        filter.setCoefficients (bandLimitLowPass (sampleRate));

    for (auto& filter : highPass)
        filter.setCoefficients (bandLimitHighPass (sampleRate));

    toneStage.prepare (sampleRate);
}

void OneBranchProcessor::reset() noexcept
{
    compressor.reset();

    for (auto& filter : lowPass)
        filter.reset();

    for (auto& filter : highPass)
        filter.reset();

    toneStage.reset();
    // Zeroes the recirculated pair, so the next sample's mix holds only the input divided by 1 +
    // w.
    lastFeedback.fill (0.0f);
}

void OneBranchProcessor::snapSettingsToTargets() noexcept
{
    // Only the two loop settings and the tone stage change; the filters, compressor and
    // lastFeedback keep their memory.
    snapToTarget (feedbackAmount);
    snapToTarget (shiftMix);
    toneStage.snapSettingsToTargets();
}

void OneBranchProcessor::setWidth (float width) noexcept
{
    // Only the ramped tone-stage width is set here; the subclasses' overrides call this and also
    // set their shifter.
    toneStage.width.setTargetValue (width);
}

void OneBranchProcessor::setRandomSeed (juce::int64 seed) noexcept
{
    toneStage.setRandomSeed (seed);
}

void OneBranchProcessor::process (float* left, float* right, int numSamples) noexcept
{
    // The tone stage is outside the loop: it runs over the block afterwards.
    for (int i = 0; i < numSamples; ++i)
    {
        // Each sample goes through processLoopSamples as a one-branch group, because the next
        // sample's feedback depends on this one's output.
        std::array<float, 1> l { left[i] }, r { right[i] };
        processLoopSamples<1> ({ this }, l, r);
        left[i] = l[0];
        right[i] = r[0];
    }

    // At this point left and right hold the blend of mix and shifted copy, which the tone stage
    // colours in place.
    toneStage.process (left, right, numSamples);
}

void OneBranchProcessor::process (juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.getNumChannels() < 2)
        return;

    process (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples());
}

#if SAVU_SSE2
namespace
{
// OneBranchProcessor::saturate in every lane.
inline __m128 saturateLanes (__m128 x) noexcept
{
    // Uses the same clamp and the same [6/6] polynomial as saturate, four lanes at once, so each
    // lane matches the scalar path.
    x = _mm_min_ps (_mm_set1_ps (OneBranchProcessor::saturationLimit),
                    _mm_max_ps (_mm_set1_ps (-OneBranchProcessor::saturationLimit), x));
    const auto x2 = _mm_mul_ps (x, x);
    auto numerator = _mm_add_ps (x2, _mm_set1_ps (378.0f));
    numerator = _mm_add_ps (_mm_mul_ps (numerator, x2), _mm_set1_ps (17325.0f));
    numerator = _mm_add_ps (_mm_mul_ps (numerator, x2), _mm_set1_ps (135135.0f));
    auto denominator = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (28.0f), x2), _mm_set1_ps (3150.0f));
    denominator = _mm_add_ps (_mm_mul_ps (denominator, x2), _mm_set1_ps (62370.0f));
    denominator = _mm_add_ps (_mm_mul_ps (denominator, x2), _mm_set1_ps (135135.0f));
    return _mm_div_ps (_mm_mul_ps (x, numerator), denominator);
}
} // namespace
#endif

template <size_t N>
void OneBranchProcessor::processLoops (const std::array<OneBranchProcessor*, N>& branches,
                                       const float* inputLeft, const float* inputRight,
                                       const std::array<float*, N>& outputLeft, const std::array<float*, N>& outputRight,
                                       int numSamples) noexcept
{
    static_assert (N >= 1 && N <= 4, "four lanes at most");

   #if SAVU_SSE2
    // Unused lanes run on zeros (and a threshold of 1), which stays finite.
    // Each branch's band limit runs in double, its left and right side in
    // the two lanes of its own pair of filters.
    std::array<SideBySideIIRFilters, N> highPasses, lowPasses;

    for (size_t k = 0; k < N; ++k)
    {
        // Copies each branch's band-limit state into a local pair for the stretch. storeState
        // below writes it back; without that, the branch's own filters would lose the stretch.
        highPasses[k] = SideBySideIIRFilters (branches[k]->highPass[0], branches[k]->highPass[1]);
        lowPasses[k] = SideBySideIIRFilters (branches[k]->lowPass[0], branches[k]->lowPass[1]);
    }

    // The thresholds are read once, so each compressor's threshold gain is taken as fixed over the
    // stretch.
    alignas (16) std::array<float, 4> lastLeft {}, lastRight {}, thresholds { { 1.0f, 1.0f, 1.0f, 1.0f } };

    for (size_t k = 0; k < N; ++k)
    {
        lastLeft[k] = branches[k]->lastFeedback[0];
        lastRight[k] = branches[k]->lastFeedback[1];
        thresholds[k] = branches[k]->compressor.getThresholdGain();
    }

    auto feedbackLeft = _mm_load_ps (lastLeft.data());
    auto feedbackRight = _mm_load_ps (lastRight.data());
    const auto thresholdGains = _mm_load_ps (thresholds.data());
    const auto one = _mm_set1_ps (1.0f);

    for (int i = 0; i < numSamples; ++i)
    {
        // Only the shifters see fL and fR in memory; everything else is
        // gathered from values in registers: a four-wide load of what was just
        // stored one float at a time would wait for the stores to retire, on
        // the loop's own chain.
        alignas (16) std::array<float, 4> fL {}, fR {}, outL {}, outR {};
        std::array<float, 4> w {}, c {}, sL {}, sR {};

        // Each ramp advances once per sample, feedbackAmount before the shifter and shiftMix after
        // it, as in processLoopSamples.
        for (size_t k = 0; k < N; ++k)
            w[k] = juce::jlimit (0.0f, 1.0f, branches[k]->feedbackAmount.getNextValue());

        // Normalised so that the sum never exceeds the larger of the two.
        const auto weights = _mm_setr_ps (w[0], w[1], w[2], w[3]);
        // Example: w = 1, feedback 0.5 and input 0.3 give (0.5 + 0.3) / 2 = 0.4; w = 0 passes the
        // input unchanged.
        const auto norm = _mm_add_ps (one, weights);
        // The input sample is broadcast, because every branch takes the same input.
        const auto xL = _mm_div_ps (_mm_add_ps (_mm_mul_ps (weights, feedbackLeft), _mm_set1_ps (inputLeft[i])), norm);
        const auto xR = _mm_div_ps (_mm_add_ps (_mm_mul_ps (weights, feedbackRight), _mm_set1_ps (inputRight[i])), norm);
        _mm_store_ps (fL.data(), xL);
        _mm_store_ps (fR.data(), xR);

        // The shifters are virtual and scalar, so they run one branch at a time on the stored
        // lanes.
        for (size_t k = 0; k < N; ++k)
            branches[k]->processSample (fL[k], fR[k]);

        for (size_t k = 0; k < N; ++k)
        {
            c[k] = branches[k]->shiftMix.getNextValue();
            sL[k] = fL[k];
            sR[k] = fR[k];
        }

        const auto mixes = _mm_setr_ps (c[0], c[1], c[2], c[3]);
        const auto dry = _mm_sub_ps (one, mixes);
        // The unshifted mix is weighted 1 - c and the shifted copy c. At c = 0.33, with mix 1 and
        // shifted 0, the lane gives 0.67.
        _mm_store_ps (outL.data(), _mm_add_ps (_mm_mul_ps (dry, xL), _mm_mul_ps (mixes, _mm_setr_ps (sL[0], sL[1], sL[2], sL[3]))));
        _mm_store_ps (outR.data(), _mm_add_ps (_mm_mul_ps (dry, xR), _mm_mul_ps (mixes, _mm_setr_ps (sR[0], sR[1], sR[2], sR[3]))));

        for (size_t k = 0; k < N; ++k)
        {
            // The output is taken before the compressor changes sL and sR in place; only the
            // feedback copy is compressed.
            outputLeft[k][i] = outL[k];
            outputRight[k][i] = outR[k];
            branches[k]->compressor.process (sL[k], sR[k]);
        }

        // Divides by each lane's threshold gain as the scalar path does; the unused lanes compute
        // 0 / 1.
        const auto shiftedL = _mm_div_ps (saturateLanes (_mm_setr_ps (sL[0], sL[1], sL[2], sL[3])), thresholdGains);
        const auto shiftedR = _mm_div_ps (saturateLanes (_mm_setr_ps (sR[0], sR[1], sR[2], sR[3])), thresholdGains);

        // Branch k's sides side by side, (Lk Rk) in the low half of sides[k];
        // the lanes of missing branches stay zero.
        const auto low = _mm_unpacklo_ps (shiftedL, shiftedR);
        const auto high = _mm_unpackhi_ps (shiftedL, shiftedR);
        const __m128 sides[4] { low, _mm_movehl_ps (low, low), high, _mm_movehl_ps (high, high) };
        __m128 filtered[4] { _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps() };

        for (size_t k = 0; k < N; ++k)
            filtered[k] = _mm_cvtpd_ps (lowPasses[k].process (highPasses[k].process (_mm_cvtps_pd (sides[k]))));

        // Back to a lane per branch: (L0 L1 L2 L3) and (R0 R1 R2 R3).
        const auto pairsLow = _mm_movelh_ps (filtered[0], filtered[1]);
        const auto pairsHigh = _mm_movelh_ps (filtered[2], filtered[3]);
        // With pairsLow = (L0 R0 L1 R1) and pairsHigh = (L2 R2 L3 R3), lanes 0 and 2 of each give
        // (L0 L1 L2 L3); lanes 1 and 3 give the right sides.
        feedbackLeft = _mm_shuffle_ps (pairsLow, pairsHigh, _MM_SHUFFLE (2, 0, 2, 0));
        feedbackRight = _mm_shuffle_ps (pairsLow, pairsHigh, _MM_SHUFFLE (3, 1, 3, 1));
    }

    for (size_t k = 0; k < N; ++k)
    {
        // Writes the filter state back so that the branches' own filters continue where the
        // stretch ended.
        highPasses[k].storeState (branches[k]->highPass[0], branches[k]->highPass[1]);
        lowPasses[k].storeState (branches[k]->lowPass[0], branches[k]->lowPass[1]);
    }

    // The last feedback pair goes back to each branch's lastFeedback, so the next stretch or
    // scalar call resumes from it.
    _mm_store_ps (lastLeft.data(), feedbackLeft);
    _mm_store_ps (lastRight.data(), feedbackRight);

    for (size_t k = 0; k < N; ++k)
    {
        branches[k]->lastFeedback[0] = lastLeft[k];
        branches[k]->lastFeedback[1] = lastRight[k];
    }
   #else
    for (int i = 0; i < numSamples; ++i)
    {
        // Without SSE2, each sample fills every slot with the shared input and runs
        // processLoopSamples on all branches.
        std::array<float, N> l {}, r {};
        l.fill (inputLeft[i]);
        r.fill (inputRight[i]);
        processLoopSamples (branches, l, r);

        for (size_t k = 0; k < N; ++k)
        {
            outputLeft[k][i] = l[k];
            outputRight[k][i] = r[k];
        }
    }
   #endif
}

// The template body lives in this file, so this line emits the three-branch version for other
// files to call.
template void OneBranchProcessor::processLoops<3> (const std::array<OneBranchProcessor*, 3>&, const float*, const float*,
                                                   const std::array<float*, 3>&, const std::array<float*, 3>&, int) noexcept;
