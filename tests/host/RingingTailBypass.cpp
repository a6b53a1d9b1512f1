/*
 * Runs a fixed test signal through a caller's processing callback block by block, throws the
 * bypass through a second callback at block boundaries chosen from the signal, and records per
 * channel what went in and what came out. The checking methods only read those recordings, and
 * most of them index by bypassOn and bypassOff, so they assume both switches happened;
 * expectSwitchesWithoutClicks asserts that before any of them run.
 */
#include "tests/host/RingingTailBypass.h"

#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace savu::test
{
namespace
{
float inputAt (size_t sample)
{
    const auto seconds = (double) sample / RingingTailBypass::sampleRate;

    // Silent in [0.5 s, 1.5 s): sample 24000 gives 0, and the sine returns at sample 72000.
    if (seconds >= 0.5 && seconds < 1.5)
        return 0.0f;

    return 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * seconds);
}

size_t samplesOf (double seconds)
{
    // Truncates, so samplesOf (3.0) is 144000 and samplesOf (0.1) is 4800.
    return (size_t) (seconds * RingingTailBypass::sampleRate);
}

float peakOf (const std::vector<float>& x, size_t from, size_t to)
{
    // Covers [from, to) and gives 0 on an empty range.
    float peak = 0.0f;

    for (auto n = from; n < to; ++n)
        peak = juce::jmax (peak, std::abs (x[n]));

    return peak;
}
} // namespace

RingingTailBypass::RingingTailBypass (int blockSize, const ProcessBlock& process, const SetBypassed& setBypassed,
                                      int numInputChannels)
{
    juce::AudioBuffer<float> block (numChannels, blockSize);
    const auto recentSamples = samplesOf (0.1);

    // Only whole blocks go in: with 512-sample blocks that is 281 blocks, 143872 samples, and the
    // rest of the 3 s is never sent.
    for (size_t start = 0; start + (size_t) blockSize <= samplesOf (3.0); start += (size_t) blockSize)
    {
        // A bypassOn of 0 means "not yet"; once set it is at least 48000, so it cannot read as
        // unset again.
        if (bypassOn == 0 && start >= samplesOf (1.0))
        {
            const auto last = juce::jmax (std::abs (output[0][start - 1]), std::abs (output[1][start - 1]));
            const auto recentPeak = juce::jmax (peakOf (output[0], start - recentSamples, start),
                                                peakOf (output[1], start - recentSamples, start));

            // For example, a recent peak of 0.3 and a last sample of 0.16 switches, since 0.16 is
            // at least 0.15.
            if (last >= 0.5f * recentPeak)
            {
                // Called before this block is processed, so the block starting at start is the
                // first one bypassed, which is the sample bypassOn records.
                setBypassed (true);
                bypassOn = start;
            }
        }
        else if (bypassOn != 0 && bypassOff == 0 && start >= samplesOf (2.0) && std::abs (inputAt (start)) >= 0.4f)
        {
            // Reached only once the bypass is on and has not yet gone off, after 2 s, when the
            // block's first input sample is 0.4 or more in magnitude.
            setBypassed (false);
            bypassOff = start;
        }

        for (int channel = 0; channel < numChannels; ++channel)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto value = inputAt (start + (size_t) i);
                // The recording holds the true signal even for an output-only channel, whose block
                // is filled with the stale pattern, so delayedInput compares that channel with the
                // first input's signal.
                block.setSample (channel, i, channel < numInputChannels ? value : staleSample (i));
                input[channel].push_back (value);
            }
        }

        // Processing happens in place: what the callback leaves in the block is recorded as
        // output.
        process (block);

        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < blockSize; ++i)
                output[channel].push_back (block.getSample (channel, i));
    }
}

float RingingTailBypass::largestJumpAcross (size_t switchSample) const
{
    const auto from = switchSample - 1;
    // The window runs from the sample before the switch to one past the end of its fade.
    const auto to = switchSample + (size_t) fadeSamples + 1;
    return juce::jmax (largestJump (output[0], from, to), largestJump (output[1], from, to));
}

