/*
 * Turns the fixed pole constants and the sample rate into the twelve all-pass coefficients used by
 * process, clears the cascades' states, and reads coefficients back with the stage index clamped.
 */
#include "engine/HilbertTransformer.h"

namespace
{
// Pole constants of the two cascades, in stage order.
constexpr std::array<double, HilbertTransformer::numStages> polesA { { 0.3609, 2.7412, 11.1573, 44.7581, 179.6242, 798.4578 } };
constexpr std::array<double, HilbertTransformer::numStages> polesB { { 1.2524, 5.5671, 22.3423, 89.6271, 364.7914, 2770.1114 } };

constexpr double fifteenPi = 47.12388980384689;
} // namespace

void HilbertTransformer::setSampleRate (float newSampleRate) noexcept
{
    // Clearing comes first, so an unchanged or invalid rate still resets the states.
    reset();

    // The negated test also rejects NaN.
    if (newSampleRate == sampleRate || ! (newSampleRate > 0.0f))
        return;

    sampleRate = newSampleRate;
    const double r = static_cast<double> (sampleRate);

    for (size_t i = 0; i < static_cast<size_t> (numStages); ++i)
    {
        const double mA = (fifteenPi / r) * polesA[i];
        const double mB = (fifteenPi / r) * polesB[i];
        // Each coefficient is (m - 1) / (m + 1), inside (-1, 1) for positive m. At 44.1 kHz, stage
        // 0 of A gives m ≈ 0.000386 and a coefficient ≈ -0.99923.
        coefficients[i] = { { (mA - 1.0) / (mA + 1.0), (mB - 1.0) / (mB + 1.0) } };
    }
}

void HilbertTransformer::reset() noexcept
{
    for (auto& stage : states)
        stage.fill (0.0);
}

double HilbertTransformer::getCoefficient (bool cascadeB, int stage) const noexcept
{
    // An out-of-range stage is clamped to 0..5 rather than rejected.
    const auto index = static_cast<size_t> (juce::jlimit (0, numStages - 1, stage));
    return coefficients[index][cascadeB ? 1 : 0];
}
