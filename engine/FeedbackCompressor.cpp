#include "engine/FeedbackCompressor.h"

#include <cmath>

namespace
{
constexpr float shortestTimeMs = 0.001f;

float timeCoefficient (float sampleRate, float milliseconds) noexcept
{
    return std::exp (-juce::MathConstants<float>::twoPi / (sampleRate * milliseconds * 0.001f));
}
} // namespace

void FeedbackCompressor::setSampleRate (float newSampleRate) noexcept
{
    if (! (newSampleRate > 0.0f) || newSampleRate == sampleRate)
        return;

    sampleRate = newSampleRate;
    updateCoefficients();
}

void FeedbackCompressor::setThreshold (float newThresholdDb) noexcept
{
    if (! std::isfinite (newThresholdDb) || newThresholdDb == threshold)
        return;

    threshold = newThresholdDb;
    thresholdGain = std::pow (10.0f, threshold / 20.0f);
}

void FeedbackCompressor::setRatio (float newRatio) noexcept
{
    ratio = newRatio >= 1.0f ? newRatio : 1.0f; // also catches NaN
}

void FeedbackCompressor::setAttack (float newAttackMs) noexcept
{
    newAttackMs = newAttackMs >= shortestTimeMs ? newAttackMs : shortestTimeMs;

    if (newAttackMs == attack)
        return;

    attack = newAttackMs;
    updateCoefficients();
}

void FeedbackCompressor::setRelease (float newReleaseMs) noexcept
{
    newReleaseMs = newReleaseMs >= shortestTimeMs ? newReleaseMs : shortestTimeMs;

    if (newReleaseMs == release)
        return;

    release = newReleaseMs;
    updateCoefficients();
}

void FeedbackCompressor::updateCoefficients() noexcept
{
    if (! (sampleRate > 0.0f))
        return;

    attackCoefficient = timeCoefficient (sampleRate, attack);
    releaseCoefficient = timeCoefficient (sampleRate, release);
}

void FeedbackCompressor::reset() noexcept
{
    envelope.fill (0.0f);
}

float FeedbackCompressor::gainForEnvelope (float e) const noexcept
{
    if (thresholdGain >= e)
        return 1.0f;

    return std::pow (e / thresholdGain, 1.0f / ratio - 1.0f);
}

void FeedbackCompressor::process (float& left, float& right) noexcept
{
    // Both envelopes follow the same peak from the same start (reset clears
    // them together), so they are always equal: one envelope step and one
    // gain serve both channels.
    const auto peak = juce::jmax (std::abs (left), std::abs (right));
    auto e = envelope[0];
    const auto k = peak >= e ? attackCoefficient : releaseCoefficient;
    e = k * (e - peak) + peak;
    envelope[0] = envelope[1] = e;

    const auto gain = gainForEnvelope (e);
    left *= gain;
    right *= gain;
}

float FeedbackCompressor::getEnvelope (int channel) const noexcept
{
    return juce::isPositiveAndBelow (channel, maximumChannels) ? envelope[(size_t) channel] : 0.0f;
}
