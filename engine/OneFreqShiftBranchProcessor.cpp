/*
 * Adds a grain shifter and two frequency-shifter channels to the branch loop. Each override calls
 * the base first, then the shifter and the channels. processSample runs the grain shifter before
 * shifting each side's frequency.
 */
#include "engine/OneFreqShiftBranchProcessor.h"

void OneFreqShiftBranchProcessor::prepare (double sampleRate, int blockSize)
{
    OneBranchProcessor::prepare (sampleRate, blockSize);
    shifter.prepare (sampleRate);

    for (auto& channel : channels)
        channel.prepare (sampleRate, blockSize);
}

void OneFreqShiftBranchProcessor::reset() noexcept
{
    OneBranchProcessor::reset();
    shifter.reset();

    for (auto& channel : channels)
        channel.reset();
}

void OneFreqShiftBranchProcessor::setWidth (float width) noexcept
{
    OneBranchProcessor::setWidth (width);
    shifter.width = width;
}

void OneFreqShiftBranchProcessor::setShift (float amount, bool reverse) noexcept
{
    // At zero semitones the grain shifter only reverses and applies width; the hertz shift goes to
    // the channels.
    shifter.setShift (0.0f, reverse);

    for (auto& channel : channels)
        channel.setFrequency (amount);
}

void OneFreqShiftBranchProcessor::processSample (float& left, float& right) noexcept
{
    shifter.processSample (left, right);
    left = channels[0].processSample (left);
    right = channels[1].processSample (right);
}

void OneFreqShiftBranchProcessor::setRandomSeed (juce::int64 seed) noexcept
{
    // One seeded generator yields two separate seeds for base and shifter, and the same seed
    // reproduces both.
    juce::Random seeds (seed);
    OneBranchProcessor::setRandomSeed (seeds.nextInt64());
    shifter.setRandomSeed (seeds.nextInt64());
}
