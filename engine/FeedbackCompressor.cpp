/*
 * Keeps the compressor's settings and derives from them the cached linear threshold and the two
 * one-pole time coefficients. The setters may be called in any order, as the coefficients are only
 * computed once a positive sample rate is known.
 */
#include "engine/FeedbackCompressor.h"

#include <cmath>

namespace
{
constexpr float shortestTimeMs = 0.001f;

float timeCoefficient (float sampleRate, float milliseconds) noexcept
{
    // At 48 kHz and 10 ms this gives exp(-2π / 480) ≈ 0.987 per sample.
    return std::exp (-juce::MathConstants<float>::twoPi / (sampleRate * milliseconds * 0.001f));
}
} // namespace

void FeedbackCompressor::setSampleRate (float newSampleRate) noexcept
{
    // The negated comparison also rejects NaN; an unchanged rate skips the exp calls.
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
    // Without a rate both coefficients stay 0, so process makes the envelope jump straight to each
    // peak.
    if (! (sampleRate > 0.0f))
        return;

    attackCoefficient = timeCoefficient (sampleRate, attack);
    releaseCoefficient = timeCoefficient (sampleRate, release);
}

void FeedbackCompressor::reset() noexcept
{
    envelope = 0.0f;
}
