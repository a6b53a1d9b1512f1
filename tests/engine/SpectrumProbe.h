#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

namespace savu::test
{

/** Magnitude spectrum of a Hann-windowed stretch of audio, for measuring
    where a tone ended up and how loud what is left around it is. */
class SpectrumProbe
{
public:
    /** Analyses 2^order samples of signal starting at offset. */
    SpectrumProbe (const std::vector<float>& signal, size_t offset, int order, double sampleRate)
        : size (size_t { 1 } << order), binHz (sampleRate / static_cast<double> (size_t { 1 } << order))
    {
        juce::dsp::FFT fft (order);
        std::vector<float> data (2 * size, 0.0f);

        double windowSum = 0.0;

        for (size_t n = 0; n < size; ++n)
        {
            const double window = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * static_cast<double> (n) / static_cast<double> (size));
            windowSum += window;
            data[n] = static_cast<float> (window * static_cast<double> (signal[offset + n]));
        }

        fft.performFrequencyOnlyForwardTransform (data.data());

        // Scaled so that a sine of amplitude A reads A at its peak bin.
        magnitudes.resize (size / 2 + 1);

        for (size_t k = 0; k < magnitudes.size(); ++k)
            magnitudes[k] = 2.0 * static_cast<double> (data[k]) / windowSum;
    }

    double getBinHz() const noexcept { return binHz; }

    /** Frequency of the strongest bin between loHz and hiHz, refined by a
        parabola through the log magnitudes of it and its neighbours. */
    double peakHz (double loHz, double hiHz) const
    {
        const auto k = strongestBin (loHz, hiHz);

        if (k == 0 || k + 1 >= magnitudes.size())
            return static_cast<double> (k) * binHz;

        const double a = std::log (magnitudes[k - 1] + 1e-30);
        const double b = std::log (magnitudes[k] + 1e-30);
        const double c = std::log (magnitudes[k + 1] + 1e-30);
        const double denominator = a - 2.0 * b + c;
        const double offset = denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0;

        return (static_cast<double> (k) + offset) * binHz;
    }

    /** Level in dB (re amplitude 1) of the strongest bin within ±halfWidthHz of hz. */
    double levelDb (double hz, double halfWidthHz) const
    {
        return juce::Decibels::gainToDecibels (magnitudes[strongestBin (hz - halfWidthHz, hz + halfWidthHz)], -300.0);
    }

    /** Amplitude of whatever lies between loHz and hiHz, from its energy
        (a lone sine of amplitude A reads A wherever it falls between bins). */
    double amplitude (double loHz, double hiHz) const
    {
        // A Hann-windowed sine spreads A² × 1.5 over its main lobe.
        return std::sqrt (bandEnergy (loHz, hiHz) / 1.5);
    }

    /** Sum of the squared bin magnitudes between loHz and hiHz. */
    double bandEnergy (double loHz, double hiHz) const
    {
        double sum = 0.0;

        for (auto k = binAt (loHz); k <= binAt (hiHz); ++k)
            sum += magnitudes[k] * magnitudes[k];

        return sum;
    }

private:
    size_t binAt (double hz) const
    {
        const auto k = static_cast<long> (std::lround (hz / binHz));
        return static_cast<size_t> (juce::jlimit (0L, static_cast<long> (magnitudes.size()) - 1, k));
    }

    size_t strongestBin (double loHz, double hiHz) const
    {
        auto best = binAt (loHz);

        for (auto k = binAt (loHz); k <= binAt (hiHz); ++k)
            if (magnitudes[k] > magnitudes[best])
                best = k;

        return best;
    }

    size_t size;
    double binHz;
    std::vector<double> magnitudes;
};

/** A sine of the given frequency (Hz), amplitude and length. */
inline std::vector<float> makeSine (double hz, double sampleRate, size_t numSamples, float amplitude = 0.5f)
{
    std::vector<float> signal (numSamples);

    for (size_t n = 0; n < numSamples; ++n)
        signal[n] = amplitude * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * hz * static_cast<double> (n) / sampleRate));

    return signal;
}

} // namespace savu::test
