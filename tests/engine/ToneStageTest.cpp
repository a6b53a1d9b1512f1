#include "engine/ToneStage.h"
#include "tests/support/TestSignals.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

namespace
{
using savu::test::energy;
using savu::test::processStereo;
using savu::test::Stereo;

/** Noise at half scale unless said otherwise. */
Stereo noise (int length, juce::int64 seed, float level = 0.5f)
{
    return savu::test::stereoNoise ((size_t) length, seed, level);
}

struct Settings
{
    float recirculation = 0.0f;
    float diffusion = 1.0f;
    float width = 1.0f;
    float size = 1.0f;
    float lowCut = 20.0f;
    float highCut = 20000.0f;
    float modulationDepth = 0.0f;
    float lfoRate = 0.0f;
};

void setTargets (ToneStage& stage, const Settings& s)
{
    stage.recirculation.setTargetValue (s.recirculation);
    stage.diffusion.setTargetValue (s.diffusion);
    stage.width.setTargetValue (s.width);
    stage.size.setTargetValue (s.size);
    stage.lowCut.setTargetValue (s.lowCut);
    stage.highCut.setTargetValue (s.highCut);
    stage.modulationDepth.setTargetValue (s.modulationDepth);
    stage.lfoRate.setTargetValue (s.lfoRate);
}

// Settings are given after prepare, so they ramp; the ramps run out in
// silence before the signal starts.
void prepareWith (ToneStage& stage, double sampleRate, const Settings& s, juce::int64 seed = 1)
{
    stage.setRandomSeed (seed);
    stage.prepare (sampleRate);
    setTargets (stage, s);

    for (int n = 0; n < (int) (sampleRate * 0.02); ++n)
    {
        float left = 0.0f, right = 0.0f;
        stage.processSample (left, right);
    }
}

Stereo impulse (int length, float left, float right)
{
    Stereo x { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
    x.left[0] = left;
    x.right[0] = right;
    return x;
}

std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

bool allFinite (const std::vector<float>& x)
{
    return std::all_of (x.begin(), x.end(), [] (float v) { return std::isfinite (v); });
}

// Magnitude response in dB from an impulse response, by FFT.
std::vector<float> magnitudeDb (const std::vector<float>& response, int order)
{
    juce::dsp::FFT fft (order);
    std::vector<float> data ((size_t) (2 << order), 0.0f);
    std::copy_n (response.begin(), std::min (response.size(), (size_t) (1 << order)), data.begin());
    fft.performFrequencyOnlyForwardTransform (data.data());
    data.resize ((size_t) (1 << order) / 2 + 1);

    for (auto& v : data)
        v = juce::Decibels::gainToDecibels (v, -300.0f);

    return data;
}

// Second-order Butterworth through the bilinear transform, as the tone stage
// builds it: |H|^2 = 1 / (1 + (w / wc)^4) with prewarped w = tan (pi f / fs).
double butterworthDb (double f, double cutoff, double sampleRate, bool highPass)
{
    const auto w = std::tan (juce::MathConstants<double>::pi * f / sampleRate);
    const auto wc = std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
    const auto ratio = highPass ? wc / w : w / wc;
    return -10.0 * std::log10 (1.0 + std::pow (ratio, 4.0));
}
} // namespace

// With recirculation 0 and diffusion 1 the stage is the all-pass cascade
// through the two filters; at 44.1 and 88.2 kHz the cascade is exactly flat,
// so the impulse response's spectrum is the filters' response. Probed an
// octave either side of each cut-off. The tolerance leaves room for JUCE's
// float biquads, whose tiny outputs snap to zero: an octave below a low cut
// they pass up to 0.4 dB more than the ideal curve; a cut-off 10 % off
// would miss by 1.7 dB there.
TEST (ToneStage, LowAndHighCutAttenuateAsSecondOrderButterworthFilters)
{
    struct Case { double sampleRate; float lowCut; float highCut; };

    for (const auto c : { Case { 44100.0, 1000.0f, 20000.0f }, Case { 44100.0, 20.0f, 2000.0f },
                          Case { 44100.0, 300.0f, 5000.0f }, Case { 88200.0, 1000.0f, 20000.0f },
                          Case { 88200.0, 50.0f, 1000.0f } })
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, low cut " << c.lowCut << ", high cut " << c.highCut);

        Settings s;
        s.lowCut = c.lowCut;
        s.highCut = c.highCut;

        ToneStage stage;
        prepareWith (stage, c.sampleRate, s);

        constexpr int order = 18;
        const auto out = processStereo (stage, impulse (1 << order, 1.0f, 1.0f));
        const auto binHz = c.sampleRate / (double) (1 << order);

        for (const auto* response : { &out.left, &out.right })
        {
            const auto spectrum = magnitudeDb (*response, order);

            for (const auto f : { c.lowCut * 0.5, (double) c.lowCut, c.lowCut * 2.0,
                                  c.highCut * 0.5, (double) c.highCut, c.highCut * 2.0 })
            {
                if (f > c.sampleRate * 0.45)
                    continue;

                const auto expected = butterworthDb (f, c.lowCut, c.sampleRate, true)
                                    + butterworthDb (f, c.highCut, c.sampleRate, false);
                EXPECT_NEAR (spectrum[(size_t) std::lround (f / binHz)], expected, 0.5) << "at " << f << " Hz";
            }
        }
    }
}

