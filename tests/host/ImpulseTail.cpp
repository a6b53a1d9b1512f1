#include "tests/host/ImpulseTail.h"

#include <cmath>

namespace savu::test
{

ImpulseTail::ImpulseTail (double sampleRate, int blockSize, double seconds, double lateFromSeconds, const ProcessBlock& process)
{
    const auto total = (juce::int64) (seconds * sampleRate);
    const auto lateFrom = (juce::int64) (lateFromSeconds * sampleRate);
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

                if (start + i >= lateFrom)
                    latePeak = juce::jmax (latePeak, std::abs (x));
            }
        }
    }
}

double ImpulseTail::getLatePeakDecibels() const noexcept
{
    return latePeak > 0.0 ? 20.0 * std::log10 (latePeak) : -400.0;
}

} // namespace savu::test
