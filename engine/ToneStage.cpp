#include "engine/ToneStage.h"

namespace
{
constexpr double rampSeconds = 0.01;
}

ToneStage::ToneStage() = default;

void ToneStage::prepare (double newSampleRate)
{
    jassert (newSampleRate > 0.0);

    if (! (newSampleRate > 0.0))
        return;

    lastLeft = lastRight = 0.0f;

    sampleRate = (float) newSampleRate;
    diffuser.prepare ((double) sampleRate);

    const auto rampSamples = (int) ((double) sampleRate * rampSeconds);

    for (auto* setting : { &modulationDepth, &lfoRate, &recirculation, &size,
                           &width, &diffusion, &highCut, &lowCut })
        setting->reset (rampSamples);

    updateFilters (true);
    updateSizeAndRecirculation (true);
    reset();
}

void ToneStage::reset() noexcept
{
    diffuser.clear();

    for (auto& filter : lowPass)
        filter.reset();

    for (auto& filter : highPass)
        filter.reset();

    // The fed-back outputs are loop memory too: left in place they would
    // replay old audio into the first sample after a reset.
    lastLeft = lastRight = 0.0f;
}

double ToneStage::limitCutoff (float hz) const noexcept
{
    const auto highest = juce::jmax (minimumCutoffHz, maximumCutoffRatio * (double) sampleRate);
    auto limited = (double) hz;

    if (! (limited >= minimumCutoffHz)) // also catches NaN
        limited = minimumCutoffHz;

    return juce::jmin (limited, highest);
}

void ToneStage::updateFilters (bool force) noexcept
{
    if (force || highCut.isSmoothing())
    {
        const auto coefficients = juce::IIRCoefficients::makeLowPass ((double) sampleRate,
                                                                      limitCutoff (highCut.getNextValue()));
        for (auto& filter : lowPass)
            filter.setCoefficients (coefficients);
    }

    if (force || lowCut.isSmoothing())
    {
        const auto coefficients = juce::IIRCoefficients::makeHighPass ((double) sampleRate,
                                                                       limitCutoff (lowCut.getNextValue()));
        for (auto& filter : highPass)
            filter.setCoefficients (coefficients);
    }
}

void ToneStage::updateSizeAndRecirculation (bool force) noexcept
{
    if (! (force || recirculation.isSmoothing() || size.isSmoothing()))
        return;

    // Even at size 0 every delay keeps 1 % of its length.
    diffuser.setSize (size.getNextValue() * 0.99f + 0.01f);
    recirculationValue = juce::jlimit (0.0f, 1.0f, recirculation.getNextValue());
}

float ToneStage::prepareInput (float& left, float& right) noexcept
{
    updateFilters (false);
    updateSizeAndRecirculation (false);

    left += recirculationValue * lastRight;
    right += recirculationValue * lastLeft;

    // Clamped before it is used as a divisor below: outside [0, 1] the mix
    // weight k + 1 could reach 0.
    const auto d = juce::jlimit (0.0f, 1.0f, diffusion.getNextValue());
    diffuser.setDiffusion (d);

    // Handing an unchanged rate to the seven random sources would only
    // return early in each of them.
    const auto rate = lfoRate.getNextValue();

    if (rate != diffuser.getLfoRate())
        diffuser.setLfoRate (rate);

    diffuser.setModulationDepth (modulationDepth.getNextValue());
    return d;
}

void ToneStage::finishOutput (float& left, float& right, float fL, float fR, float sL, float sR, float d) noexcept
{
    lastLeft = fL;
    lastRight = fR;

    // k = 1 - d: at diffusion 1 only the filtered cascade is heard, at 0 the
    // mean of the first stage and the filtered cascade.
    const auto k = 1.0f - d;
    const auto mL = (k * sL + fL) / (k + 1.0f);
    const auto mR = (k * sR + fR) / (k + 1.0f);

    const auto spread = 1.0f - juce::jlimit (0.0f, 1.0f, width.getNextValue());
    left = mL + spread * mR;
    right = mR + spread * mL;
}

void ToneStage::processSample (float& left, float& right) noexcept
{
    std::array<float, 1> l { left }, r { right };
    processSamples<1> ({ this }, l, r);
    left = l[0];
    right = r[0];
}

void ToneStage::process (juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.getNumChannels() < 2)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
        processSample (left[i], right[i]);
}
