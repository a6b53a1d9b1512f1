#include "engine/ModulatedDelayEngine.h"

#include "engine/SnapToTarget.h"

#include <algorithm>
#include <cmath>

ModulatedDelayEngine::ModulatedDelayEngine()
    : rateRange (0.01f, 2.5f)
{
    // Skew ≈ 0.4264, so that the middle of the knob gives 0.5 Hz.
    rateRange.setSkewForCentre (0.5f);
}

void ModulatedDelayEngine::prepare (double newSampleRate, int /*maximumBlockSize*/)
{
    jassert (newSampleRate > 0.0);

    if (! (newSampleRate > 0.0))
        return;

    sampleRate = static_cast<float> (newSampleRate);

    reset();

    for (auto& oscillator : oscillators)
        oscillator.setSampleRate (static_cast<double> (sampleRate));

    const auto shelfCoefficients = juce::IIRCoefficients::makeHighShelf (static_cast<double> (sampleRate), 1600.0, 0.5, 0.75f);

    for (auto& filter : shelf)
    {
        filter.setCoefficients (shelfCoefficients);
        filter.reset();
    }

    rate.reset (static_cast<int> (std::floor (newSampleRate * 0.01)));
    depth.reset (static_cast<int> (std::floor (newSampleRate * 0.2)));
    width.reset (static_cast<int> (std::floor (newSampleRate * 0.01)));
}

void ModulatedDelayEngine::snapSettingsToTargets() noexcept
{
    // The next sample compares the values with the ones last used and
    // retunes the oscillators and pans from there.
    snapToTarget (rate);
    snapToTarget (depth);
    snapToTarget (width);
}

void ModulatedDelayEngine::reset() noexcept
{
    delayBuffer.clear();

    for (auto& filter : shelf)
        filter.reset();
}

float ModulatedDelayEngine::rateToHz (float normalisedRate) const noexcept
{
    // Limited here rather than left to the range, which only asserts.
    const float limited = std::isfinite (normalisedRate) ? juce::jlimit (0.0f, 1.0f, normalisedRate) : 0.0f;
    return rateRange.convertFrom0to1 (limited);
}

double ModulatedDelayEngine::getOscillatorFrequencyHz (int index) const noexcept
{
    return oscillators[static_cast<size_t> (juce::jlimit (0, numLines - 1, index))].getFrequency();
}

void ModulatedDelayEngine::updateOscillatorFrequencies (float normalisedRate) noexcept
{
    const float baseHz = rateToHz (normalisedRate);

    for (int k = numLines - 1; k >= 0; --k)
    {
        const auto index = static_cast<size_t> (k);
        oscillators[index].setFrequency (static_cast<double> (baseHz * rateRatios[index]));
    }
}

void ModulatedDelayEngine::updatePanGains (float newWidth) noexcept
{
    constexpr float quarterTurn = 1.5707964f;

    for (size_t side = 0; side < 2; ++side)
    {
        // Reader 0 (left taps) pans towards the left as the width grows,
        // reader 1 (right taps) towards the right.
        const float pan = side == 0 ? -newWidth : newWidth;
        const float angle = (pan * 0.5f + 0.5f) * quarterTurn;
        panLeftGain[side] = std::cos (angle);
        panRightGain[side] = std::sin (angle);
    }

    lastWidth = newWidth;
}

float ModulatedDelayEngine::outputGainFor (float limitedDepth) noexcept
{
    // (min(depth, 0.5) · 2 + 1) / 4: unity for four taps at depth 0, raised
    // up to 2 as the sweep spreads the taps and their sum loses coherence.
    return (juce::jmin (limitedDepth, 0.5f) * 2.0f + 1.0f) / static_cast<float> (numLines);
}

void ModulatedDelayEngine::processSample (float& left, float& right) noexcept
{
    for (size_t i = 0; i < static_cast<size_t> (numLines); ++i)
    {
        scratch[2 * i] = left;
        scratch[2 * i + 1] = right;
    }

    delayBuffer.write (scratch.data());

    std::array<float, 2 * numLines> delays {};
    const float dep = advanceModulation (delays);

    // Summed in locals: accumulating through the references would store
    // and reload the output on every tap.
    float sumLeft = 0.0f;
    float sumRight = 0.0f;

    for (size_t side = 0; side < 2; ++side)
    {
        std::array<float, DelayTapReader::numTaps> taps {};
        readers[side].read (taps.data(), delays.data() + side * numLines, static_cast<int> (side));

        // Each side darkens the tap whose index equals its own.
        taps[side] = shelf[side].processSingleSampleRaw (taps[side]);

        for (const auto tap : taps)
        {
            sumLeft += panLeftGain[side] * tap;
            sumRight += panRightGain[side] * tap;
        }
    }

    const float gain = outputGainFor (dep);
    left = sumLeft * gain;
    right = sumRight * gain;
}

