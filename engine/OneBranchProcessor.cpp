#include "engine/OneBranchProcessor.h"

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <emmintrin.h>
 #define SAVU_BRANCH_LOOPS_SSE2 1
#else
 #define SAVU_BRANCH_LOOPS_SSE2 0
#endif

namespace
{
constexpr double settingRampSeconds = 0.05;

// The filters' quality factor as the float it was designed with.
constexpr double bandLimitQ = (double) 0.707f;
} // namespace

OneBranchProcessor::OneBranchProcessor()
{
    toneStage.recirculation.setTargetValue (0.0f);

    compressor.setThreshold (-6.0f);
    compressor.setRatio (2.0f);
    compressor.setAttack (10.0f);
    compressor.setRelease (100.0f);
}

OneBranchProcessor::~OneBranchProcessor() = default;

double OneBranchProcessor::lowPassCutoffFor (double sampleRate) noexcept
{
    return juce::jmin (lowPassHz, ToneStage::maximumCutoffRatio * sampleRate);
}

void OneBranchProcessor::prepare (double sampleRate, int /*blockSize*/)
{
    jassert (sampleRate > 0.0);

    if (! (sampleRate > 0.0))
        return;

    feedbackAmount.reset (sampleRate, settingRampSeconds);
    shiftMix.reset (sampleRate, settingRampSeconds);

    compressor.setSampleRate ((float) sampleRate);
    compressor.reset();

    const auto low = juce::IIRCoefficients::makeLowPass (sampleRate, lowPassCutoffFor (sampleRate), bandLimitQ);
    const auto high = juce::IIRCoefficients::makeHighPass (sampleRate, highPassHz, bandLimitQ);

    for (auto& filter : lowPass)
        filter.setCoefficients (low);

    for (auto& filter : highPass)
        filter.setCoefficients (high);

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
    lastFeedback.fill (0.0f);
}

void OneBranchProcessor::setWidth (float width) noexcept
{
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
        std::array<float, 1> l { left[i] }, r { right[i] };
        processLoopSamples<1> ({ this }, l, r);
        left[i] = l[0];
        right[i] = r[0];
    }

    toneStage.process (left, right, numSamples);
}

void OneBranchProcessor::process (juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.getNumChannels() < 2)
        return;

    process (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples());
}

#if SAVU_BRANCH_LOOPS_SSE2
namespace
{
/** One biquad of each of four branches, lane k holding branch k's. */
struct SideBySideFilters
{
    __m128 c[5];
    __m128 v1, v2;

    // InlineIIRFilter::processSingleSampleRaw in every lane, snapping included.
    __m128 process (__m128 in) noexcept
    {
        auto out = _mm_add_ps (_mm_mul_ps (c[0], in), v1);
        const auto keep = _mm_or_ps (_mm_cmplt_ps (out, _mm_set1_ps (-1.0e-8f)), _mm_cmpgt_ps (out, _mm_set1_ps (1.0e-8f)));
        out = _mm_and_ps (out, keep);
        v1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (c[1], in), _mm_mul_ps (c[3], out)), v2);
        v2 = _mm_sub_ps (_mm_mul_ps (c[2], in), _mm_mul_ps (c[4], out));
        return out;
    }
};

