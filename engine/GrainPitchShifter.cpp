#include "engine/GrainPitchShifter.h"

#include <cmath>

namespace
{
// How far ahead of a grain its memory is fetched, in samples: four cache
// lines, some ten samples of time at the fastest ratio.
constexpr int prefetchDistance = 64;

inline void prefetch (const float* address) noexcept
{
   #if defined (__GNUC__) || defined (__clang__)
    __builtin_prefetch (address);
   #else
    juce::ignoreUnused (address);
   #endif
}
} // namespace

GrainPitchShifter::GrainPitchShifter() = default;

void GrainPitchShifter::prepare (double newSampleRate)
{
    jassert (newSampleRate > 0.0);
    sampleRate = juce::jmax (0.0, newSampleRate);

    const int memoryLength = juce::jmax (1, static_cast<int> (sampleRate * 5.0));

    if (buffer.getNumChannels() != 2 || buffer.getNumSamples() != memoryLength)
    {
        buffer.setSize (2, memoryLength);
        buffer.clear();
    }

    updateGrainLength();
    reset();
}

void GrainPitchShifter::reset() noexcept
{
    writePosition = 0;
    unwrittenEnd = buffer.getNumSamples();

    for (auto& grain : grains)
    {
        grain.length = 0;
        grain.counter = 0;
    }

    countdowns.fill (1);
}

void GrainPitchShifter::setGrainFactor (float seconds) noexcept
{
    // The longest reach back is about 2.25 grain factors (a reversed grain
    // just above unity ratio plus its jitter), which must stay inside the
    // five-second memory.
    const float limited = std::isfinite (seconds) ? juce::jlimit (0.01f, 2.0f, seconds) : 1.0f;

    if (limited == grainFactor)
        return;

    grainFactor = limited;

    if (sampleRate > 0.0)
        updateGrainLength();
}

void GrainPitchShifter::setShift (float semitones, bool reverse) noexcept
{
    const float limited = std::isfinite (semitones) ? juce::jlimit (-48.0f, 48.0f, semitones) : 0.0f;

    float newRatio = std::pow (2.0f, limited / 12.0f);

    if (reverse)
        newRatio = -newRatio;

    if (newRatio == ratio)
        return;

    ratio = newRatio;
    grainLength = computeGrainLength();
}

void GrainPitchShifter::updateGrainLength() noexcept
{
    baseLength = static_cast<int> (static_cast<double> (grainFactor) * sampleRate);
    countdowns.fill (1);
    grainLength = computeGrainLength();
}

int GrainPitchShifter::computeGrainLength() const noexcept
{
    // Faster than unity, a grain is shortened so that it covers one base
    // length of input; otherwise a quarter base length keeps slow and
    // reversed grains short enough to follow the input.
    const float a = std::abs (ratio);

    if (a > 1.0f)
        return static_cast<int> (std::ceil (static_cast<float> (baseLength) / a));

    return baseLength / 4;
}

void GrainPitchShifter::processSample (float& left, float& right) noexcept
{
    const int memoryLength = buffer.getNumSamples();

    if (memoryLength <= 0)
    {
        left = right = 0.0f;
        return;
    }

    std::array<const float*, 2> memory { { buffer.getReadPointer (0), buffer.getReadPointer (1) } };

    buffer.setSample (0, writePosition, left);
    buffer.setSample (1, writePosition, right);

    if (++writePosition >= memoryLength)
    {
        writePosition = 0;
        unwrittenEnd = 0;
    }

    const int newest = writePosition - 1;
    const int unwritten = unwrittenEnd;
    const bool afterReset = unwritten != 0;

    // Summed in locals: through the references every grain would store
    // and reload them.
    float sumLeft = 0.0f;
    float sumRight = 0.0f;

    // One draw per sample whether or not a grain starts, so the jitter
    // sequence does not depend on the grain timing.
    const int jitterDraw = random.nextInt (juce::jmax (1, grainLength / 4));

    const float w = juce::jlimit (0.0f, 1.0f, width);
    const float nearGain = 0.5f + 0.5f * w;
    const float farGain = 0.5f - 0.5f * w;

    const int halfGrain = grainLength / 2;
    const auto memoryEnd = static_cast<double> (memoryLength);

    // One slot's step; called with constant arguments below, so that each of
    // the four copies knows its channel and slot.
    auto runSlot = [&] (int channel, int slot)
    {
        const auto k = static_cast<size_t> (2 * channel + slot);
        auto& grain = grains[k];

        const int c = --countdowns[k];

        if (c <= 0)
            countdowns[k] = grainLength;

        if (c == (slot == 0 ? 0 : halfGrain))
        {
            const int jitter = channel != slot ? jitterDraw : 0;
            int start = 0;

            if (ratio < 0.0f)
                start = newest - jitter;
            else if (ratio <= 1.0f)
                start = newest;
            else
                start = writePosition + grainLength - jitter
                      - static_cast<int> (std::ceil (std::abs (ratio) * static_cast<float> (grainLength)));

            while (start < 0)
                start += memoryLength;

            grain.length = grainLength;
            grain.counter = 0;
            grain.channel = channel;
            grain.increment = static_cast<double> (ratio);
            grain.readPosition = static_cast<double> (start);
        }

        const int counter = grain.counter;

        if (counter == grain.length)
            return;

        // A slot's grains always read its own channel.
        const auto* samples = memory[static_cast<size_t> (channel)];
        auto position = grain.readPosition;
        const int index = static_cast<int> (position);

        // The fraction is taken in double: in single precision a position
        // near the end of a 192 kHz memory would keep only 1/16 of a
        // sample, an audible grit on every shifted tone.
        const float frac = static_cast<float> (position - static_cast<double> (index));
        const int next = index + 1 < memoryLength ? index + 1 : 0;

        float before = samples[index];
        float after = samples[next];

        // Until the memory has been written round once, samples not written
        // since the last reset are silence.
        if (afterReset)
        {
            before = index >= writePosition && index < unwritten ? 0.0f : before;
            after = next >= writePosition && next < unwritten ? 0.0f : after;
        }

        const float value = before + frac * (after - before);

        // Up to twelve grains of three shifters read seconds back in the
        // memory, more streams than the processor's own prefetching
        // follows: ask for the data a few cache lines ahead of each, once
        // every few samples.
        if ((counter & 7) == 0)
        {
            const auto ahead = index + (grain.increment < 0.0 ? -prefetchDistance : prefetchDistance);

            if (static_cast<unsigned> (ahead) < static_cast<unsigned> (memoryLength))
                prefetch (samples + ahead);
        }

        position += grain.increment;

        while (position >= memoryEnd)
            position -= memoryEnd;

        while (position < 0.0)
            position += memoryEnd;

        // A position a hair below 0 rounds up to exactly the length when
        // the length is added; that is the same point as 0.
        if (position >= memoryEnd)
            position = 0.0;

        grain.readPosition = position;

        const float t = 2.0f * static_cast<float> (counter) / static_cast<float> (grain.length);
        const float window = t <= 1.0f ? t : 2.0f - t;
        grain.counter = counter + 1;

        const float g = window * value;
        sumLeft += (channel == 0 ? nearGain : farGain) * g;
        sumRight += (channel == 0 ? farGain : nearGain) * g;
    };

    runSlot (0, 0);
    runSlot (0, 1);
    runSlot (1, 0);
    runSlot (1, 1);

    left = sumLeft;
    right = sumRight;
}
