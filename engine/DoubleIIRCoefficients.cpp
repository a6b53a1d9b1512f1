/*
 * Designs normalised low- and high-pass biquads by the bilinear transform with prewarping,
 * dividing every coefficient by a0 = 1 + n/q + n².
 */
#include "engine/DoubleIIRCoefficients.h"

#include <juce_core/juce_core.h>

#include <cmath>

DoubleIIRCoefficients DoubleIIRCoefficients::makeLowPass (double sampleRate, double frequency, double q) noexcept
{
    jassert (sampleRate > 0.0 && frequency > 0.0 && frequency < 0.5 * sampleRate && q > 0.0);

    // Example: at frequency = sampleRate/4 and q = 0.7071, n = 1 and c ≈ 0.293, giving b ≈ 0.293,
    // 0.586, 0.293, a1 = 0 and a2 ≈ 0.172.
    const auto n = 1.0 / std::tan (juce::MathConstants<double>::pi * frequency / sampleRate);
    const auto nSquared = n * n;
    const auto c = 1.0 / (1.0 + n / q + nSquared);

    return { { { c, 2.0 * c, c, 2.0 * c * (1.0 - nSquared), c * (1.0 - n / q + nSquared) } } };
}

DoubleIIRCoefficients DoubleIIRCoefficients::makeHighPass (double sampleRate, double frequency, double q) noexcept
{
    jassert (sampleRate > 0.0 && frequency > 0.0 && frequency < 0.5 * sampleRate && q > 0.0);

    const auto n = std::tan (juce::MathConstants<double>::pi * frequency / sampleRate);
    const auto nSquared = n * n;
    const auto c = 1.0 / (1.0 + n / q + nSquared);

    return { { { c, -2.0 * c, c, 2.0 * c * (nSquared - 1.0), c * (1.0 - n / q + nSquared) } } };
}
