#pragma once

#include "engine/Sse2.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** A biquad that computes exactly what juce::IIRFilter computes, sample for
    sample, but inline and without a lock.

    juce::IIRFilter::processSingleSampleRaw is compiled out of line, so every
    call stalls the long serial chains of the reverb and no two filters can
    overlap. Here the recurrence sits in the header, so independent filters
    (the two sides) interleave; the arithmetic and its order are
    JUCE's: out = c0 x + v1, snapped to 0 within 1e-8 on Intel as JUCE
    does, then v1 = c1 x - c3 out + v2 and v2 = c2 x - c4 out.

    For filters outside the reverb's loops only (the delay network's shelf):
    inside them, see DoubleIIRFilter.

    Coefficients come from juce::IIRCoefficients. Audio thread only; nothing
    allocates or locks.
*/
class InlineIIRFilter
{
public:
    /** A filter with null coefficients: it outputs silence until set. */
    InlineIIRFilter() noexcept = default;

    /** Takes the five normalised coefficients; the state is kept. */
    void setCoefficients (const juce::IIRCoefficients& newCoefficients) noexcept
    {
        for (size_t i = 0; i < coefficients.size(); ++i)
            coefficients[i] = newCoefficients.coefficients[i];
    }

    /** Clears the two state values; afterwards silence in gives silence out. */
    void reset() noexcept { v1 = v2 = 0.0f; }

    /** One sample through the filter. */
    float processSingleSampleRaw (float in) noexcept
    {
        auto out = coefficients[0] * in + v1;

        snapToZero (out);

        v1 = coefficients[1] * in - coefficients[3] * out + v2;
        v2 = coefficients[2] * in - coefficients[4] * out;

        return out;
    }

private:
    // JUCE_SNAP_TO_ZERO's test, without its branches: they follow the
    // signal's sign, which audio makes a coin toss, and every wrong guess
    // stalls the filter's chain.
    static void snapToZero (float& x) noexcept
    {
        constexpr float limit = 1.0e-8f;

       #if SAVU_SSE2
        const auto v = _mm_set_ss (x);
        const auto keep = _mm_or_ps (_mm_cmplt_ss (v, _mm_set_ss (-limit)), _mm_cmpgt_ss (v, _mm_set_ss (limit)));
        x = _mm_cvtss_f32 (_mm_and_ps (v, keep));
       #elif JUCE_INTEL
        if (! (x < -limit || x > limit))
            x = 0.0f;
       #else
        juce::ignoreUnused (x, limit); // JUCE_SNAP_TO_ZERO snaps nothing here either
       #endif
    }

    std::array<float, 5> coefficients {};
    float v1 = 0.0f, v2 = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineIIRFilter)
};
