#pragma once

#include "engine/InlineIIRFilter.h"
#include "engine/Sse2.h"

#include <array>

#if SAVU_SSE2
/** Up to four InlineIIRFilters run as one, four lanes wide: lane k computes
    exactly what filter k's processSingleSampleRaw would, snapping at the
    filter's own limit included.

    The constructor takes the filters' coefficients and state; storeState
    hands the state back. In between the state lives in registers, where a
    loop over the filters themselves would store it after every sample (any
    float written through a pointer might be it). Unused lanes hold a silent
    filter.

    Audio thread only; nothing allocates. Built where SSE2 is available
    (SAVU_SSE2).
*/
class SideBySideIIRFilters
{
public:
    template <size_t N>
    explicit SideBySideIIRFilters (const std::array<InlineIIRFilter*, N>& filters) noexcept
    {
        static_assert (N >= 1 && N <= 4, "four lanes at most");

        alignas (16) std::array<std::array<float, 4>, 5> lanes {};
        alignas (16) std::array<float, 4> first {}, second {}, limits {};

        for (size_t k = 0; k < N; ++k)
        {
            const auto& coefficients = filters[k]->getCoefficients();

            for (size_t j = 0; j < lanes.size(); ++j)
                lanes[j][k] = coefficients[j];

            const auto state = filters[k]->getState();
            first[k] = state[0];
            second[k] = state[1];
            limits[k] = filters[k]->getSnapLimit();
        }

        for (size_t j = 0; j < lanes.size(); ++j)
            c[j] = _mm_load_ps (lanes[j].data());

        v1 = _mm_load_ps (first.data());
        v2 = _mm_load_ps (second.data());
        snapAbove = _mm_load_ps (limits.data());
        snapBelow = _mm_sub_ps (_mm_setzero_ps(), snapAbove);
    }

    /** Gives each filter its lane's state. */
    template <size_t N>
    void storeState (const std::array<InlineIIRFilter*, N>& filters) const noexcept
    {
        alignas (16) std::array<float, 4> first {}, second {};
        _mm_store_ps (first.data(), v1);
        _mm_store_ps (second.data(), v2);

        for (size_t k = 0; k < N; ++k)
            filters[k]->setState (first[k], second[k]);
    }

    /** One sample through each lane's filter. */
    __m128 process (__m128 in) noexcept
    {
        auto out = _mm_add_ps (_mm_mul_ps (c[0], in), v1);
        // JUCE_SNAP_TO_ZERO at each lane's limit, without a branch: a NaN
        // fails both tests too.
        const auto keep = _mm_or_ps (_mm_cmplt_ps (out, snapBelow), _mm_cmpgt_ps (out, snapAbove));
        out = _mm_and_ps (out, keep);
        v1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (c[1], in), _mm_mul_ps (c[3], out)), v2);
        v2 = _mm_sub_ps (_mm_mul_ps (c[2], in), _mm_mul_ps (c[4], out));
        return out;
    }

private:
    __m128 c[5];
    __m128 v1, v2;
    __m128 snapAbove, snapBelow; // each lane's snap limit and its negative
};
#endif
