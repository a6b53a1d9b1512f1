#pragma once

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
        return { runCascade (coefficientsA, statesA, x), runCascade (coefficientsB, statesB, x) };
    }

    /** Coefficient of stage (0..5) of cascade A or B. */
    double getCoefficient (bool cascadeB, int stage) const noexcept;

private:
    using Stages = std::array<double, numStages>;

    static double runCascade (const Stages& coefficients, Stages& states, double x) noexcept
    {
        for (size_t i = 0; i < static_cast<size_t> (numStages); ++i)
        {
            // H(z) = (c + z^-1) / (1 + c z^-1), transposed into one state.
            const double w = x - coefficients[i] * states[i];
            x = coefficients[i] * w + states[i];
            states[i] = w;
        }

        return x;
    }

    float sampleRate = 0.0f;
    Stages coefficientsA {};
    Stages statesA {};
    Stages coefficientsB {};
    Stages statesB {};
};
