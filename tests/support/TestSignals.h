#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

namespace savu::test
{

struct Stereo
{
    std::vector<float> left, right;
};

/** White noise, uniform in [-level, level), repeatable by seed. */
inline std::vector<float> noise (size_t numSamples, juce::int64 seed, float level = 1.0f)
{
    juce::Random random (seed);
    std::vector<float> signal (numSamples);

    for (auto& sample : signal)
        sample = level * (2.0f * random.nextFloat() - 1.0f);

    return signal;
}

/** Stereo white noise; the two sides draw in turn from one generator. */
inline Stereo stereoNoise (size_t numSamples, juce::int64 seed, float level = 1.0f)
{
    juce::Random random (seed);
    Stereo x { std::vector<float> (numSamples), std::vector<float> (numSamples) };

    for (size_t n = 0; n < numSamples; ++n)
    {
        x.left[n] = level * (2.0f * random.nextFloat() - 1.0f);
        x.right[n] = level * (2.0f * random.nextFloat() - 1.0f);
    }

    return x;
}

/** Large values of alternating sign, as a host's stale scratch memory
    might hold: a channel that should never be read. */
inline float staleSample (int index)
{
    return index % 2 == 0 ? 1.0e30f : -1.0e30f;
}

inline Stereo silence (size_t numSamples)
{
    return { std::vector<float> (numSamples), std::vector<float> (numSamples) };
}

/** Both channels through the processor's processSample (left, right), one
    sample after another. */
template <typename Processor>
Stereo processStereo (Processor& processor, Stereo signal)
{
    for (size_t n = 0; n < signal.left.size(); ++n)
        processor.processSample (signal.left[n], signal.right[n]);

    return signal;
}

template <typename Processor>
Stereo processStereo (Processor& processor, const std::vector<float>& left, const std::vector<float>& right)
{
    return processStereo (processor, Stereo { left, right });
}

/** The sum of squares from sample 'from' to the end. */
inline double energy (const std::vector<float>& x, size_t from = 0)
{
    double sum = 0.0;

    for (size_t n = from; n < x.size(); ++n)
        sum += (double) x[n] * (double) x[n];

    return sum;
}

/** The largest difference between neighbouring samples in [from, to):
    a click stands out as a jump far above the signal's own. */
inline float largestJump (const std::vector<float>& x, size_t from, size_t to)
{
    float largest = 0.0f;

    for (auto n = juce::jmax ((size_t) 1, from); n < juce::jmin (to, x.size()); ++n)
        largest = juce::jmax (largest, std::abs (x[n] - x[n - 1]));

    return largest;
}

/** The root mean square of samples [from, to). */
inline double rms (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;

    for (auto n = from; n < to; ++n)
        sum += (double) x[n] * (double) x[n];

    return std::sqrt (sum / (double) (to - from));
}

} // namespace savu::test
