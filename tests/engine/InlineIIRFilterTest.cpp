#include "engine/InlineIIRFilter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
/** Noise, uniform within +-level, repeatable by seed. */
std::vector<float> noise (size_t length, juce::int64 seed, double level)
{
    juce::Random random (seed);
    std::vector<float> x (length);

    for (auto& v : x)
        v = (float) (level * (2.0 * random.nextDouble() - 1.0));

    return x;
}

/** The filter's error against the same coefficients run in double
    precision without snapping, in dB against that reference's output,
    over everything after the first second (the filter has settled by then). */
double errorDb (double sampleRate, double cutoffHz, const std::vector<float>& input)
{
    const auto coefficients = juce::IIRCoefficients::makeHighPass (sampleRate, cutoffHz);
    InlineIIRFilter filter;
    filter.setCoefficients (coefficients);
    filter.setSnapLimit (InlineIIRFilter::highPassSnapLimitFor (sampleRate));

    std::array<double, 5> c {};

    for (size_t i = 0; i < c.size(); ++i)
        c[i] = (double) coefficients.coefficients[i];

    double v1 = 0.0, v2 = 0.0, signal = 0.0, error = 0.0;
    const auto settled = (size_t) sampleRate;

    for (size_t n = 0; n < input.size(); ++n)
    {
        const auto x = (double) input[n];
        const auto reference = c[0] * x + v1;
        v1 = c[1] * x - c[3] * reference + v2;
        v2 = c[2] * x - c[4] * reference;

        const auto out = (double) filter.processSingleSampleRaw (input[n]);

        if (n >= settled)
        {
            signal += reference * reference;
            error += (out - reference) * (out - reference);
        }
    }

    return 10.0 * std::log10 (error / signal);
}
} // namespace

// At 48 kHz and below a high-pass keeps JUCE's snapping: the filter gives
// what juce::IIRFilter gives, bit for bit, quiet passages (where snapping
// happens) included.
TEST (InlineIIRFilter, HighPassMatchesJuceBitForBitUpToFortyEightKilohertz)
{
    for (const auto sampleRate : { 22050.0, 44100.0, 48000.0 })
    {
        SCOPED_TRACE (testing::Message() << sampleRate << " Hz");

        const auto coefficients = juce::IIRCoefficients::makeHighPass (sampleRate, 10.0);
        InlineIIRFilter filter;
        filter.setCoefficients (coefficients);
        filter.setSnapLimit (InlineIIRFilter::highPassSnapLimitFor (sampleRate));
        juce::IIRFilter juces;
        juces.setCoefficients (coefficients);

        auto input = noise ((size_t) sampleRate, 3, 0.5);
        const auto quiet = noise ((size_t) sampleRate, 4, 1.0e-7);
        input.insert (input.end(), quiet.begin(), quiet.end());
        input.resize (input.size() + (size_t) sampleRate, 0.0f);

        for (size_t n = 0; n < input.size(); ++n)
            ASSERT_EQ (filter.processSingleSampleRaw (input[n]), juces.processSingleSampleRaw (input[n])) << "n " << n;
    }
}

// Snapping an output to zero is an error the recursion amplifies at a few
// hertz, by a gain that grows with the square of the rate; in a signal
// around -120 dBFS, where a reverb tail passes on its way out, that error
// outgrows the signal. It must not grow with the rate: at every rate it
// stays within 1 dB of its level at 48 kHz, for the lowest low cut and for
// the feedback branches' band limit. Measured against the same filter
// computed in double precision without snapping.
TEST (InlineIIRFilter, HighPassSnappingErrorDoesNotGrowWithTheSampleRate)
{
    constexpr double level = 1.0e-6;
    constexpr double seconds = 4.0;

    for (const auto cutoffHz : { 10.0, 100.0 })
    {
        const auto at48kHz = errorDb (48000.0, cutoffHz, noise ((size_t) (48000.0 * seconds), 5, level));

        for (const auto sampleRate : { 44100.0, 96000.0, 192000.0 })
        {
            const auto error = errorDb (sampleRate, cutoffHz, noise ((size_t) (sampleRate * seconds), 5, level));
            EXPECT_LE (error, at48kHz + 1.0) << cutoffHz << " Hz high-pass at " << sampleRate << " Hz: error " << error
                                             << " dB against the signal, " << at48kHz << " dB at 48 kHz";
        }
    }
}

TEST (InlineIIRFilter, HighPassSnapLimitIsJucesUpToFortyEightKilohertzAndFallsWithTheSquareOfTheRateAbove)
{
    struct Case { double sampleRate; float limit; };

    for (const auto c : { Case { 22050.0, 1.0e-8f }, Case { 48000.0, 1.0e-8f }, Case { 96000.0, 2.5e-9f },
                          Case { 192000.0, 6.25e-10f }, Case { 0.0, 1.0e-8f }, Case { std::nan (""), 1.0e-8f } })
    {
        EXPECT_FLOAT_EQ (InlineIIRFilter::highPassSnapLimitFor (c.sampleRate), c.limit) << c.sampleRate << " Hz";
    }
}
