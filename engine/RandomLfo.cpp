#include "engine/RandomLfo.h"

#include <cmath>
#include <limits>

RandomLfo::RandomLfo (float initialValue) noexcept
    : lastTarget (initialValue),
      smoother (initialValue)
{
}

void RandomLfo::prepare (double newSampleRate) noexcept
{
    sampleRate = (float) newSampleRate;
    sampleInterval = sampleRate > 0.0f ? 1.0 / (double) sampleRate : 0.0;
    snapRamp();
}

void RandomLfo::setRate (float newRate) noexcept
{
    if (! (newRate > 0.0f)) // negative and NaN rates hold still like 0
        newRate = 0.0f;

    if (newRate == rate)
        return;

    rate = newRate;

    if (rate == 0.0f)
        return;

    period = 1.0 / (double) rate;
    timeToNext = juce::jmin (timeToNext, period);
    snapRamp();
}

void RandomLfo::snapRamp() noexcept
{
    // Very slow rates at high sample rates would overflow an int ramp length.
    const auto samples = std::floor (period * (double) sampleRate);
    const auto limited = juce::jlimit (0.0, (double) std::numeric_limits<int>::max(), samples);
    smoother.reset ((int) limited);
}