float ModulatedDelayEngine::advanceModulation (std::array<float, 2 * numLines>& delaysInSamples) noexcept
{
    const float r = rate.getNextValue();
    const float dep = juce::jlimit (0.0f, 1.0f, depth.getNextValue());
    const float w = juce::jlimit (0.0f, 1.0f, width.getNextValue());

    // 0 at 0, 0.375 at 0.5, 1 at 1: slow at first so that small settings
    // stay subtle.
    const float t = dep * dep * (2.0f - dep);

    if (r != lastRate)
    {
        lastRate = r;
        updateOscillatorFrequencies (r);
    }

    if (w != lastWidth)
        updatePanGains (w);

    const float base = t * delayScaleMs + delayOffsetMs;
    const float samplesPerMs = sampleRate * 0.001f;

    for (int k = numLines - 1; k >= 0; --k)
    {
        const auto index = static_cast<size_t> (k);
        const float m = oscillators[index].getNextSample() * t * delayScaleMs;
        delaysInSamples[index] = (base + m) * samplesPerMs;
        delaysInSamples[index + numLines] = (base - m) * samplesPerMs;
    }

    return dep;
}

void ModulatedDelayEngine::modulateStretch (int numSamples) noexcept
{
    auto& s = stretch;
    const auto holding = ! (rate.isSmoothing() || depth.isSmoothing() || width.isSmoothing())
                         && rate.getTargetValue() == lastRate
                         && juce::jlimit (0.0f, 1.0f, width.getTargetValue()) == lastWidth;

    if (! holding)
    {
        for (int n = 0; n < numSamples; ++n)
        {
            const auto i = static_cast<size_t> (n);
            std::array<float, 2 * numLines> delays;
            const float dep = advanceModulation (delays);

            for (size_t tap = 0; tap < delays.size(); ++tap)
                s.delays[tap][i] = delays[tap];

            s.pan[0][i] = panLeftGain[0];
            s.pan[1][i] = panRightGain[0];
            s.pan[2][i] = panLeftGain[1];
            s.pan[3][i] = panRightGain[1];
            s.gain[i] = outputGainFor (dep);
        }

        return;
    }

    // Settings that hold give every sample the same depth, base delay and
    // gains (a smoothed value at rest returns its target and moves nothing),
    // so only the oscillators step, each over the whole stretch.
    const float dep = juce::jlimit (0.0f, 1.0f, depth.getNextValue());
    const float t = dep * dep * (2.0f - dep);
    const float base = t * delayScaleMs + delayOffsetMs;
    const float samplesPerMs = sampleRate * 0.001f;
    const auto count = static_cast<size_t> (numSamples);

    for (size_t k = 0; k < static_cast<size_t> (numLines); ++k)
    {
        auto& oscillator = oscillators[k];
        auto* nearer = s.delays[k].data();
        auto* further = s.delays[k + static_cast<size_t> (numLines)].data();

        for (size_t i = 0; i < count; ++i)
        {
            const float m = oscillator.getNextSample() * t * delayScaleMs;
            nearer[i] = (base + m) * samplesPerMs;
            further[i] = (base - m) * samplesPerMs;
        }
    }

    std::fill_n (s.pan[0].begin(), count, panLeftGain[0]);
    std::fill_n (s.pan[1].begin(), count, panRightGain[0]);
    std::fill_n (s.pan[2].begin(), count, panLeftGain[1]);
    std::fill_n (s.pan[3].begin(), count, panRightGain[1]);
    std::fill_n (s.gain.begin(), count, outputGainFor (dep));
}

void ModulatedDelayEngine::process (float* left, float* right, int numSamples) noexcept
{
    for (int start = 0; start < numSamples; start += stretchLength)
        processStretch (left + start, right + start, juce::jmin (stretchLength, numSamples - start));
}

void ModulatedDelayEngine::processStretch (float* left, float* right, int numSamples) noexcept
{
    // The memory first: the shortest tap reads 1/3 ms back (14 samples at
    // 44.1 kHz) and the longest 20 ms, so with the stretch far shorter than
    // the memory every read finds exactly what it would have found.
    const auto firstNewest = delayBuffer.getWriteIndex();
    delayBuffer.write (left, right, numSamples);

    modulateStretch (numSamples);
    auto& s = stretch;

    for (int side = 0; side < 2; ++side)
        for (int j = 0; j < numLines; ++j)
        {
            const auto tap = static_cast<size_t> (side * numLines + j);
            readers[static_cast<size_t> (side)].read (s.taps[tap].data(), s.delays[tap].data(), side, j, firstNewest, numSamples);
        }

    for (int n = 0; n < numSamples; ++n)
    {
        const auto i = static_cast<size_t> (n);

        // Each side darkens the tap whose index equals its own.
        s.taps[0][i] = shelf[0].processSingleSampleRaw (s.taps[0][i]);
        s.taps[numLines + 1][i] = shelf[1].processSingleSampleRaw (s.taps[numLines + 1][i]);

        float sumLeft = 0.0f;
        float sumRight = 0.0f;

        for (size_t side = 0; side < 2; ++side)
        {
            for (size_t j = 0; j < static_cast<size_t> (numLines); ++j)
            {
                const auto tap = s.taps[side * numLines + j][i];
                sumLeft += s.pan[2 * side][i] * tap;
                sumRight += s.pan[2 * side + 1][i] * tap;
            }
        }

        left[n] = sumLeft * s.gain[i];
        right[n] = sumRight * s.gain[i];
    }
}