float RingingTailBypass::largestJumpElsewhere() const
{
    float largest = 0.0f;
    const auto end = output[0].size();

    // Three stretches that leave out both switch windows: before the switch on, between the two
    // fades, and after the switch off's fade.
    for (const auto& x : output)
        largest = std::max ({ largest,
                              largestJump (x, 1, bypassOn - 1),
                              largestJump (x, bypassOn + (size_t) fadeSamples + 1, bypassOff - 1),
                              largestJump (x, bypassOff + (size_t) fadeSamples + 1, end) });

    return largest;
}

float RingingTailBypass::delayedInput (int channel, size_t sample, int latencySamples) const
{
    // Samples earlier than the latency count as 0; with a latency of 64, sample 10 gives 0 and
    // sample 100 gives input[36].
    return sample < (size_t) latencySamples ? 0.0f : input[channel][sample - (size_t) latencySamples];
}

float RingingTailBypass::hardSwitchJumpOn (int latencySamples) const
{
    float largest = 0.0f;

    // The step an instant switch would make: from the last output before bypassOn to the delayed
    // input at bypassOn.
    for (int channel = 0; channel < numChannels; ++channel)
        largest = juce::jmax (largest, std::abs (delayedInput (channel, bypassOn, latencySamples) - output[channel][bypassOn - 1]));

    return largest;
}

size_t RingingTailBypass::firstDifferenceFromDelayedInput (size_t from, size_t to, int latencySamples) const
{
    // Scans sample by sample across both channels, so the earliest differing sample wins; the
    // comparison is exact, not within a tolerance.
    for (auto n = from; n < to; ++n)
        for (int channel = 0; channel < numChannels; ++channel)
            if (output[channel][n] != delayedInput (channel, n, latencySamples))
                return n;

    return to;
}

juce::String RingingTailBypass::describeSample (size_t sample, int latencySamples) const
{
    // Empty past the end of the recording, so a caller can pass any index a search returned.
    if (sample >= output[0].size())
        return {};

    juce::String text;

    for (int channel = 0; channel < numChannels; ++channel)
        text << "; at " << (juce::int64) sample << " channel " << channel << " puts out " << output[channel][sample]
             << " for a delayed input of " << delayedInput (channel, sample, latencySamples);

    return text;
}

float RingingTailBypass::peakOutput (size_t from, size_t to) const
{
    return juce::jmax (peakOf (output[0], from, to), peakOf (output[1], from, to));
}

void RingingTailBypass::expectSwitchesWithoutClicks (int latencySamples) const
{
    // ASSERT returns from this method, so a run without both switches never reaches the indexing
    // at bypassOn - 1.
    ASSERT_NE (bypassOn, 0u) << "the tail never rang loud enough after 1 s";
    ASSERT_NE (bypassOff, 0u);

    const auto own = largestJumpElsewhere();
    EXPECT_GT (hardSwitchJumpOn (latencySamples), 2.0f * own) << "a hard switch on would click";

    // A fade blends two signals, each stepping by about as much as the
    // signal does elsewhere, and adds the gain's step times their difference:
    // the tail, whose modulation is seeded anew each run, took the switch on
    // up to 1.19 times the signal's own largest step in 9 of 1500 runs. A
    // hard switch jumps by 5.7 times or more.
    const auto smooth = 1.5f * own;
    EXPECT_LE (largestJumpAcross (bypassOn), smooth) << "switching on";
    EXPECT_LE (largestJumpAcross (bypassOff), smooth) << "switching off";

    const auto end = output[0].size();
    const auto switchedOff = bypassOff + fadeSamples;
    // The loudest reference is the first channel's input peak or the output outside the span from
    // the switch on to the end of the switch off's fade.
    const auto loudest = std::max ({ peakOf (input[0], 0, end), peakOutput (0, bypassOn), peakOutput (switchedOff, end) });
    EXPECT_LE (peakOutput (bypassOn, switchedOff), loudest) << "from the switch on to " << switchedOff;

    const auto settled = bypassOn + fadeSamples;
    // Exactness is checked only from the end of the switch on's fade to bypassOff.
    const auto firstDifference = firstDifferenceFromDelayedInput (settled, bypassOff, latencySamples);
    EXPECT_EQ (firstDifference, bypassOff) << "bypassed from " << settled << describeSample (firstDifference, latencySamples);
}

} // namespace savu::test
