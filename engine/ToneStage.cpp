#include "engine/ToneStage.h"

#include "engine/SideBySideIIRFilters.h"
#include "engine/SnapToTarget.h"

#include <cmath>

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

    snapSettingsToTargets();
    reset();
}

void ToneStage::snapSettingsToTargets() noexcept
{
    for (auto* setting : { &modulationDepth, &lfoRate, &recirculation, &size,
                           &width, &diffusion, &highCut, &lowCut })
        snapToTarget (*setting);

    // Nothing ramps now, so the per-sample updates would leave the filters
    // and the diffuser where the ramps had taken them.
    updateFilters (true);
    updateSizeAndRecirculation (true);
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

double ToneStage::limitCutoff (double rate, float hz) noexcept
{
    const auto highest = juce::jmax (minimumCutoffHz, maximumCutoffRatio * rate);
    auto limited = (double) hz;

    if (! (limited >= minimumCutoffHz)) // also catches NaN
        limited = minimumCutoffHz;

    return juce::jmin (limited, highest);
}

DoubleIIRCoefficients ToneStage::lowCutCoefficients (double rate, float hz) noexcept
{
    return DoubleIIRCoefficients::makeHighPass (rate, limitCutoff (rate, hz));
}

DoubleIIRCoefficients ToneStage::highCutCoefficients (double rate, float hz) noexcept
{
    return DoubleIIRCoefficients::makeLowPass (rate, limitCutoff (rate, hz));
}

void ToneStage::updateFilters (bool force) noexcept
{
    if (force || highCut.isSmoothing())
    {
        const auto coefficients = highCutCoefficients ((double) sampleRate, highCut.getNextValue());

        for (auto& filter : lowPass)
            filter.setCoefficients (coefficients);
    }

    if (force || lowCut.isSmoothing())
    {
        const auto coefficients = lowCutCoefficients ((double) sampleRate, lowCut.getNextValue());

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
    auto xL = left;
    auto xR = right;
    const auto d = prepareInput (xL, xR);

    float sL = 0.0f, sR = 0.0f;
    diffuser.process (xL, xR, sL, sR);

    const auto fL = (float) lowPass[0].processSample (highPass[0].processSample (xL));
    const auto fR = (float) lowPass[1].processSample (highPass[1].processSample (xR));

    finishOutput (left, right, fL, fR, sL, sR, d);
}

bool ToneStage::canProcessStageByStage (const float* left, const float* right, int numSamples) const noexcept
{
    if (highCut.isSmoothing() || lowCut.isSmoothing() || recirculation.isSmoothing() || size.isSmoothing()
        || diffusion.isSmoothing() || lfoRate.isSmoothing() || width.isSmoothing())
        return false;

    // Without recirculation each input gains 0 x the last output: exactly
    // nothing, for a finite last output and an input other than -0 (which
    // would take the sign of that product; +0 stays +0 either way). Silence
    // therefore takes this path too, as the branches' stages see it between
    // notes.
    if (recirculationValue != 0.0f || ! std::isfinite (lastLeft) || ! std::isfinite (lastRight))
        return false;

    // Bounded input keeps every sum in the diffuser and the filters finite
    // (the all-pass cascade's transient gain stays far below 1e18).
    constexpr float largest = 1.0e20f;
    const auto usable = [] (float x) { return std::abs (x) < largest && ! (x == 0.0f && std::signbit (x)); };
    auto unusable = 0;

    for (int n = 0; n < numSamples; ++n)
        unusable |= (usable (left[n]) && usable (right[n])) ? 0 : 1;

    return unusable == 0;
}

void ToneStage::processStageByStage (float* left, float* right, int numSamples) noexcept
{
    const auto d = diffuseStretch (left, right, numSamples);
    filterStretch (left, right, numSamples);
    mixStretch (left, right, numSamples, d);
}

float ToneStage::diffuseStretch (float* left, float* right, int numSamples) noexcept
{
    // None of these moves during the stretch, so the first sample's calls
    // are the only ones that can change anything.
    const auto d = juce::jlimit (0.0f, 1.0f, diffusion.getNextValue());
    diffuser.setDiffusion (d);

    if (const auto rate = lfoRate.getNextValue(); rate != diffuser.getLfoRate())
        diffuser.setLfoRate (rate);

    auto& s = stretch;

    for (int n = 0; n < numSamples; ++n)
        s.depths[(size_t) n] = modulationDepth.getNextValue();

    // In place: the cascade, then the filtered cascade, replace the input.
    diffuser.process (left, right, s.firstStageLeft.data(), s.firstStageRight.data(), s.depths.data(), numSamples);
    return d;
}

void ToneStage::filterStretch (float* left, float* right, int numSamples) noexcept
{
   #if SAVU_SSE2
    filterStretches<1> ({ { this } }, { { left } }, { { right } }, 0, numSamples);
   #else
    for (int n = 0; n < numSamples; ++n)
    {
        left[n] = (float) lowPass[0].processSample (highPass[0].processSample (left[n]));
        right[n] = (float) lowPass[1].processSample (highPass[1].processSample (right[n]));
    }
   #endif
}

void ToneStage::mixStretch (float* left, float* right, int numSamples, float d) noexcept
{
    auto& s = stretch;
    lastLeft = left[numSamples - 1];
    lastRight = right[numSamples - 1];

    const auto k = 1.0f - d;
    const auto spread = 1.0f - juce::jlimit (0.0f, 1.0f, width.getNextValue());

    for (int n = 0; n < numSamples; ++n)
    {
        const auto i = (size_t) n;
        const auto mL = (k * s.firstStageLeft[i] + left[n]) / (k + 1.0f);
        const auto mR = (k * s.firstStageRight[i] + right[n]) / (k + 1.0f);
        left[n] = mL + spread * mR;
        right[n] = mR + spread * mL;
    }
}

void ToneStage::process (float* left, float* right, int numSamples) noexcept
{
    for (int start = 0; start < numSamples; start += AllPassDiffuser::maximumBlockSize)
    {
        const auto n = juce::jmin (AllPassDiffuser::maximumBlockSize, numSamples - start);

        if (canProcessStageByStage (left + start, right + start, n))
        {
            processStageByStage (left + start, right + start, n);
        }
        else
        {
            for (int i = start; i < start + n; ++i)
                processSample (left[i], right[i]);
        }
    }
}

void ToneStage::process (juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.getNumChannels() < 2)
        return;

    process (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples());
}

template <size_t N>
void ToneStage::process (const std::array<ToneStage*, N>& stages, const std::array<float*, N>& lefts,
                         const std::array<float*, N>& rights, int numSamples) noexcept
{
    static_assert (N >= 1 && N <= 4, "four stages at most");

    for (int start = 0; start < numSamples; start += AllPassDiffuser::maximumBlockSize)
    {
        const auto n = juce::jmin (AllPassDiffuser::maximumBlockSize, numSamples - start);
        auto together = true;

        for (size_t k = 0; k < N; ++k)
            together = together && stages[k]->canProcessStageByStage (lefts[k] + start, rights[k] + start, n);

       #if SAVU_SSE2
        if (together && N > 1)
        {
            std::array<float, N> diffusions {};

            for (size_t k = 0; k < N; ++k)
                diffusions[k] = stages[k]->diffuseStretch (lefts[k] + start, rights[k] + start, n);

            filterStretches (stages, lefts, rights, start, n);

            for (size_t k = 0; k < N; ++k)
                stages[k]->mixStretch (lefts[k] + start, rights[k] + start, n, diffusions[k]);

            continue;
        }
       #endif

        for (size_t k = 0; k < N; ++k)
            stages[k]->process (lefts[k] + start, rights[k] + start, n);
    }
}

#if SAVU_SSE2
template <size_t N>
void ToneStage::filterStretches (const std::array<ToneStage*, N>& stages, const std::array<float*, N>& lefts,
                                 const std::array<float*, N>& rights, int start, int numSamples) noexcept
{
    // Stage k's left and right side in the two lanes of its own pair of
    // filters; the stages' chains run side by side.
    std::array<SideBySideIIRFilters, N> highs, lows;

    for (size_t k = 0; k < N; ++k)
    {
        highs[k] = SideBySideIIRFilters (stages[k]->highPass[0], stages[k]->highPass[1]);
        lows[k] = SideBySideIIRFilters (stages[k]->lowPass[0], stages[k]->lowPass[1]);
    }

    for (int n = start; n < start + numSamples; ++n)
    {
        for (size_t k = 0; k < N; ++k)
        {
            const auto out = _mm_cvtpd_ps (lows[k].process (highs[k].process (_mm_setr_pd (lefts[k][n], rights[k][n]))));
            lefts[k][n] = _mm_cvtss_f32 (out);
            rights[k][n] = _mm_cvtss_f32 (_mm_shuffle_ps (out, out, _MM_SHUFFLE (1, 1, 1, 1)));
        }
    }

    for (size_t k = 0; k < N; ++k)
    {
        highs[k].storeState (stages[k]->highPass[0], stages[k]->highPass[1]);
        lows[k].storeState (stages[k]->lowPass[0], stages[k]->lowPass[1]);
    }
}
#endif

template void ToneStage::process<3> (const std::array<ToneStage*, 3>&, const std::array<float*, 3>&,
                                     const std::array<float*, 3>&, int) noexcept;
