#include "engine/OneBranchProcessor.h"

namespace
{
constexpr double settingRampSeconds = 0.05;

// The filters' quality factor as the float it was designed with.
constexpr double bandLimitQ = (double) 0.707f;
} // namespace

OneBranchProcessor::OneBranchProcessor()
{
    toneStage.recirculation.setTargetValue (0.0f);

    compressor.setThreshold (-6.0f);
    compressor.setRatio (2.0f);
    compressor.setAttack (10.0f);
    compressor.setRelease (100.0f);
}

OneBranchProcessor::~OneBranchProcessor() = default;

double OneBranchProcessor::lowPassCutoffFor (double sampleRate) noexcept
{
    return juce::jmin (lowPassHz, ToneStage::maximumCutoffRatio * sampleRate);
}

void OneBranchProcessor::prepare (double sampleRate, int /*blockSize*/)
{
    jassert (sampleRate > 0.0);

    if (! (sampleRate > 0.0))
        return;

    feedbackAmount.reset (sampleRate, settingRampSeconds);
    shiftMix.reset (sampleRate, settingRampSeconds);

    compressor.setSampleRate ((float) sampleRate);
    compressor.reset();

    const auto low = juce::IIRCoefficients::makeLowPass (sampleRate, lowPassCutoffFor (sampleRate), bandLimitQ);
    const auto high = juce::IIRCoefficients::makeHighPass (sampleRate, highPassHz, bandLimitQ);

    for (auto& filter : lowPass)
        filter.setCoefficients (low);

    for (auto& filter : highPass)
        filter.setCoefficients (high);

    toneStage.prepare (sampleRate);
}

void OneBranchProcessor::reset() noexcept
{
    compressor.reset();

    for (auto& filter : lowPass)
        filter.reset();

    for (auto& filter : highPass)
        filter.reset();

    toneStage.reset();
    lastFeedback.fill (0.0f);
}

void OneBranchProcessor::setWidth (float width) noexcept
{
    toneStage.width.setTargetValue (width);
}

void OneBranchProcessor::setRandomSeed (juce::int64 seed) noexcept
{
    toneStage.setRandomSeed (seed);
}

void OneBranchProcessor::process (float* left, float* right, int numSamples) noexcept
{
    // The tone stage is outside the loop: it runs over the block afterwards.
    for (int i = 0; i < numSamples; ++i)
    {
        std::array<float, 1> l { left[i] }, r { right[i] };
        processLoopSamples<1> ({ this }, l, r);
        left[i] = l[0];
        right[i] = r[0];
    }

    toneStage.process (left, right, numSamples);
}

void OneBranchProcessor::process (juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.getNumChannels() < 2)
        return;

    process (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples());
}
