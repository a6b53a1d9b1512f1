/*
 * Checks that InlineIIRFilter reproduces juce::IIRFilter exactly for a 10 Hz high-pass at three
 * sample rates, over loud noise, very quiet noise and a silent tail.
 */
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

    // nextDouble lies in [0, 1), so every value lies in [-level, level).
    for (auto& v : x)
        v = (float) (level * (2.0 * random.nextDouble() - 1.0));

    return x;
}
} // namespace

// The filter gives what juce::IIRFilter gives, bit for bit, quiet passages
// (where snapping happens) included.
TEST (InlineIIRFilter, MatchesJuceBitForBit)
{
    for (const auto sampleRate : { 22050.0, 44100.0, 48000.0 })
    {
        SCOPED_TRACE (testing::Message() << sampleRate << " Hz");

        const auto coefficients = juce::IIRCoefficients::makeHighPass (sampleRate, 10.0);
        InlineIIRFilter filter;
        filter.setCoefficients (coefficients);
        juce::IIRFilter juces;
        juces.setCoefficients (coefficients);

        // One second each of noise at ±0.5, noise at ±1e-7 and zeros, so the filter's decay into
        // silence is compared as well.
        auto input = noise ((size_t) sampleRate, 3, 0.5);
        const auto quiet = noise ((size_t) sampleRate, 4, 1.0e-7);
        input.insert (input.end(), quiet.begin(), quiet.end());
        input.resize (input.size() + (size_t) sampleRate, 0.0f);

        for (size_t n = 0; n < input.size(); ++n)
            ASSERT_EQ (filter.processSingleSampleRaw (input[n]), juces.processSingleSampleRaw (input[n])) << "n " << n;
    }
}
