/*
 * Feeds one impulse through the callback block by block, folding each output sample into its
 * second's peak and a finiteness flag; getPeakDecibels then reads a range of those peaks.
 */
#include "tests/host/ImpulseTail.h"

#include <cmath>

namespace savu::test
{

ImpulseTail::ImpulseTail (double sampleRate, int blockSize, int seconds, const ProcessBlock& process)
    : peaks ((size_t) juce::jmax (0, seconds), 0.0)
{
    const auto total = (juce::int64) std::round (seconds * sampleRate);
    juce::AudioBuffer<float> block (2, blockSize);

    for (juce::int64 start = 0; start < total; start += blockSize)
    {
        const auto n = (int) juce::jmin ((juce::int64) blockSize, total - start);
        block.setSize (2, n, false, false, true);
        block.clear();

        if (start == 0)
        {
            block.setSample (0, 0, 1.0f);
            block.setSample (1, 0, 0.5f);
        }

        process (block);

        for (int channel = 0; channel < 2; ++channel)
        {
            for (int i = 0; i < n; ++i)
            {
                const auto x = (double) block.getSample (channel, i);
                finite = finite && std::isfinite (x);

                // The clamp keeps a sample rounded past the last whole second in the last slot;
                // with zero seconds total is 0, so this never runs on an empty vector.
                auto& peak = peaks[juce::jmin (peaks.size() - 1, (size_t) ((double) (start + i) / sampleRate))];
                peak = juce::jmax (peak, std::abs (x));
            }
        }
    }
}

double ImpulseTail::getPeakDecibels (int from, int to) const noexcept
{
    double peak = 0.0;

    for (auto second = juce::jmax (0, from); second < juce::jmin ((int) peaks.size(), to); ++second)
        peak = juce::jmax (peak, peaks[(size_t) second]);

    // -400 stands for exact silence or an empty range, as log10 of 0 is minus infinity.
    return peak > 0.0 ? 20.0 * std::log10 (peak) : -400.0;
}

} // namespace savu::test
