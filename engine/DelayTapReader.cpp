#include "engine/DelayTapReader.h"
#include "engine/Sse2.h"

#include <cmath>

namespace
{
/** The ring read between the two samples around `position` (in samples,
    before wrapping), linearly interpolated; samples not written since the
    buffer's last clear read as silence. */
inline float readAt (const DelayBuffer& buffer, const float* ring, float position) noexcept
{
    constexpr int length = DelayBuffer::length;

    // floor() as a truncation and a correction, which baseline x86-64 does
    // in a few instructions instead of a dozen.
    auto i = static_cast<int> (position);

    if (static_cast<float> (i) > position)
        --i;

    const float frac = position - static_cast<float> (i);

    // Within the ring for any delay shorter than it; others wrap too.
    if (i < 0)
        i += length;

    if (static_cast<unsigned> (i) >= static_cast<unsigned> (length))
        i = (i % length + length) % length;

    const float before = buffer.isUnwritten (i) ? 0.0f : ring[i];
    const float after = buffer.isUnwritten (i + 1) ? 0.0f : ring[i + 1];
    return before + (after - before) * frac;
}
} // namespace

void DelayTapReader::read (float* out, const float* delays, int channelOffset) const noexcept
{
    constexpr int length = DelayBuffer::length;

    auto newest = static_cast<float> (source.getWriteIndex() - 1);

    if (newest < 0.0f)
        newest += static_cast<float> (length);

    for (int j = 0; j < numTaps; ++j)
        out[j] = readAt (source, source.getReadPointer (channelOffset + 2 * j), newest - delays[j]);
}

void DelayTapReader::read (float* out, const float* delays, int channelOffset, int tap, int newestIndex, int numSamples) const noexcept
{
    constexpr int length = DelayBuffer::length;
    const auto* ring = source.getReadPointer (channelOffset + 2 * tap);
    auto newest = newestIndex;

    // The same steps as the per-sample read.
    auto readOne = [&] (int n)
    {
        out[n] = readAt (source, ring, static_cast<float> (newest) - delays[n]);

        if (++newest >= length)
            newest = 0;
    };

    int n = 0;

   #if SAVU_SSE2
    // Four samples at once, with the very same operations in each lane,
    // while their read positions follow each other inside the ring (a tap's
    // delay moves by far less than a sample per sample), so that two plain
    // loads fetch them; anything else takes the scalar steps.
    const auto lanes = _mm_set_epi32 (3, 2, 1, 0);

    while (n + 4 <= numSamples)
    {
        if (newest + 3 < length)
        {
            const auto p = _mm_sub_ps (_mm_cvtepi32_ps (_mm_add_epi32 (_mm_set1_epi32 (newest), lanes)), _mm_loadu_ps (delays + n));
            auto i = _mm_cvttps_epi32 (p);
            i = _mm_add_epi32 (i, _mm_castps_si128 (_mm_cmpgt_ps (_mm_cvtepi32_ps (i), p)));
            const auto frac = _mm_sub_ps (p, _mm_cvtepi32_ps (i));
            const auto first = _mm_cvtsi128_si32 (i);
            const auto consecutive = _mm_cmpeq_epi32 (i, _mm_add_epi32 (_mm_set1_epi32 (first), lanes));

            // Reads that do not wrap stay behind the newest sample, where
            // everything has been written since the last clear; only the
            // scalar steps meet older samples.
            if (first >= 0 && first + 4 <= length && _mm_movemask_ps (_mm_castsi128_ps (consecutive)) == 0xf)
            {
                const auto a = _mm_loadu_ps (ring + first);
                const auto b = _mm_loadu_ps (ring + first + 1);
                _mm_storeu_ps (out + n, _mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (b, a), frac)));

                n += 4;

                if ((newest += 4) >= length)
                    newest -= length;

                continue;
            }
        }

        readOne (n++);
    }
   #endif

    for (; n < numSamples; ++n)
        readOne (n);
}
