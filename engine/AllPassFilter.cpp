#include "engine/AllPassFilter.h"
#include "engine/Sse2.h"

#include <algorithm>

AllPassFilter::AllPassFilter()
    : buffer (1, 0.0f)
{
}

void AllPassFilter::setSize (int n)
{
    size = juce::jmax (0, n);
    buffer.assign ((size_t) size + 1, 0.0f);

    // A smaller ring must not leave the write position or the delay past its end.
    clear();
    delay = juce::jmin (delay, (float) size);
    updateReadStep();
}

void AllPassFilter::process (const float* input, float* output, const float* delays, int numSamples) noexcept
{
    if (size < 1)
    {
        std::fill (output, output + numSamples, 0.0f);
        return;
    }

    auto* ring = buffer.data();
    const auto g = coefficient;
    const auto capacity = size;
    auto w = writeIndex;
    auto unwritten = unwrittenEnd;

    // Whether ring indexes first to last have all been written since the
    // last clear.
    auto isWritten = [&] (int first, int last) noexcept { return last < w || first >= unwritten; };

    // The same steps as processSample, with the state in registers.
    auto processOne = [&] (int n)
    {
        const auto position = (float) w - (delays != nullptr ? delays[n] : delay);
        auto index = (int) position;

        if ((float) index > position)
            --index;

        const auto fraction = position - (float) index;

        if (index < 0)
            index += capacity;
        else if (index >= capacity)
            index -= capacity;

        const auto delayed = readBetween (ring, index, fraction, w, unwritten);
        const auto v = input[n] - g * delayed;

        ring[w] = v;

        if (w == 0)
            ring[capacity] = v;

        if (++w >= capacity)
        {
            w -= capacity;
            unwritten = 0;
        }

        output[n] = g * v + delayed;
    };

    int n = 0;

   #if SAVU_SSE2
    // Four samples at once, with the very same operations in each lane,
    // where that cannot change what any of them reads: every delay above
    // four samples, so that no sample of the four reads what an earlier one
    // writes (reading the guard included), no write past the end of the
    // ring, and read positions that follow each other without wrapping, so
    // that two plain loads fetch them. Anything else takes the scalar steps.
    const auto lanes = _mm_set_epi32 (3, 2, 1, 0);
    const auto four = _mm_set1_ps (4.0f);
    const auto zero = _mm_setzero_si128();
    const auto ringSize = _mm_set1_epi32 (capacity);
    const auto lastIndex = _mm_set1_epi32 (capacity - 1);
    const auto gain = _mm_set1_ps (g);

    // The read step of the delay in force: the stored one to begin with,
    // then each new delay that four samples share (the modulation moves a
    // delay every few dozen samples).
    ReadStep step { readIsExact, readOffset, readFraction };
    auto stepDelay = _mm_set1_ps (delay);
    auto stepFraction = _mm_set1_ps (readFraction);
    auto stepUsable = readIsExact && delay > 4.0f;

    // The four writes and outputs that four delayed reads give.
    auto writeFour = [&] (__m128 delayed) noexcept
    {
        const auto v = _mm_sub_ps (_mm_loadu_ps (input + n), _mm_mul_ps (gain, delayed));

        _mm_storeu_ps (ring + w, v);

        if (w == 0)
            ring[capacity] = _mm_cvtss_f32 (v);

        _mm_storeu_ps (output + n, _mm_add_ps (_mm_mul_ps (gain, v), delayed));

        if ((w += 4) >= capacity)
        {
            w -= capacity;
            unwritten = 0;
        }

        n += 4;
    };

    // Four consecutive reads from `first` on, each between two neighbours at
    // the lane's fraction.
    auto processFour = [&] (int first, __m128 fraction) noexcept
    {
        const auto a = _mm_loadu_ps (ring + first);
        const auto b = _mm_loadu_ps (ring + first + 1);
        writeFour (_mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (b, a), fraction)));
    };

    const auto belowTheStart = _mm_set1_ps (-1.0f);

    while (n + 4 <= numSamples)
    {
        const auto d = delays != nullptr ? _mm_loadu_ps (delays + n) : stepDelay;

        // Right after a clear, until the writes have come as far as the
        // delay, every read lands, both its neighbours, before the first
        // write: on samples not written since, which read as silence.
        if (unwritten != 0 && w + 3 < capacity)
        {
            const auto position = _mm_sub_ps (_mm_cvtepi32_ps (_mm_add_epi32 (_mm_set1_epi32 (w), lanes)), d);

            if (_mm_movemask_ps (_mm_cmplt_ps (position, belowTheStart)) == 0xf)
            {
                writeFour (_mm_setzero_ps());
                continue;
            }
        }

        if (_mm_movemask_ps (_mm_cmpeq_ps (d, stepDelay)) != 0xf)
        {
            const auto first = _mm_cvtss_f32 (d);
            const auto shared = _mm_set1_ps (first);

            if (_mm_movemask_ps (_mm_cmpeq_ps (d, shared)) == 0xf)
            {
                step = readStepFor (first, capacity);
                stepDelay = shared;
                stepFraction = _mm_set1_ps (step.fraction);
                stepUsable = step.exact && first > 4.0f;
            }
        }

        // The usual case: one delay on all four samples, exactly read (see
        // readStepFor), so the four positions follow each other at a fixed
        // offset and fraction.
        if (stepUsable && w + 3 < capacity && _mm_movemask_ps (_mm_cmpeq_ps (d, stepDelay)) == 0xf)
        {
            auto first = w - step.offset;

            if (first < 0)
                first += capacity;

            // Since the read and the write move together, all the fours
            // read what has been written when the first does.
            if (first + 4 <= capacity && isWritten (first, first + 4))
            {
                // This four and the ones after it that keep the delay and
                // stay clear of the ring's end, where they read and where
                // they write, run with nothing left to check.
                auto fours = juce::jmin (capacity - w, capacity - first, numSamples - n) / 4;

                if (delays != nullptr)
                {
                    auto same = 1;

                    while (same < fours && _mm_movemask_ps (_mm_cmpeq_ps (_mm_loadu_ps (delays + n + 4 * same), stepDelay)) == 0xf)
                        ++same;

                    fours = same;
                }

                for (int i = 0; i < fours; ++i, first += 4)
                    processFour (first, stepFraction);

                continue;
            }
        }

        if (w + 3 < capacity && _mm_movemask_ps (_mm_cmpgt_ps (d, four)) == 0xf)
        {
            const auto position = _mm_sub_ps (_mm_cvtepi32_ps (_mm_add_epi32 (_mm_set1_epi32 (w), lanes)), d);
            auto index = _mm_cvttps_epi32 (position);
            index = _mm_add_epi32 (index, _mm_castps_si128 (_mm_cmpgt_ps (_mm_cvtepi32_ps (index), position)));
            const auto fraction = _mm_sub_ps (position, _mm_cvtepi32_ps (index));
            index = _mm_add_epi32 (index, _mm_and_si128 (_mm_cmplt_epi32 (index, zero), ringSize));
            index = _mm_sub_epi32 (index, _mm_and_si128 (_mm_cmpgt_epi32 (index, lastIndex), ringSize));

            const auto first = _mm_cvtsi128_si32 (index);
            const auto consecutive = _mm_cmpeq_epi32 (index, _mm_add_epi32 (_mm_set1_epi32 (first), lanes));

            if (first + 4 <= capacity && _mm_movemask_ps (_mm_castsi128_ps (consecutive)) == 0xf
                && isWritten (first, first + 4))
            {
                processFour (first, fraction);
                continue;
            }
        }

        processOne (n++);
    }
   #endif

    for (; n < numSamples; ++n)
        processOne (n);

    writeIndex = w;
    unwrittenEnd = unwritten;
}

void AllPassFilter::clear() noexcept
{
    // The first sample after a clear reads before it writes, and a delay of
    // one sample reads the guard (with no weight, but it must be finite).
    writeIndex = 0;
    unwrittenEnd = size;
    buffer.back() = 0.0f;
}
