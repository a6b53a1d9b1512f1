/*
 * Tests a per-sample frequency shifter and the Hilbert transformer that feeds it. Each shift case
 * passes a sine through processSample, skips half a second and reads the output spectrum with
 * SpectrumProbe. The tone must move by the shift and keep its input level, while the mirror image
 * and the unshifted tone stay at least 40 dB down. The Hilbert tests measure the phase and gain of
 * its two outputs with a single-bin transform and pin the 48 kHz coefficients. The last tests
 * check that reset restarts the oscillators exactly and that retuning keeps their phase.
 */
#include "engine/FrequencyShifterChannel.h"
#include "tests/engine/SpectrumProbe.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
using savu::test::noise;
using savu::test::makeSine;
using savu::test::SpectrumProbe;

// Runs the channel one sample at a time in order, so its state carries across the whole input.
std::vector<float> process (FrequencyShifterChannel& channel, const std::vector<float>& input)
{
    std::vector<float> out (input.size());

    for (size_t n = 0; n < input.size(); ++n)
        out[n] = channel.processSample (input[n]);

    return out;
}

struct ShiftCase
{
    double sampleRate;
    double inputHz;
    float shiftHz;
};

TEST (FrequencyShifterChannel, MovesASineByTheShiftWithTheImageFarDown)
{
    const ShiftCase cases[] = {
        { 48000.0, 1000.0, 200.0f },  { 48000.0, 1000.0, -200.0f }, { 48000.0, 1000.0, 50.0f },
        { 48000.0, 1000.0, -100.0f }, { 48000.0, 1000.0, 2000.0f }, { 48000.0, 1000.0, -500.0f },
        { 44100.0, 3000.0, 1000.0f }, { 44100.0, 440.0, -100.0f },  { 22050.0, 1000.0, 700.0f },
        { 96000.0, 5000.0, -1500.0f }, { 192000.0, 1000.0, 300.0f },
    };

    for (const auto& c : cases)
    {
        FrequencyShifterChannel channel;
        channel.prepare (c.sampleRate, 512);
        channel.setFrequency (c.shiftHz);

        // Order 17 at 192 kHz keeps the bin width at 192000/131072 ≈ 1.46 Hz, the same width order
        // 15 gives at 48 kHz.
        const int order = c.sampleRate > 100000.0 ? 17 : 15;
        const auto skip = static_cast<size_t> (c.sampleRate * 0.5);
        const auto input = makeSine (c.inputHz, c.sampleRate, skip + (size_t { 1 } << order));
        const auto out = process (channel, input);

        const SpectrumProbe in (input, skip, order, c.sampleRate);
        const SpectrumProbe spectrum (out, skip, order, c.sampleRate);

        // For 1000 Hz shifted by -200 Hz, the tone should land at 800 Hz, and the image that must
        // be suppressed sits at 1200 Hz.
        const double target = c.inputHz + c.shiftHz;
        const double image = c.inputHz - c.shiftHz;
        const double inputDb = juce::Decibels::gainToDecibels (in.amplitude (c.inputHz - 5.0, c.inputHz + 5.0));
        const double shiftedDb = juce::Decibels::gainToDecibels (spectrum.amplitude (target - 5.0, target + 5.0));

        const auto label = [&] { return std::to_string (c.inputHz) + " Hz by " + std::to_string (c.shiftHz) + " Hz at " + std::to_string (c.sampleRate); };

        EXPECT_NEAR (spectrum.peakHz (20.0, c.sampleRate * 0.45), target, 0.5) << label();
        // Both levels are read over ±5 Hz around their tone, so the shifted tone must keep the
        // input's amplitude to within 0.1 dB.
        EXPECT_NEAR (shiftedDb, inputDb, 0.1) << label();
        EXPECT_LT (spectrum.levelDb (image, 5.0), shiftedDb - 40.0) << "image, " << label();
        EXPECT_LT (spectrum.levelDb (c.inputHz, 5.0), shiftedDb - 40.0) << "unshifted residue, " << label();
    }
}

/** Phasor of a steady sine at hz in signal[from, to). */
std::complex<double> phasor (const std::vector<double>& signal, size_t from, size_t to, double hz, double sampleRate)
{
    // Correlates the signal with a complex exponential at hz and scales the sum by 2/N. A unit
    // sine spanning a whole number of periods then gives magnitude 1 and its phase, while other
    // components cancel only over whole periods.
    std::complex<double> sum;

    for (size_t n = from; n < to; ++n)
        sum += signal[n] * std::polar (1.0, -juce::MathConstants<double>::twoPi * hz * static_cast<double> (n) / sampleRate);

    return sum * (2.0 / static_cast<double> (to - from));
}

struct QuadratureCase
{
    double sampleRate;
    double hz;
};

