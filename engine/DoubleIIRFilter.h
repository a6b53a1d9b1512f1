#pragma once

#include "engine/DoubleIIRCoefficients.h"

#include <array>

/** A biquad in transposed direct form II whose coefficients and state are
    doubles, for the filters inside and after the reverb's loops.

    In float, a low cut of a few hertz at high rates has its poles rounded
    onto or outside the unit circle, and its state's rounding errors come
    back amplified near 0 Hz by 1 / (1 + a1 + a2), which grows with the
    square of the rate. In double both stay many orders of magnitude below
    anything audible at every rate up to 768 kHz. Nothing is snapped to
    zero: a snapped output is an error the recursion feeds back, and inside
    a loop it held a floor of a few hertz that never died away. Quiet tails
    stay cheap through the processor's flush-to-zero mode instead.

    The recurrence sits in the header so that independent filters (two
    sides, three branches) interleave. Audio thread only; nothing allocates
    or locks.
*/
class DoubleIIRFilter
{
public:
    /** A filter with null coefficients: it outputs silence until set. */
    DoubleIIRFilter() noexcept = default;

    /** Takes the coefficients; the state is kept. */
    void setCoefficients (const DoubleIIRCoefficients& newCoefficients) noexcept
    {
        coefficients = newCoefficients.coefficients;
    }

    /** Clears the two state values; afterwards silence in gives silence out. */
    void reset() noexcept { v1 = v2 = 0.0; }

    /** One sample through the filter. */
    double processSample (double in) noexcept
    {
        const auto out = coefficients[0] * in + v1;
        v1 = coefficients[1] * in - coefficients[3] * out + v2;
        v2 = coefficients[2] * in - coefficients[4] * out;
        return out;
    }

    /** The coefficients in force: b0, b1, b2, a1, a2. */
    const std::array<double, 5>& getCoefficients() const noexcept { return coefficients; }

    /** The two state values; with setState they let an owner run several
        filters side by side over a stretch and hand the state back. */
    std::array<double, 2> getState() const noexcept { return { { v1, v2 } }; }

    /** Restores the two state values that getState returned, advanced by the
        same steps processSample would have taken. */
    void setState (double newV1, double newV2) noexcept
    {
        v1 = newV1;
        v2 = newV2;
    }

private:
    std::array<double, 5> coefficients {};
    double v1 = 0.0, v2 = 0.0;
};