// The default 20 kHz high cut lies above Nyquist below 40 kHz; it is held at
// 0.48 x the rate, so the loop stays finite and still passes the audio band.
TEST (ToneStage, DefaultHighCutStaysFiniteAndPassesAudioAtLowRates)
{
    for (const auto sampleRate : { 22050.0, 32000.0 })
    {
        SCOPED_TRACE (testing::Message() << sampleRate << " Hz");

        ToneStage stage; // default settings: recirculation 1, high cut 20 kHz
        stage.prepare (sampleRate);
        stage.recirculation.setTargetValue (0.5f);

        Stereo sine;

        for (int n = 0; n < (int) sampleRate * 2; ++n)
        {
            const auto v = 0.5f * std::sin (2.0f * juce::MathConstants<float>::pi * 1000.0f * (float) n / (float) sampleRate);
            sine.left.push_back (v);
            sine.right.push_back (v);
        }

        const auto out = processStereo (stage, sine);
        ASSERT_TRUE (allFinite (out.left));
        ASSERT_TRUE (allFinite (out.right));

        // Last second against the input's: recirculation 0.5 puts the loop's gain
        // between 1 / 1.5 and 1 / 0.5 (-3.5 to +6 dB); a filter stuck shut or
        // running away falls outside.
        const auto half = out.left.size() / 2;
        const auto gainDb = 10.0 * std::log10 (energy (out.left, half) / energy (sine.left, half));
        EXPECT_GT (gainDb, -5.0);
        EXPECT_LT (gainDb, 7.0);
    }
}

TEST (ToneStage, RecirculationCouplesEachSideIntoTheOther)
{
    struct Case { float recirculation; bool leftImpulse; };

    for (const auto c : { Case { 0.0f, true }, Case { 0.0f, false }, Case { 0.5f, true }, Case { 0.5f, false } })
    {
        SCOPED_TRACE (testing::Message() << "recirculation " << c.recirculation << (c.leftImpulse ? ", left in" : ", right in"));

        Settings s;
        s.recirculation = c.recirculation;

        ToneStage stage;
        prepareWith (stage, 48000.0, s);
        const auto out = processStereo (stage, impulse (48000 * 3, c.leftImpulse ? 1.0f : 0.0f, c.leftImpulse ? 0.0f : 1.0f));

        const auto fed = energy (c.leftImpulse ? out.left : out.right);
        const auto other = energy (c.leftImpulse ? out.right : out.left);

        EXPECT_GT (fed, 0.1);

        if (c.recirculation == 0.0f)
        {
            EXPECT_EQ (other, 0.0);
        }
        else
        {
            EXPECT_GT (other, 0.1 * fed);
        }
    }
}

TEST (ToneStage, WidthZeroGivesIdenticalChannels)
{
    for (const auto sampleRate : { 44100.0, 96000.0 })
    {
        Settings s;
        s.recirculation = 0.7f;
        s.width = 0.0f;
        s.diffusion = 0.6f;

        ToneStage stage;
        prepareWith (stage, sampleRate, s);
        const auto out = processStereo (stage, noise ((int) sampleRate, 9));

        EXPECT_EQ (out.left, out.right);
        EXPECT_GT (energy (out.left), 1.0);
    }
}

