/*
 * Sets up a frequency-shifting channel. prepare passes the rate to the Hilbert pair and rebuilds
 * the oscillators and the two double-precision filters only when the rate changes. It always ends
 * in reset, which clears the filter states and restarts the oscillators a quarter period apart.
 */
#include "engine/FrequencyShifterChannel.h"

#include <cmath>

FrequencyShifterChannel::FrequencyShifterChannel() = default;

DoubleIIRCoefficients FrequencyShifterChannel::highPassCoefficients (double sampleRate) noexcept
{
    return DoubleIIRCoefficients::makeHighPass (sampleRate, highPassHz);
}

DoubleIIRCoefficients FrequencyShifterChannel::lowPassCoefficients (double sampleRate) noexcept
{
    // At 44.1 kHz the low-pass cuts at 21950 Hz. makeLowPass asserts a cut-off above 0, so rates
    // of 200 Hz or less fail it.
    return DoubleIIRCoefficients::makeLowPass (sampleRate, sampleRate * 0.5 - lowPassBelowNyquistHz);
}

void FrequencyShifterChannel::prepare (double newSampleRate, int /*blockSize*/)
{
    jassert (newSampleRate > 0.0);

    hilbert.setSampleRate (static_cast<float> (newSampleRate));

    if (static_cast<double> (sampleRate) != newSampleRate && newSampleRate > 0.0)
    {
        sampleRate = static_cast<float> (newSampleRate);

        for (auto* oscillator : { &sine, &cosine })
        {
            oscillator->setSampleRate (static_cast<double> (sampleRate));
            const double start = oscillator->getStartPhase();
            oscillator->setPhase (static_cast<float> (start - std::floor (start)));
            oscillator->setFrequency (static_cast<double> (frequency));
        }

        highPass.setCoefficients (highPassCoefficients (newSampleRate));
        lowPass.setCoefficients (lowPassCoefficients (newSampleRate));
    }

    reset();
}

void FrequencyShifterChannel::reset() noexcept
{
    hilbert.reset();
    highPass.reset();
    lowPass.reset();
    resetPhase();
}

void FrequencyShifterChannel::resetPhase() noexcept
{
    sine.setPhase (0.0f);
    cosine.setPhase (0.25f);
}

void FrequencyShifterChannel::setFrequency (float hz) noexcept
{
    // Example: 25000 becomes 20000 and NaN becomes 0. An unchanged value returns before the
    // oscillators are touched.
    const float limited = std::isfinite (hz) ? juce::jlimit (-20000.0f, 20000.0f, hz) : 0.0f;

    if (limited == frequency)
        return;

    frequency = limited;
    sine.setFrequency (static_cast<double> (frequency));
    cosine.setFrequency (static_cast<double> (frequency));
}
