/*
 * Fills a fixed-length ring per channel plus one guard slot. Both write paths store at writeIndex,
 * mirror sample 0 into the guard, and wrap at length, where unwrittenEnd drops to 0. clear only
 * resets those two indices.
 */
#include "engine/DelayBuffer.h"

DelayBuffer::DelayBuffer (int channels)
    : numChannels (juce::jmax (1, channels)),
      buffer (numChannels, length + 1)
{
    buffer.clear();
    clear();
}

void DelayBuffer::write (const float* values) noexcept
{
    for (int c = 0; c < numChannels; ++c)
    {
        auto* ring = buffer.getWritePointer (c);
        ring[writeIndex] = values[c];

        if (writeIndex == 0)
            ring[length] = ring[0];
    }

    if (++writeIndex >= length)
    {
        writeIndex = 0;
        unwrittenEnd = 0;
    }
}

void DelayBuffer::write (const float* evenValues, const float* oddValues, int numSamples) noexcept
{
    const auto start = writeIndex;

    // Reaching the end means wrapping. For example, with start 38000 and 400 samples, 400 >= 400,
    // so every slot has now been written.
    if (numSamples >= length - start)
        unwrittenEnd = 0;

    for (int c = 0; c < numChannels; ++c)
    {
        const auto* source = c % 2 == 0 ? evenValues : oddValues;
        auto* ring = buffer.getWritePointer (c);
        auto w = start;

        for (int done = 0; done < numSamples;)
        {
            // Copies up to the ring's end, then wraps w to 0 for the rest.
            const auto n = juce::jmin (numSamples - done, length - w);
            std::copy (source + done, source + done + n, ring + w);

            if (w == 0)
                ring[length] = ring[0];

            done += n;
            w += n;

            if (w >= length)
                w = 0;
        }

        writeIndex = w;
    }
}

void DelayBuffer::clear() noexcept
{
    // Every write of sample 0 refreshes the guard, and nothing reads before
    // the first write, so the guard needs no clearing either.
    writeIndex = 0;
    unwrittenEnd = length;
}
