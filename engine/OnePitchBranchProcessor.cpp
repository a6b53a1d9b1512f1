/*
 * Adds a grain pitch shifter to the branch loop. Each override calls the base first and then the
 * shifter, and processSample is the shifter alone.
 */
#include "engine/OnePitchBranchProcessor.h"

void OnePitchBranchProcessor::prepare (double sampleRate, int blockSize)
{
    OneBranchProcessor::prepare (sampleRate, blockSize);
    shifter.prepare (sampleRate);
}

void OnePitchBranchProcessor::reset() noexcept
{
    OneBranchProcessor::reset();
    shifter.reset();
}

void OnePitchBranchProcessor::setWidth (float width) noexcept
{
    OneBranchProcessor::setWidth (width);
    shifter.width = width;
}

void OnePitchBranchProcessor::setShift (float amount, bool reverse) noexcept
{
    shifter.setShift (amount, reverse);
}

void OnePitchBranchProcessor::processSample (float& left, float& right) noexcept
{
    shifter.processSample (left, right);
}

void OnePitchBranchProcessor::setRandomSeed (juce::int64 seed) noexcept
{
    // One seeded generator yields two separate seeds for tone stage and shifter, and the same seed
    // reproduces both.
    juce::Random seeds (seed);
    OneBranchProcessor::setRandomSeed (seeds.nextInt64());
    shifter.setRandomSeed (seeds.nextInt64());
}
