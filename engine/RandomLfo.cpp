#include "engine/RandomLfo.h"

#include <algorithm>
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

void RandomLfo::getNextValues (float* output, int numSamples) noexcept
{
    if (rate == 0.0f)
    {
        std::fill (output, output + numSamples, (float) smoother.getCurrentValue());
        return;
    }

    // The ramp and the countdown are worked on in local copies, so that they
    // stay in registers: a new target is drawn once in hundreds of seconds.
    auto ramp = smoother;
    auto time = timeToNext;

    for (int n = 0; n < numSamples; ++n)
    {
        if (time <= 0.0)
        {
            smoother = ramp;
            timeToNext = time;
            drawNextTarget();
            ramp = smoother;
            time = timeToNext;
        }

        time -= sampleInterval;
        output[n] = (float) ramp.getNextValue();
    }

    smoother = ramp;
    timeToNext = time;
}

void RandomLfo::snapRamp() noexcept
{
    // Very slow rates at high sample rates would overflow an int ramp length.
    const auto samples = std::floor (period * (double) sampleRate);
    const auto limited = juce::jlimit (0.0, (double) std::numeric_limits<int>::max(), samples);
    smoother.reset ((int) limited);
}
