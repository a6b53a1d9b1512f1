#pragma once

#include "engine/DoubleIIRFilter.h"
#include "engine/Sse2.h"

#if SAVU_SSE2
/** Two DoubleIIRFilters run as one, a lane each of an SSE2 register: lane k
    computes exactly what filter k's processSample would.

    The constructor takes the filters' coefficients and state; storeState
    hands the state back. In between the state lives in registers, where a
    loop over the filters themselves would store it after every sample (any
    double written through a pointer might be it).

    Audio thread only; nothing allocates. Built where SSE2 is available
    (SAVU_SSE2).
*/
class SideBySideIIRFilters
{
public:
    /** Unset: assign before use. Lets owners keep several in an array. */
    SideBySideIIRFilters() noexcept = default;

    SideBySideIIRFilters (const DoubleIIRFilter& first, const DoubleIIRFilter& second) noexcept
    {
        const auto& a = first.getCoefficients();
        const auto& b = second.getCoefficients();

        for (size_t j = 0; j < a.size(); ++j)
            c[j] = _mm_setr_pd (a[j], b[j]);

        const auto stateA = first.getState();
        const auto stateB = second.getState();
        v1 = _mm_setr_pd (stateA[0], stateB[0]);
        v2 = _mm_setr_pd (stateA[1], stateB[1]);
    }

    /** Gives each filter its lane's state. */
    void storeState (DoubleIIRFilter& first, DoubleIIRFilter& second) const noexcept
    {
        first.setState (_mm_cvtsd_f64 (v1), _mm_cvtsd_f64 (v2));
        second.setState (_mm_cvtsd_f64 (_mm_unpackhi_pd (v1, v1)), _mm_cvtsd_f64 (_mm_unpackhi_pd (v2, v2)));
    }

    /** One sample through each lane's filter. */
    __m128d process (__m128d in) noexcept
    {
        const auto out = _mm_add_pd (_mm_mul_pd (c[0], in), v1);
        v1 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (c[1], in), _mm_mul_pd (c[3], out)), v2);
        v2 = _mm_sub_pd (_mm_mul_pd (c[2], in), _mm_mul_pd (c[4], out));
        return out;
    }

private:
    __m128d c[5];
    __m128d v1, v2;
};
#endif