// OneBranchProcessor::saturate in every lane.
inline __m128 saturateLanes (__m128 x) noexcept
{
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

   #if SAVU_BRANCH_LOOPS_SSE2
    // Unused lanes run on zeros (and a threshold of 1), which stays finite.
    auto gather = [&] (auto filterOf)
    {
        alignas (16) std::array<std::array<float, 4>, 5> c {};
        alignas (16) std::array<float, 4> v1 {}, v2 {};

        for (size_t k = 0; k < N; ++k)
        {
            const auto& filter = filterOf (*branches[k]);
            const auto& coefficients = filter.getCoefficients();

            for (size_t j = 0; j < c.size(); ++j)
                c[j][k] = coefficients[j];

            const auto state = filter.getState();
            v1[k] = state[0];
            v2[k] = state[1];
        }

        SideBySideFilters lanes;

        for (size_t j = 0; j < c.size(); ++j)
            lanes.c[j] = _mm_load_ps (c[j].data());

        lanes.v1 = _mm_load_ps (v1.data());
        lanes.v2 = _mm_load_ps (v2.data());
        return lanes;
    };

    auto scatter = [&] (const SideBySideFilters& lanes, auto filterOf)
    {
        alignas (16) std::array<float, 4> v1 {}, v2 {};
        _mm_store_ps (v1.data(), lanes.v1);
        _mm_store_ps (v2.data(), lanes.v2);

        for (size_t k = 0; k < N; ++k)
            filterOf (*branches[k]).setState (v1[k], v2[k]);
    };

    auto highPassLeft = gather ([] (OneBranchProcessor& b) -> InlineIIRFilter& { return b.highPass[0]; });
    auto highPassRight = gather ([] (OneBranchProcessor& b) -> InlineIIRFilter& { return b.highPass[1]; });
    auto lowPassLeft = gather ([] (OneBranchProcessor& b) -> InlineIIRFilter& { return b.lowPass[0]; });
    auto lowPassRight = gather ([] (OneBranchProcessor& b) -> InlineIIRFilter& { return b.lowPass[1]; });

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
        alignas (16) std::array<float, 4> w {}, c {}, fL {}, fR {}, outL {}, outR {};

        for (size_t k = 0; k < N; ++k)
            w[k] = juce::jlimit (0.0f, 1.0f, branches[k]->feedbackAmount.getNextValue());

        // Normalised so that the sum never exceeds the larger of the two.
        const auto weights = _mm_load_ps (w.data());
        const auto norm = _mm_add_ps (one, weights);
        const auto xL = _mm_div_ps (_mm_add_ps (_mm_mul_ps (weights, feedbackLeft), _mm_set1_ps (inputLeft[i])), norm);
        const auto xR = _mm_div_ps (_mm_add_ps (_mm_mul_ps (weights, feedbackRight), _mm_set1_ps (inputRight[i])), norm);
        _mm_store_ps (fL.data(), xL);
        _mm_store_ps (fR.data(), xR);

        for (size_t k = 0; k < N; ++k)
            branches[k]->processSample (fL[k], fR[k]);

        for (size_t k = 0; k < N; ++k)
            c[k] = branches[k]->shiftMix.getNextValue();

        const auto mixes = _mm_load_ps (c.data());
        const auto dry = _mm_sub_ps (one, mixes);
        _mm_store_ps (outL.data(), _mm_add_ps (_mm_mul_ps (dry, xL), _mm_mul_ps (mixes, _mm_load_ps (fL.data()))));
        _mm_store_ps (outR.data(), _mm_add_ps (_mm_mul_ps (dry, xR), _mm_mul_ps (mixes, _mm_load_ps (fR.data()))));

        for (size_t k = 0; k < N; ++k)
        {
            outputLeft[k][i] = outL[k];
            outputRight[k][i] = outR[k];
            branches[k]->compressor.process (fL[k], fR[k]);
        }

        const auto shiftedL = _mm_div_ps (saturateLanes (_mm_load_ps (fL.data())), thresholdGains);
        const auto shiftedR = _mm_div_ps (saturateLanes (_mm_load_ps (fR.data())), thresholdGains);
        feedbackLeft = lowPassLeft.process (highPassLeft.process (shiftedL));
        feedbackRight = lowPassRight.process (highPassRight.process (shiftedR));
    }

    scatter (highPassLeft, [] (OneBranchProcessor& b) -> InlineIIRFilter& { return b.highPass[0]; });
    scatter (highPassRight, [] (OneBranchProcessor& b) -> InlineIIRFilter& { return b.highPass[1]; });
    scatter (lowPassLeft, [] (OneBranchProcessor& b) -> InlineIIRFilter& { return b.lowPass[0]; });
    scatter (lowPassRight, [] (OneBranchProcessor& b) -> InlineIIRFilter& { return b.lowPass[1]; });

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

template void OneBranchProcessor::processLoops<3> (const std::array<OneBranchProcessor*, 3>&, const float*, const float*,
                                                   const std::array<float*, 3>&, const std::array<float*, 3>&, int) noexcept;
