#include "engine/DelayBuffer.h"

DelayBuffer::DelayBuffer (int channels)
    : numChannels (juce::jmax (1, channels)),
      buffer (numChannels, length + 1)
{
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
        writeIndex = 0;
}

void DelayBuffer::clear() noexcept
{
    buffer.clear();
    writeIndex = 0;
}
