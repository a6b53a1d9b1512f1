#pragma once

#include "engine/Sse2.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** A biquad that computes exactly what juce::IIRFilter computes, sample for
    sample, but inline and without a lock.

    juce::IIRFilter::processSingleSampleRaw is compiled out of line, so every
    call stalls the long serial chains of the reverb (a tone stage runs two
    filters per side after fourteen all-pass stages) and no two filters can
    overlap. Here the recurrence sits in the header, so independent filters
    (two sides, three branches) interleave; the arithmetic and its order are
    JUCE's: out = c0 x + v1, snapped to 0 within the snap limit on Intel as
    JUCE does (JUCE's limit is 1e-8; see setSnapLimit), then
    v1 = c1 x - c3 out + v2 and v2 = c2 x - c4 out.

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

    /** JUCE_SNAP_TO_ZERO's limit, the default: with it the filter computes
        exactly what juce::IIRFilter computes. */
    static constexpr float jucesSnapLimit = 1.0e-8f;

    /** The snap limit for a high-pass whose cut-off lies far below the
        sample rate: JUCE's up to 48 kHz, (48 kHz / rate)^2 times as much
        above.

        A snapped output is an error that the recursion feeds back through
        1 / (1 + c3 z^-1 + c4 z^-2), whose gain near 0 Hz, about
        1 / (4 tan^2 (pi f / rate)) for a cut-off f, grows with the square of
        the rate: 6 x 10^5 at 10 Hz and 48 kHz, 9 x 10^6 at 192 kHz. At one
        limit for every rate, the few-hertz error that snapping leaves behind
        a quiet signal grew with the rate, and in the reverb, where these
        filters sit in and after loops, it kept the tail from decaying at
        192 kHz. Scaled with that gain, the error stays no larger than at
        48 kHz, and every sample at 48 kHz and below stays as it was. */
    static float highPassSnapLimitFor (double sampleRate) noexcept
    {
        constexpr double referenceRate = 48000.0;

        if (! (sampleRate > referenceRate)) // also catches NaN
            return jucesSnapLimit;

        const auto ratio = referenceRate / sampleRate;
        return (float) (jucesSnapLimit * ratio * ratio);
    }

    /** Outputs within this distance of zero (inclusive) become 0 on Intel,
        where JUCE_SNAP_TO_ZERO snaps, which brings a filter fed silence to
        exact zeros instead of through denormals; 0 snaps only zeros and
        NaN. Takes effect from the next sample. */
    void setSnapLimit (float newLimit) noexcept { snapLimit = newLimit; }

    /** The snap limit in force. */
    float getSnapLimit() const noexcept { return snapLimit; }

    /** Clears the two state values; afterwards silence in gives silence out. */
    void reset() noexcept { v1 = v2 = 0.0f; }

    /** One sample through the filter. */
    float processSingleSampleRaw (float in) noexcept
    {
        auto out = coefficients[0] * in + v1;

        snapToZero (out, snapLimit);

        v1 = coefficients[1] * in - coefficients[3] * out + v2;
        v2 = coefficients[2] * in - coefficients[4] * out;

        return out;
    }

    /** The five coefficients in force: c0 to c4 as above. */
    const std::array<float, 5>& getCoefficients() const noexcept { return coefficients; }

    /** The two state values, v1 and v2; with setState they let an owner run
        several filters side by side over a stretch and hand the state back. */
    std::array<float, 2> getState() const noexcept { return { { v1, v2 } }; }

    /** Restores the two state values that getState returned, advanced by the
        same steps processSingleSampleRaw would have taken. */
    void setState (float newV1, float newV2) noexcept
    {
        v1 = newV1;
        v2 = newV2;
    }

private:
    // JUCE_SNAP_TO_ZERO's test, without its branches: they follow the
    // signal's sign, which audio makes a coin toss, and every wrong guess
    // stalls the filter's chain.
    static void snapToZero (float& x, float limit) noexcept
    {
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
    float snapLimit = jucesSnapLimit;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineIIRFilter)
};
