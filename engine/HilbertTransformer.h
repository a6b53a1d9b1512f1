#pragma once

#include "engine/Sse2.h"

#include <juce_core/juce_core.h>

#include <array>

/** A 12th-order IIR Hilbert pair: two cascades of six first-order all-pass
    stages whose outputs stay 90 degrees apart (b ahead of a, within ±1
    degree from 20 Hz to about 12.2 kHz at 44.1 kHz) with equal, unchanged
    magnitude.

    The pole constants are fixed in hertz, so the usable band follows the
    sample rate up. Runs in double precision: the lowest poles sit within
    1e-3 of the unit circle.

    Audio thread only.
*/
class HilbertTransformer
{
public:
    /** The two outputs for one input sample. */
    struct Output
    {
        double a = 0.0;  ///< cascade A
        double b = 0.0;  ///< cascade B, 90 degrees ahead of a
    };

    static constexpr int numStages = 6;

    /** Clears the states and, when the rate (Hz) differs from the stored
        one, recomputes the twelve coefficients. A rate of 0 or below only
        clears. */
    void setSampleRate (float newSampleRate) noexcept;

    /** Clears both cascades' states. */
    void reset() noexcept;

    /** Runs both cascades on the same input sample. */
    Output process (double x) noexcept
    {
       #if SAVU_SSE2
        // Cascade A in lane 0, B in lane 1: the same steps, one register.
        auto y = _mm_set1_pd (x);

        for (size_t i = 0; i < static_cast<size_t> (numStages); ++i)
        {
            const auto c = _mm_load_pd (coefficients[i].data());
            const auto state = _mm_load_pd (states[i].data());
            const auto w = _mm_sub_pd (y, _mm_mul_pd (c, state));
            y = _mm_add_pd (_mm_mul_pd (c, w), state);
            _mm_store_pd (states[i].data(), w);
        }

        return { _mm_cvtsd_f64 (y), _mm_cvtsd_f64 (_mm_unpackhi_pd (y, y)) };
       #else
        auto a = x, b = x;

        for (size_t i = 0; i < static_cast<size_t> (numStages); ++i)
        {
            a = runStage (coefficients[i][0], states[i][0], a);
            b = runStage (coefficients[i][1], states[i][1], b);
        }

        return { a, b };
       #endif
    }

    /** Coefficient of stage (0..5) of cascade A or B. */
    double getCoefficient (bool cascadeB, int stage) const noexcept;

private:
    // Stage i's values for cascade A, then B: the two cascades run side by
    // side, so each stage's pair sits together.
    using Stages = std::array<std::array<double, 2>, numStages>;

    static double runStage (double coefficient, double& state, double x) noexcept
    {
        // H(z) = (c + z^-1) / (1 + c z^-1), transposed into one state.
        const double w = x - coefficient * state;
        x = coefficient * w + state;
        state = w;
        return x;
    }

    float sampleRate = 0.0f;
    alignas (16) Stages coefficients {};
    alignas (16) Stages states {};
};
