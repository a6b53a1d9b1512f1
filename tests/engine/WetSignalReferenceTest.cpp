#include "engine/WetSignalProcessor.h"
#include "engine/WetSignalSettings.h"
#include "tests/engine/DefaultSound.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

/*  The wet path's sound, pinned down by renders kept in engine/fixtures.

    Each case renders an impulse response and a few seconds of noise through
    a seeded wet path, with its settings fanned out before every block as the
    effect processor does, and compares four excerpts of 1024 frames (the
    onset, a third, two thirds and the end of the render) with the stored
    ones. The end of a render carries everything the feedback loops have
    accumulated, so a change anywhere earlier shows there too.

    Setting SAVU_WRITE_REFERENCE_RENDERS to a folder writes the excerpts there
    instead of comparing them: that is how the fixtures were made, from the
    engine as it was before it was optimised. All of them were made again
    when the filters inside and after the loops moved to double precision
    and stopped snapping quiet outputs to zero: the renders moved by -36 to
    -121 dB (energy of the difference against the excerpt), almost all of it
    below 100 Hz, where the float filters' own errors had been (above
    100 Hz, -48 to -127 dB). Files are raw little-endian float32, per
    excerpt the left channel and then the right.
*/

namespace
{
using savu::test::defaultSound;
using savu::test::Stereo;

constexpr int excerptFrames = 1024;
constexpr int numExcerpts = 4;
constexpr juce::int64 seed = 20240617;

/** Settings that take effect from a time on (in seconds into the render). */
using Schedule = std::function<void (WetSignalSettings&, double& preDelaySamples, double seconds)>;

struct ReferenceCase
{
    std::string name;
    double sampleRate;
    int blockSize;
    Schedule schedule;
};

void PrintTo (const ReferenceCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<ReferenceCase> referenceCases()
{
    return {
        { "defaults", 48000.0, 512, [] (WetSignalSettings&, double&, double) {} },

        // Full feedback; frozen from one second on, so the reverb holds what
        // came in before.
        { "freeze", 44100.0, 256, [] (WetSignalSettings& s, double&, double seconds)
          {
              s.feedbackPercent = 100.0f;
              s.freeze = seconds >= 1.0;
          } },

        // Every branch audible, forwards and reversed, up and down, the
        // frequency shift up and then down; widest modulation, narrowed image,
        // a pre-delay.
        { "shifts", 96000.0, 480, [] (WetSignalSettings& s, double& preDelaySamples, double seconds)
          {
              const auto secondHalf = seconds >= 1.0;
              s.branchLevelPercent = { 100.0f, 100.0f, 100.0f };
              s.pitchShift1Semitones = 7.0f;
              s.pitchShift1Reverse = ! secondHalf;
              s.pitchShift2Semitones = secondHalf ? -0.1f : -12.0f;
              s.pitchShift2Reverse = secondHalf;
              s.freqShiftHz = secondHalf ? -100.0f : 250.0f;
              s.freqShiftReverse = ! secondHalf;
              s.modPercent = 100.0f;
              s.widthPercent = 40.0f;
              preDelaySamples = 1200.0;
          } },

        // The cut-offs at the far ends of their ranges, then ramping to the
        // other ends; smallest size, no diffusion, high feedback, at a low
        // rate where the high cut is held below Nyquist.
        { "cutoffs", 22050.0, 1000, [] (WetSignalSettings& s, double&, double seconds)
          {
              const auto secondHalf = seconds >= 1.0;
              s.lowCutHz = secondHalf ? 10.0f : 5000.0f;
              s.highCutHz = secondHalf ? 20000.0f : 100.0f;
              s.sizePercent = 0.0f;
              s.diffusionPercent = 0.0f;
              s.feedbackPercent = 90.0f;
              s.branchLevelPercent = { 60.0f, 60.0f, 60.0f };
              s.freqShiftHz = 40.0f;
          } },
    };
}

struct ReferenceSignal
{
    std::string name;
    double seconds;
};

const std::vector<ReferenceSignal> referenceSignals { { "impulse", 2.0 }, { "noise", 3.0 } };

Stereo makeInput (const ReferenceSignal& signal, double sampleRate)
{
    const auto length = (size_t) (signal.seconds * sampleRate);

    if (signal.name == "noise")
        return savu::test::stereoNoise (length, 77, 0.5f);

    auto x = savu::test::silence (length);
    x.left[0] = 1.0f;
    x.right[0] = 0.5f;
    return x;
}

Stereo render (const ReferenceCase& c, const Stereo& input)
{
    WetSignalProcessor wet;
    wet.setRandomSeed (seed);

    auto apply = [&] (double seconds)
    {
        auto sound = defaultSound();
        double preDelaySamples = 0.0;
        c.schedule (sound, preDelaySamples, seconds);
        sound.applyTo (wet);

        for (auto& line : wet.preDelayLines)
            line.delaySamples.setTargetValue (preDelaySamples);
    };

    // Settings before prepare start snapped, as after a host's prepare.
    apply (0.0);
    wet.prepare (c.sampleRate, c.blockSize);

    Stereo out = input;
    const auto total = (int) input.left.size();
    juce::AudioBuffer<float> block (2, c.blockSize);

    for (int start = 0; start < total; start += c.blockSize)
    {
        const auto n = juce::jmin (c.blockSize, total - start);
        block.setSize (2, n, false, false, true);
        block.copyFrom (0, 0, input.left.data() + start, n);
        block.copyFrom (1, 0, input.right.data() + start, n);
        apply ((double) start / c.sampleRate);
        wet.process (block);
        std::copy (block.getReadPointer (0), block.getReadPointer (0) + n, out.left.begin() + start);
        std::copy (block.getReadPointer (1), block.getReadPointer (1) + n, out.right.begin() + start);
    }

    return out;
}

/** The four excerpts, each left then right. */
std::vector<float> excerpts (const Stereo& out)
{
    const auto total = out.left.size();
    std::vector<float> result;

    for (int e = 0; e < numExcerpts; ++e)
    {
        const auto start = e == numExcerpts - 1 ? total - excerptFrames : total * (size_t) e / (numExcerpts - 1);

        for (const auto* channel : { &out.left, &out.right })
            result.insert (result.end(), channel->begin() + (std::ptrdiff_t) start,
                           channel->begin() + (std::ptrdiff_t) start + excerptFrames);
    }

    return result;
}

juce::File fixtureFile (const juce::File& folder, const ReferenceCase& c, const ReferenceSignal& signal)
{
    return folder.getChildFile (juce::String (c.name + "-" + signal.name + ".f32"));
}

std::vector<float> readFloats (const juce::File& file)
{
    juce::MemoryBlock data;

    if (! file.loadFileAsData (data))
        return {};

    juce::MemoryInputStream stream (data, false);
    std::vector<float> values (data.getSize() / sizeof (float));

    for (auto& v : values)
        v = stream.readFloat(); // little-endian

    return values;
}

void writeFloats (const juce::File& file, const std::vector<float>& values)
{
    juce::FileOutputStream stream (file);
    stream.setPosition (0);
    stream.truncate();

    for (const auto v : values)
        stream.writeFloat (v); // little-endian
}

class WetSignalReference : public ::testing::TestWithParam<ReferenceCase>
{
};

TEST_P (WetSignalReference, SoundsAsTheStoredRenders)
{
    const auto& c = GetParam();

    if (const auto* target = std::getenv ("SAVU_WRITE_REFERENCE_RENDERS"))
    {
        const juce::File folder (target);
        ASSERT_TRUE (folder.createDirectory());

        for (const auto& signal : referenceSignals)
            writeFloats (fixtureFile (folder, c, signal), excerpts (render (c, makeInput (signal, c.sampleRate))));

        GTEST_SKIP() << "wrote the renders to " << target;
    }

    const juce::File folder (SAVU_ENGINE_FIXTURES_DIR);

    for (const auto& signal : referenceSignals)
    {
        const auto out = render (c, makeInput (signal, c.sampleRate));

        for (size_t n = 0; n < out.left.size(); ++n)
            ASSERT_TRUE (std::isfinite (out.left[n]) && std::isfinite (out.right[n])) << signal.name << ", n " << n;

        const auto actual = excerpts (out);
        const auto expected = readFloats (fixtureFile (folder, c, signal));
        ASSERT_EQ (expected.size(), actual.size()) << fixtureFile (folder, c, signal).getFullPathName();

        // Judged excerpt by excerpt, so that a quiet tail counts as much as a
        // loud onset; an excerpt that is silent in the render (the pre-delay)
        // is judged against the level of the whole file.
        const auto excerptLength = actual.size() / numExcerpts;
        auto energy = [] (const float* x, size_t n)
        {
            double sum = 0.0;

            for (size_t i = 0; i < n; ++i)
                sum += (double) x[i] * x[i];

            return sum;
        };

        const auto meanExcerptEnergy = energy (expected.data(), expected.size()) / numExcerpts;
        ASSERT_GT (meanExcerptEnergy, 0.0) << signal.name;

        for (size_t e = 0; e < (size_t) numExcerpts; ++e)
        {
            const auto* a = actual.data() + e * excerptLength;
            const auto* b = expected.data() + e * excerptLength;
            double differenceEnergy = 0.0;
            size_t differing = 0;

            for (size_t i = 0; i < excerptLength; ++i)
            {
                const auto d = (double) a[i] - (double) b[i];
                differenceEnergy += d * d;
                differing += a[i] != b[i] ? 1 : 0;
            }

            auto referenceEnergy = energy (b, excerptLength);

            if (referenceEnergy == 0.0)
                referenceEnergy = meanExcerptEnergy;

            const auto relativeDb = differenceEnergy > 0.0 ? 10.0 * std::log10 (differenceEnergy / referenceEnergy) : -400.0;

            // The arithmetic is the one the renders were made with: every
            // sample comes out the same, bit for bit.
            EXPECT_EQ (differing, 0u) << signal.name << ", excerpt " << e << ": " << differing
                                      << " samples differ, " << relativeDb << " dB relative to the render";
            EXPECT_LT (relativeDb, -100.0) << signal.name << ", excerpt " << e;
        }
    }
}

std::string caseName (const ::testing::TestParamInfo<ReferenceCase>& c)
{
    return c.param.name;
}

INSTANTIATE_TEST_SUITE_P (Cases, WetSignalReference, ::testing::ValuesIn (referenceCases()), caseName);

} // namespace