// Schroeder's backward integration: the time at which the energy still to
// come has fallen 30 dB below the total.
TEST (ToneStage, DecayTimeRisesWithRecirculation)
{
    constexpr double sampleRate = 48000.0;
    std::vector<double> decaySeconds;

    for (const auto recirculation : { 0.0f, 0.3f, 0.6f, 0.9f })
    {
        Settings s;
        s.recirculation = recirculation;

        ToneStage stage;
        prepareWith (stage, sampleRate, s);
        const auto out = processStereo (stage, impulse (1 << 20, 1.0f, 0.0f));

        std::vector<double> remaining (out.left.size() + 1, 0.0);

        for (size_t n = out.left.size(); n-- > 0;)
            remaining[n] = remaining[n + 1] + (double) out.left[n] * out.left[n] + (double) out.right[n] * out.right[n];

        size_t n30 = 0;

        while (n30 < out.left.size() && remaining[n30] > remaining[0] * 1.0e-3)
            ++n30;

        ASSERT_LT (n30, out.left.size()) << "recirculation " << recirculation << " still rings at the end";
        decaySeconds.push_back ((double) n30 / sampleRate);
    }

    for (size_t i = 1; i < decaySeconds.size(); ++i)
        EXPECT_GT (decaySeconds[i], decaySeconds[i - 1] * 1.3) << "step " << i;
}

// Outside [0, 1] the diffusion would turn the output mix's divisor k + 1 into
// 0; it sounds like the nearest end of its range instead.
TEST (ToneStage, DiffusionOutsideItsRangeSoundsLikeTheNearestEnd)
{
    struct Case { float given; float equivalent; };

    for (const auto c : { Case { 3.0f, 1.0f }, Case { 2.0f, 1.0f }, Case { -1.0f, 0.0f } })
    {
        SCOPED_TRACE (testing::Message() << "diffusion " << c.given);

        Settings given, equivalent;
        given.recirculation = equivalent.recirculation = 0.5f;
        given.diffusion = c.given;
        equivalent.diffusion = c.equivalent;

        ToneStage a, b;
        a.diffusion.setTargetValue (c.given); // no ramp through the range
        b.diffusion.setTargetValue (c.equivalent);
        prepareWith (a, 44100.0, given);
        prepareWith (b, 44100.0, equivalent);

        const auto input = noise (20000, 4);
        const auto outA = processStereo (a, input);
        const auto outB = processStereo (b, input);

        ASSERT_TRUE (allFinite (outA.left));
        EXPECT_EQ (outA.left, outB.left);
        EXPECT_EQ (outA.right, outB.right);
    }
}

// Reset keeps every setting: an unmodulated stage answers an impulse after a
// reset exactly as a freshly prepared one does.
TEST (ToneStage, ResetKeepsTheSettings)
{
    Settings s;
    s.recirculation = 0.6f;
    s.diffusion = 0.8f;
    s.width = 0.5f;
    s.size = 0.4f;
    s.lowCut = 200.0f;
    s.highCut = 6000.0f;

    // Set before prepare, so they apply at once and no ramp runs.
    ToneStage used, fresh;
    setTargets (used, s);
    setTargets (fresh, s);
    used.prepare (48000.0);
    fresh.prepare (48000.0);

    processStereo (used, noise (30000, 8));
    used.reset();

    const auto probe = impulse (30000, 1.0f, -0.5f);
    const auto a = processStereo (used, probe);
    const auto b = processStereo (fresh, probe);

    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
    EXPECT_GT (energy (a.right), 0.01);
}

TEST (ToneStage, SeededRunsRepeatSampleBySampleAndOtherSeedsDiffer)
{
    Settings s;
    s.recirculation = 0.5f;
    s.modulationDepth = 0.02f;
    s.lfoRate = 30.0f;

    const auto input = noise (48000, 3);
    const auto render = [&] (juce::int64 seed)
    {
        ToneStage stage;
        prepareWith (stage, 48000.0, s, seed);
        return processStereo (stage, input);
    };

    const auto a = render (100), b = render (100), c = render (101);
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
    EXPECT_NE (a.left, c.left);
}

