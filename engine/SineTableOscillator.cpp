#include "engine/SineTableOscillator.h"

#include <cmath>

SineTableOscillator::SineTableOscillator (float initialPhase)
    : table (std::make_unique<float[]> (static_cast<size_t> (tableSize) + 1)),
      startPhase (static_cast<double> (initialPhase))
{
    // The step is taken in single precision on purpose: the table is part of
    // the sound and must come out the same on every build.
    const float step = 6.2831855f / static_cast<float> (tableSize);

    for (int i = 0; i < tableSize; ++i)
        table[static_cast<size_t> (i)] = std::sin (static_cast<float> (i) * step);

    // Guard entry: interpolation from the last entry runs towards entry 0.
    table[static_cast<size_t> (tableSize)] = table[0];

    const float fraction = initialPhase - std::floor (initialPhase);
    position = wrapPosition (static_cast<double> (fraction * static_cast<float> (tableSize)));
}

void SineTableOscillator::setSampleRate (double newSampleRate) noexcept
{
    if (newSampleRate == sampleRate || ! std::isfinite (newSampleRate))
        return;

    sampleRate = newSampleRate;
    updateIncrement();
}

void SineTableOscillator::setFrequency (double newFrequencyHz) noexcept
{
    if (newFrequencyHz == frequency || ! std::isfinite (newFrequencyHz))
        return;

    frequency = newFrequencyHz;
    updateIncrement();
}

void SineTableOscillator::setPhase (float phaseInCycles) noexcept
{
    if (! std::isfinite (phaseInCycles))
        return;

    position = wrapPosition (static_cast<double> (static_cast<float> (tableSize) * phaseInCycles));
}

void SineTableOscillator::updateIncrement() noexcept
{
    if (sampleRate > 0.0)
        increment = static_cast<double> (tableSize) * frequency / sampleRate;
}

double SineTableOscillator::wrapPosition (double p) noexcept
{
    constexpr auto size = static_cast<double> (tableSize);

    // Dividing by a power of two is exact, so for |p| below 2 * size this is
    // the same single subtraction or addition as stepping round by hand.
    p -= size * std::floor (p / size);

    return (p >= 0.0 && p < size) ? p : 0.0;
}
