#pragma once

#include <array>

/** The coefficients of a second-order section, normalised by a0, kept in
    double precision: b0, b1, b2, a1, a2.

    The designs are those of juce::IIRCoefficients (the bilinear transform,
    with the cut-off prewarped so that it lands where it is asked), which
    computes them in double but keeps them as floats. For the filters inside
    and after the reverb's loops, where a low cut sits a few hertz above
    0 Hz at rates up to 768 kHz, float is not enough: its rounding of
    1 + a1 + a2 (4 x 10^-9 for 10 Hz at 768 kHz) puts a pole on or outside
    the unit circle.
*/
struct DoubleIIRCoefficients
{
    /** b0, b1, b2, a1, a2. */
    std::array<double, 5> coefficients {};

    /** The quality factor of a second-order Butterworth filter, 1 / sqrt (2). */
    static constexpr double butterworthQ = 0.70710678118654752440;

    /** A low-pass with its -3 dB point (for the Butterworth Q) at frequency,
        which must lie between 0 and half the sample rate (both in Hz). */
    static DoubleIIRCoefficients makeLowPass (double sampleRate, double frequency, double q = butterworthQ) noexcept;

    /** A high-pass with its -3 dB point (for the Butterworth Q) at frequency,
        which must lie between 0 and half the sample rate (both in Hz). */
    static DoubleIIRCoefficients makeHighPass (double sampleRate, double frequency, double q = butterworthQ) noexcept;
};