// Ramps that cross block boundaries, modulation running: the block API gives
// the same samples however the signal is cut.
TEST (ToneStage, OneBlockAndSplitBlocksGiveIdenticalOutput)
{
    constexpr int length = 20000;
    const auto input = noise (length, 6);

    const auto render = [&] (const std::vector<int>& blockSizes)
    {
        ToneStage stage;
        stage.setRandomSeed (77);
        stage.prepare (48000.0);
        setTargets (stage, { 0.7f, 0.5f, 0.3f, 0.6f, 150.0f, 9000.0f, 0.05f, 12.0f });

        juce::AudioBuffer<float> buffer (2, length);
        buffer.copyFrom (0, 0, input.left.data(), length);
        buffer.copyFrom (1, 0, input.right.data(), length);

        int start = 0;

        for (size_t i = 0; start < length; ++i)
        {
            const auto count = std::min (blockSizes[i % blockSizes.size()], length - start);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, count);
            stage.process (block);
            start += count;
        }

        return buffer;
    };

    const auto whole = render ({ length });

    for (const auto& sizes : { std::vector<int> { 1 }, std::vector<int> { 512 }, std::vector<int> { 7, 300, 64, 1024, 13 } })
    {
        const auto split = render (sizes);

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < length; ++n)
                ASSERT_EQ (split.getSample (ch, n), whole.getSample (ch, n)) << "channel " << ch << ", sample " << n;
    }
}

