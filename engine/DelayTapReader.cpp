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

        const float p = newest - delays[j];
        const float whole = std::floor (p);
        const float frac = p - whole;
        auto i = static_cast<int> (whole);

        // Within the ring for any delay shorter than it; others wrap too.
        if (i < 0)
            i += length;

        if (static_cast<unsigned> (i) >= static_cast<unsigned> (length))
            i = (i % length + length) % length;

        out[j] = ring[i] + (ring[i + 1] - ring[i]) * frac;
    }
}
