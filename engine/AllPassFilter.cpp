#include "engine/AllPassFilter.h"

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
    writeIndex = 0;
    delay = juce::jmin (delay, (float) size);
}

void AllPassFilter::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
}
