#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

/** Holds the level of a feedback branch's recirculating signal: a
    feed-forward peak compressor, stereo-linked, with a hard knee.

    One envelope follows the louder of the two channels with separate attack
    and release time constants; above the threshold the gain reduces every
    decibel of envelope by (1 - 1 / ratio).

    Threading: the setters and prepare belong to the owner's prepare (they
    take no lock and do not allocate, so the audio thread may call them too);
    process runs on the audio thread.
*/
class FeedbackCompressor
{
public:
    /** Threshold -6 dB, ratio 2, attack 10 ms, release 100 ms; the time
        coefficients stay 0 until a sample rate is known. */
    FeedbackCompressor() noexcept = default;

    /** Takes the sample rate (Hz); the time coefficients are recomputed when
        it changes. A rate of 0 or below is ignored. */
    void setSampleRate (float newSampleRate) noexcept;

    /** Threshold in dB (finite values only). */
    void setThreshold (float newThresholdDb) noexcept;

    /** Compression ratio, 1 (no compression) or more; smaller values count as 1. */
    void setRatio (float newRatio) noexcept;

    /** Attack time in ms, above 0 (smaller values count as 0.001 ms). */
    void setAttack (float newAttackMs) noexcept;

    /** Release time in ms, above 0 (smaller values count as 0.001 ms). */
    void setRelease (float newReleaseMs) noexcept;

    /** Zeroes the envelope. */
    void reset() noexcept;

    /** Compresses one stereo pair in place: the envelope follows
        max(|left|, |right|) and both channels get the same gain. */
    void process (float& left, float& right) noexcept;

    /** The gain for an envelope value: 1 at or below the threshold, else
        (envelope / threshold)^(1 / ratio - 1). */
    float gainForEnvelope (float envelope) const noexcept;

    float getThresholdDb() const noexcept { return threshold; }
    float getRatio() const noexcept { return ratio; }
    float getAttackMs() const noexcept { return attack; }
    float getReleaseMs() const noexcept { return release; }

    /** 10^(threshold / 20). */
    float getThresholdGain() const noexcept { return thresholdGain; }

    /** exp(-2 pi / (sample rate x attack in s)); 0 before a sample rate is known. */
    float getAttackCoefficient() const noexcept { return attackCoefficient; }

    /** exp(-2 pi / (sample rate x release in s)); 0 before a sample rate is known. */
    float getReleaseCoefficient() const noexcept { return releaseCoefficient; }

    /** The envelope, linear; stereo-linked, so one serves both channels. */
    float getEnvelope() const noexcept { return envelope; }

private:
    void updateCoefficients() noexcept;

    float sampleRate = 0.0f;
    float threshold = -6.0f;
    float ratio = 2.0f;
    float attack = 10.0f;
    float release = 100.0f;
    float thresholdGain = 0.5011872f;
    float attackCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    float envelope = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FeedbackCompressor)
};

// Defined here so that the branches' per-sample loop inlines them.
inline float FeedbackCompressor::gainForEnvelope (float e) const noexcept
{
    if (thresholdGain >= e)
        return 1.0f;

    return std::pow (e / thresholdGain, 1.0f / ratio - 1.0f);
}

inline void FeedbackCompressor::process (float& left, float& right) noexcept
{
    // Stereo-linked: per channel envelopes would follow the same peak from
    // the same start and always be equal, so one is kept for both.
    const auto peak = juce::jmax (std::abs (left), std::abs (right));
    auto e = envelope;
    const auto k = peak >= e ? attackCoefficient : releaseCoefficient;
    e = k * (e - peak) + peak;
    envelope = e;

    const auto gain = gainForEnvelope (e);
    left *= gain;
    right *= gain;
}
