#include "engine/WetSignalProcessor.h"

#include "engine/OneFreqShiftBranchProcessor.h"
#include "engine/OnePitchBranchProcessor.h"
#include "engine/SnapToTarget.h"

#include <cmath>

namespace
{
constexpr float grainFactorSeconds = 1.5f;
constexpr float branchModulationRateHz = 0.002f;
constexpr double preDelayRampSeconds = 0.01;

// 0.01 s as a float, widened: 440 samples at 44.1 kHz, 479 at 48 kHz.
constexpr double branchGainRampSeconds = (double) 0.01f;
} // namespace

WetSignalProcessor::WetSignalProcessor()
{
    for (int i = 0; i < 2; ++i)
    {
        auto pitch = std::make_unique<OnePitchBranchProcessor>();
        pitch->getShifter().setGrainFactor (grainFactorSeconds);
        branches.push_back (std::move (pitch));
    }

    auto frequency = std::make_unique<OneFreqShiftBranchProcessor>();
    frequency->getShifter().setGrainFactor (grainFactorSeconds);
    branches.push_back (std::move (frequency));

    // Nothing is prepared yet, so the rate takes effect at once.
    for (auto& branch : branches)
        branch->toneStage.lfoRate.setTargetValue (branchModulationRateHz);

    for (auto& gain : branchGains)
        gain.setCurrentAndTargetValue (0.0f);
}

void WetSignalProcessor::prepare (double newSampleRate, int newMaximumBlockSize)
{
    jassert (newSampleRate > 0.0 && newMaximumBlockSize > 0);

    if (! (newSampleRate > 0.0))
        return;

    sampleRate = newSampleRate;
    maximumBlockSize = juce::jmax (1, newMaximumBlockSize);

    scratchBuffer.setSize (2 * numBranches, maximumBlockSize);
    wetBuffer.setSize (2, maximumBlockSize);

    for (auto& line : preDelayLines)
    {
        line.delaySamples.reset (sampleRate, preDelayRampSeconds);
        line.setSize ((int) (sampleRate * preparedPreDelaySeconds));
    }

    for (auto& gain : branchGains)
        gain.reset (sampleRate, branchGainRampSeconds);

    engine.prepare (sampleRate, maximumBlockSize);
    toneStage.prepare (sampleRate);

    for (auto& branch : branches)
        branch->prepare (sampleRate, maximumBlockSize);

    reset();
    scratchBuffer.clear();
    wetBuffer.clear();
}

void WetSignalProcessor::reset() noexcept
{
    engine.reset();
    toneStage.reset();

    for (auto& branch : branches)
        branch->reset();

    for (auto& line : preDelayLines)
        line.clear();

    // The working buffers need nothing: every block writes them before it
    // reads them.
}

void WetSignalProcessor::snapSettingsToTargets() noexcept
{
    for (auto& line : preDelayLines)
        snapToTarget (line.delaySamples);

    for (auto& gain : branchGains)
        snapToTarget (gain);

    engine.snapSettingsToTargets();
    toneStage.snapSettingsToTargets();

    for (auto& branch : branches)
        branch->snapSettingsToTargets();
}

void WetSignalProcessor::setRandomSeed (juce::int64 seed) noexcept
{
    juce::Random seeds (seed);
    toneStage.setRandomSeed (seeds.nextInt64());

    for (auto& branch : branches)
        branch->setRandomSeed (seeds.nextInt64());
}

void WetSignalProcessor::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numSamples = buffer.getNumSamples();

    if (sampleRate <= 0.0 || buffer.getNumChannels() < 2)
    {
        jassert (buffer.getNumChannels() >= 2);
        buffer.clear();
        return;
    }

    for (int channel = 2; channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    // The owner slices a host block longer than it promised (the effect
    // processor does); anything beyond the prepared length would overrun
    // the working buffers, so it is silenced instead.
    jassert (numSamples <= maximumBlockSize);
    const auto length = juce::jmin (numSamples, maximumBlockSize);

    if (length < numSamples)
        for (int channel = 0; channel < 2; ++channel)
            buffer.clear (channel, length, numSamples - length);

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    processSlice (left, right, length);

    if (! isPlausible (left, right, length))
    {
        juce::FloatVectorOperations::clear (left, length);
        juce::FloatVectorOperations::clear (right, length);

        // Whatever went wrong may sit in any memory or ramp: everything
        // starts again, the settings at their targets.
        reset();
        snapSettingsToTargets();
    }
}

bool WetSignalProcessor::isPlausible (const float* left, const float* right, int numSamples) noexcept
{
    // No early exit, so that the loop vectorises; NaN fails the comparison.
    auto plausible = true;

    for (int i = 0; i < numSamples; ++i)
        plausible &= (std::abs (left[i]) <= largestPlausibleLevel) & (std::abs (right[i]) <= largestPlausibleLevel);

    return plausible;
}

void WetSignalProcessor::processSlice (float* left, float* right, int numSamples) noexcept
{
    preDelayLines[0].process (left, numSamples);
    preDelayLines[1].process (right, numSamples);

    if (freeze)
    {
        juce::FloatVectorOperations::clear (left, numSamples);
        juce::FloatVectorOperations::clear (right, numSamples);
    }

    engine.process (left, right, numSamples);

    for (int i = 0; i < numSamples; ++i)
        toneStage.processSample (left[i], right[i]);

    auto* wetLeft = wetBuffer.getWritePointer (0);
    auto* wetRight = wetBuffer.getWritePointer (1);
    juce::FloatVectorOperations::copy (wetLeft, left, numSamples);
    juce::FloatVectorOperations::copy (wetRight, right, numSamples);
    juce::FloatVectorOperations::clear (left, numSamples);
    juce::FloatVectorOperations::clear (right, numSamples);

    // The three loops run sample by sample side by side: each waits on its
    // own long chain (shifter, compressor, saturator, filters), and side by
    // side the processor works on all three at once. Their tone stages stand
    // outside the loops and run afterwards, each over the whole block.
    std::array<float*, numBranches> branchLeft {}, branchRight {};
    std::array<OneBranchProcessor*, numBranches> loops {};
    std::array<ToneStage*, numBranches> branchToneStages {};

    for (size_t b = 0; b < numBranches; ++b)
    {
        branchLeft[b] = scratchBuffer.getWritePointer (2 * (int) b);
        branchRight[b] = scratchBuffer.getWritePointer (2 * (int) b + 1);
        loops[b] = branches[b].get();
        branchToneStages[b] = &branches[b]->toneStage;
    }

    OneBranchProcessor::processLoops (loops, wetLeft, wetRight, branchLeft, branchRight, numSamples);

    ToneStage::process (branchToneStages, branchLeft, branchRight, numSamples);

    for (size_t b = 0; b < branches.size(); ++b)
    {
        auto& gain = branchGains[b];
        auto* bl = branchLeft[b];
        auto* br = branchRight[b];

        if (gain.isSmoothing())
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const auto g = gain.getNextValue();
                bl[i] *= g;
                br[i] *= g;
            }
        }
        else
        {
            const auto g = gain.getTargetValue();

            if (g == 0.0f)
            {
                juce::FloatVectorOperations::clear (bl, numSamples);
                juce::FloatVectorOperations::clear (br, numSamples);
            }
            else
            {
                juce::FloatVectorOperations::multiply (bl, g, numSamples);
                juce::FloatVectorOperations::multiply (br, g, numSamples);
            }
        }

        juce::FloatVectorOperations::add (left, bl, numSamples);
        juce::FloatVectorOperations::add (right, br, numSamples);
    }
}
