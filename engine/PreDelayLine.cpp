#include "engine/PreDelayLine.h"

#include <algorithm>

void PreDelayLine::setSize (int n)
{
    if (n > size)
    {
        auto ring = makeRing (n);
        swapInRing (ring);
    }

    clear();
}

std::vector<float> PreDelayLine::makeRing (int n)
{
    return std::vector<float> ((size_t) juce::jmax (0, n) + 1, 0.0f);
}

bool PreDelayLine::swapInRing (std::vector<float>& ring) noexcept
{
    if (ring.size() <= (size_t) size + 1)
        return false;

    buffer.swap (ring);
    size = (int) buffer.size() - 1;
    clear();
    return true;
}

void PreDelayLine::clear() noexcept
{
    // Every sample writes before it reads, and refreshes the guard, so the
    // guard never needs clearing.
    writeIndex = 0;
    unwrittenEnd = size;
}

PreDelayLine::ReadPosition PreDelayLine::getReadPosition (int writeIndexToUse, double delay, int ringSize) noexcept
{
    auto p = (double) writeIndexToUse - delay;

    if (p < 0.0)
        p += (double) ringSize;
    else if (p >= (double) ringSize)
        p -= (double) ringSize;

    auto index = (int) p;
    const auto fraction = (float) (p - (double) index);

    // A position a hair below 0 rounds to exactly the size once the size is
    // added: that is sample 0, and the read must not go past the guard.
    if (index >= ringSize)
        index -= ringSize;

    return { juce::jmax (0, index), fraction };
}

float PreDelayLine::processSample (float x) noexcept
{
    const auto d = delaySamples.getNextValue();

    if (size < 1)
        return x;

    auto* ring = buffer.data();
    ring[writeIndex] = x;
    ring[size] = ring[0];

    float y = x;

    if (d > 0.0) // NaN reads the sample just written, like 0
    {
        const auto read = getReadPosition (writeIndex, juce::jmin (d, (double) (size - 1)), size);
        const auto before = recordedAt (read.index);
        y = before + (recordedAt (read.index + 1) - before) * read.fraction;
    }

    if (++writeIndex >= size)
    {
        writeIndex -= size;
        unwrittenEnd = 0;
    }

    return y;
}

void PreDelayLine::process (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = processSample (samples[i]);
}