// Extreme settings at every supported rate: the output stays finite, and at
// full recirculation the loop never gains energy once the input stops. The
// first half second after the input is skipped: the diffuser still releases
// what it holds then.
TEST (ToneStage, StaysFiniteAndNeverRunsAwayAtAnyRate)
{
    const std::vector<Settings> extremes {
        { 1.0f, 1.0f, 1.0f, 1.0f, 10.0f, 20000.0f, 0.0f, 0.0f },
        { 1.0f, 0.0f, 0.0f, 0.0f, 10.0f, 20000.0f, 1.0f, 50.0f },
        { 1.0f, 0.5f, 1.0f, 0.3f, 5000.0f, 20000.0f, 0.02f, 0.002f },
        { 0.9f, 1.0f, 0.5f, 1.0f, 10.0f, 30000.0f, 0.5f, 10.0f },
    };

    for (const auto sampleRate : { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        for (size_t i = 0; i < extremes.size(); ++i)
        {
            SCOPED_TRACE (testing::Message() << sampleRate << " Hz, settings " << i);

            ToneStage stage;
            prepareWith (stage, sampleRate, extremes[i]);

            const auto driven = processStereo (stage, noise ((int) (sampleRate * 0.25), 10));
            ASSERT_TRUE (allFinite (driven.left));
            ASSERT_TRUE (allFinite (driven.right));

            constexpr size_t windows = 5;
            const auto window = (size_t) (sampleRate * 0.5);
            const Stereo silence { std::vector<float> (window * windows), std::vector<float> (window * windows) };
            const auto tail = processStereo (stage, silence);
            ASSERT_TRUE (allFinite (tail.left));
            ASSERT_TRUE (allFinite (tail.right));

            std::vector<double> e;

            for (size_t w = 0; w < windows; ++w)
            {
                const auto from = (long) (w * window), to = (long) ((w + 1) * window);
                const auto square = [] (double sum, float v) { return sum + (double) v * v; };
                e.push_back (std::accumulate (tail.left.begin() + from, tail.left.begin() + to, 0.0, square)
                             + std::accumulate (tail.right.begin() + from, tail.right.begin() + to, 0.0, square));
            }

            for (size_t w = 2; w < windows; ++w)
            {
                EXPECT_LE (e[w], e[w - 1] * 1.05 + 1.0e-9) << "window " << w;
            }

            EXPECT_LE (e[windows - 1], e[1] + 1.0e-9);
        }
    }
}

namespace
{
// StagesTogetherMatchEachStageSampleBySampleBitForBit at one rate.
void stagesTogetherMatchEachStageAlone (double sampleRate)
{
    constexpr size_t numStages = 3;
    constexpr int length = 6000;
    constexpr int blockSize = 512;
    const std::array<Settings, numStages> settings { {
        { 0.0f, 0.8f, 0.6f, 0.7f, 100.0f, 15000.0f, 0.02f, 0.5f },
        { 0.0f, 1.0f, 1.0f, 0.3f, 400.0f, 6000.0f, 0.2f, 3.0f },
        { 0.0f, 0.4f, 0.2f, 1.0f, 20.0f, 20000.0f, 0.0f, 0.0f },
    } };

    std::array<std::unique_ptr<ToneStage>, numStages> together, alone;
    std::array<Stereo, numStages> inputs;

    for (size_t k = 0; k < numStages; ++k)
    {
        together[k] = std::make_unique<ToneStage>();
        alone[k] = std::make_unique<ToneStage>();
        prepareWith (*together[k], sampleRate, settings[k], 10 + (juce::int64) k);
        prepareWith (*alone[k], sampleRate, settings[k], 10 + (juce::int64) k);
        // Stage 2 hears a signal so quiet that its filters often snap to zero.
        inputs[k] = noise (length, 20 + (juce::int64) k, k == 2 ? 1.0e-4f : 0.5f);
    }

    // Silent stretches, which the stages take stage by stage, and a stretch
    // holding -0, which they take sample by sample.
    std::fill (inputs[2].left.begin() + 2000, inputs[2].left.begin() + 2600, 0.0f);
    std::fill (inputs[0].left.begin() + 4096, inputs[0].left.end(), 0.0f);
    std::fill (inputs[0].right.begin() + 4096, inputs[0].right.end(), 0.0f);
    inputs[0].right[5000] = -0.0f;

    std::array<ToneStage*, numStages> stages {};
    std::array<float*, numStages> lefts {}, rights {};

    for (size_t k = 0; k < numStages; ++k)
        stages[k] = together[k].get();

    auto outputs = inputs;

    for (int start = 0; start < length; start += blockSize)
    {
        // Stage 0 ramps its low cut, stage 1 recirculates for a while.
        if (start == 1024)
        {
            for (auto* stage : { together[0].get(), alone[0].get() })
                stage->lowCut.setTargetValue (300.0f);

            for (auto* stage : { together[1].get(), alone[1].get() })
                stage->recirculation.setTargetValue (0.5f);
        }

        if (start == 3072)
            for (auto* stage : { together[1].get(), alone[1].get() })
                stage->recirculation.setTargetValue (0.0f);

        const auto count = std::min (blockSize, length - start);

        for (size_t k = 0; k < numStages; ++k)
        {
            lefts[k] = outputs[k].left.data() + start;
            rights[k] = outputs[k].right.data() + start;
        }

        ToneStage::process (stages, lefts, rights, count);

        for (size_t k = 0; k < numStages; ++k)
        {
            for (int n = start; n < start + count; ++n)
            {
                auto left = inputs[k].left[(size_t) n];
                auto right = inputs[k].right[(size_t) n];
                alone[k]->processSample (left, right);
                // Bits, not values: -0 and +0 compare equal.
                ASSERT_EQ (bitsOf (outputs[k].left[(size_t) n]), bitsOf (left)) << "stage " << k << ", sample " << n;
                ASSERT_EQ (bitsOf (outputs[k].right[(size_t) n]), bitsOf (right)) << "stage " << k << ", sample " << n;
            }
        }
    }
}
} // namespace

// The feedback branches' three stages run together, their filters side by
// side; every stage must still give what it gives on its own sample by
// sample, also while one of them ramps a setting or recirculates (and so
// cannot take its stretch stage by stage) or its input falls silent. Above
// 48 kHz the high-pass lanes snap at a limit of their own.
TEST (ToneStage, StagesTogetherMatchEachStageSampleBySampleBitForBit)
{
    for (const auto sampleRate : { 48000.0, 192000.0 })
    {
        SCOPED_TRACE (testing::Message() << sampleRate << " Hz");
        stagesTogetherMatchEachStageAlone (sampleRate);
    }
}
