#include "engine/DelayTapReader.h"

#include <cmath>

void DelayTapReader::read (float* out, const float* delays, int channelOffset) const noexcept
{
    constexpr int length = DelayBuffer::length;

    auto newest = static_cast<float> (source.getWriteIndex() - 1);

    if (newest < 0.0f)
        newest += static_cast<float> (length);

    for (int j = 0; j < numTaps; ++j)
    {
        const auto* ring = source.getReadPointer (channelOffset + 2 * j);

        // floor() as a truncation and a correction, which baseline x86-64
        // does in a few instructions instead of a dozen.
        const float p = newest - delays[j];
        auto i = static_cast<int> (p);

        if (static_cast<float> (i) > p)
            --i;

        const float frac = p - static_cast<float> (i);

        // Within the ring for any delay shorter than it; others wrap too.
        if (i < 0)
            i += length;

        if (static_cast<unsigned> (i) >= static_cast<unsigned> (length))
            i = (i % length + length) % length;

        out[j] = ring[i] + (ring[i + 1] - ring[i]) * frac;
    }
}

void DelayTapReader::read (float* out, const float* delays, int channelOffset, int tap, int newestIndex, int numSamples) const noexcept
{
    constexpr int length = DelayBuffer::length;
    const auto* ring = source.getReadPointer (channelOffset + 2 * tap);
    auto newest = newestIndex;

    for (int n = 0; n < numSamples; ++n)
    {
        // The same steps as the per-sample read.
        const float p = static_cast<float> (newest) - delays[n];
        auto i = static_cast<int> (p);

        if (static_cast<float> (i) > p)
            --i;

        const float frac = p - static_cast<float> (i);

        if (i < 0)
            i += length;

        if (static_cast<unsigned> (i) >= static_cast<unsigned> (length))
            i = (i % length + length) % length;

        out[n] = ring[i] + (ring[i + 1] - ring[i]) * frac;

        if (++newest >= length)
            newest = 0;
    }
}