TEST (HilbertTransformer, KeepsItsOutputsNinetyDegreesApartWithUnitGain)
{
    const QuadratureCase cases[] = {
        { 44100.0, 20.0 },    { 44100.0, 100.0 },   { 44100.0, 1000.0 },  { 44100.0, 5000.0 },
        { 44100.0, 12200.0 }, { 48000.0, 12500.0 }, { 96000.0, 15000.0 }, { 192000.0, 60.0 },
        { 22050.0, 7000.0 },
    };

    for (const auto& c : cases)
    {
        HilbertTransformer hilbert;
        hilbert.setSampleRate (static_cast<float> (c.sampleRate));

        // Two seconds to settle the lowest poles, then a whole number of periods.
        const auto settle = static_cast<size_t> (c.sampleRate * 2.0);
        // ceil(hz/2) periods spans about half a second. At 44.1 kHz, 20 Hz gives 10 periods of
        // 2205 samples, 22050 in all, and 12200 Hz gives 6100 periods, also exactly 22050 samples.
        const auto periods = std::ceil (c.hz * 0.5);
        const auto length = settle + static_cast<size_t> (std::round (periods * c.sampleRate / c.hz));

        std::vector<double> a (length), b (length);

        for (size_t n = 0; n < length; ++n)
        {
            const auto out = hilbert.process (std::sin (juce::MathConstants<double>::twoPi * c.hz * static_cast<double> (n) / c.sampleRate));
            a[n] = out.a;
            b[n] = out.b;
        }

        const auto pa = phasor (a, settle, length, c.hz, c.sampleRate);
        const auto pb = phasor (b, settle, length, c.hz, c.sampleRate);
        // Dividing pb by pa cancels the phase both outputs share, leaving how far b leads a; it
        // must be 90 degrees to within 1.
        const double lead = juce::radiansToDegrees (std::arg (pb / pa));

        EXPECT_NEAR (lead, 90.0, 1.0) << c.hz << " Hz at " << c.sampleRate;
        EXPECT_NEAR (std::abs (pa), 1.0, 0.01) << c.hz << " Hz at " << c.sampleRate;
        EXPECT_NEAR (std::abs (pb), 1.0, 0.01) << c.hz << " Hz at " << c.sampleRate;
    }
}

TEST (HilbertTransformer, CoefficientsAt48kHz)
{
    HilbertTransformer hilbert;
    hilbert.setSampleRate (48000.0f);

    const double expectedA[] = { -0.999292, -0.994632, -0.978330, -0.915817, -0.700181, -0.121149 };
    const double expectedB[] = { -0.997544, -0.989128, -0.957073, -0.838250, -0.472610, 0.462301 };

    // Every stage index is checked on both paths, so a change to the coefficient formula or to the
    // stage order fails here.
    for (int i = 0; i < HilbertTransformer::numStages; ++i)
    {
        EXPECT_NEAR (hilbert.getCoefficient (false, i), expectedA[i], 1.0e-6) << "A" << i;
        EXPECT_NEAR (hilbert.getCoefficient (true, i), expectedB[i], 1.0e-6) << "B" << i;
    }
}

TEST (FrequencyShifterChannel, ZeroShiftAfterResetKeepsTheToneInPlace)
{
    const double sampleRate = 44100.0;
    FrequencyShifterChannel channel;
    // setFrequency is never called, so the shift stays at its default. The tone must come out at
    // 1000 Hz with its amplitude within 0.005 of the input's.
    channel.prepare (sampleRate, 512);

    const int order = 15;
    const auto skip = static_cast<size_t> (sampleRate * 0.5);
    const auto input = makeSine (1000.0, sampleRate, skip + (size_t { 1 } << order));
    const auto out = process (channel, input);

    const SpectrumProbe in (input, skip, order, sampleRate);
    const SpectrumProbe spectrum (out, skip, order, sampleRate);

    EXPECT_NEAR (spectrum.peakHz (20.0, 20000.0), 1000.0, 0.5);
    EXPECT_NEAR (spectrum.amplitude (995.0, 1005.0), in.amplitude (995.0, 1005.0), 0.005);
}

TEST (FrequencyShifterChannel, ResetRestartsTheOscillators)
{
    for (const double sampleRate : { 22050.0, 48000.0, 192000.0 })
    {
        FrequencyShifterChannel channel;
        // The frequency is set before prepare and must survive reset, because the second pass has
        // to match the first bit for bit.
        channel.setFrequency (333.0f);
        channel.prepare (sampleRate, 512);

        const auto length = static_cast<size_t> (sampleRate * 0.25);
        const auto first = process (channel, noise (length, 71));

        // After a reset the channel behaves as if freshly prepared.
        channel.reset();
        // Comparing whole vectors with EXPECT_EQ requires identical floats, not merely close ones.
        EXPECT_EQ (process (channel, noise (length, 71)), first) << sampleRate;
    }
}

TEST (FrequencyShifterChannel, RetuningDoesNotRestartThePhase)
{
    // Going to 0 Hz from another shift freezes the oscillators where they
    // stand: the output differs from a channel that was at 0 Hz all along.
    const double sampleRate = 48000.0;
    FrequencyShifterChannel moved, still;

    for (auto* channel : { &moved, &still })
        channel->prepare (sampleRate, 512);

    moved.setFrequency (37.0f);
    // At 37 Hz, 1000 samples turn the oscillator by 37·1000/48000 ≈ 0.77 of a cycle before it is
    // frozen at 0 Hz.
    process (moved, std::vector<float> (1000, 0.0f));
    moved.setFrequency (0.0f);

    const auto input = makeSine (1000.0, sampleRate, 4800);
    const auto a = process (moved, input);
    const auto b = process (still, input);

    double difference = 0.0;

    // Only samples from 2400 on are compared, after both channels have run for 50 ms on the same
    // input.
    for (size_t n = 2400; n < a.size(); ++n)
        difference = std::max (difference, static_cast<double> (std::abs (a[n] - b[n])));

    EXPECT_GT (difference, 0.1);
}

} // namespace
