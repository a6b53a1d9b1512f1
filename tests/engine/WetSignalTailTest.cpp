#include "engine/WetSignalProcessor.h"
#include "engine/WetSignalSettings.h"
#include "tests/engine/DefaultSound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <map>
#include <vector>

/*  How long the wet path's answer to an impulse takes to die away.

    The energy decay curve (Schroeder's backward integration over both
    outputs) gives the times from which the energy still to come lies 20, 35
    and 50 dB below the whole response's; the late energy is the response's
    share between 6 and 10 seconds. The delays, filter frequencies and ramps
    all follow the sample rate, so none of these may depend on it.

    The render is long enough for a tail that stops decaying to show as one:
    a few-hertz floor that never dies away pushes the -50 dB point towards
    the end of the render, and 16 seconds put it well clear of where the
    tail reaches it at 48 kHz.
*/

namespace
{
constexpr double renderSeconds = 16.0;
constexpr int blockSize = 512;
constexpr juce::int64 seed = 20240617;

struct Decay
{
    double secondsTo20Db = 0.0, secondsTo35Db = 0.0, secondsTo50Db = 0.0;
    double lateDb = 0.0; // energy from 6 to 10 s against the whole response
};

/** The default sound's impulse response (1 left, 0.5 right), with the
    settings applied before prepare and before every block, as the effect
    processor applies them. */
std::vector<double> squaredResponse (double sampleRate)
{
    const auto sound = savu::test::defaultSound();
    WetSignalProcessor wet;
    wet.setRandomSeed (seed);
    sound.applyTo (wet);
    wet.prepare (sampleRate, blockSize);

    const auto total = (int) (renderSeconds * sampleRate);
    std::vector<double> squared ((size_t) total);
    juce::AudioBuffer<float> block (2, blockSize);

    for (int start = 0; start < total; start += blockSize)
    {
        const auto n = juce::jmin (blockSize, total - start);
        block.setSize (2, n, false, false, true);
        block.clear();

        if (start == 0)
        {
            block.setSample (0, 0, 1.0f);
            block.setSample (1, 0, 0.5f);
        }

        sound.applyTo (wet);
        wet.process (block);

        for (int i = 0; i < n; ++i)
        {
            const auto left = (double) block.getSample (0, i);
            const auto right = (double) block.getSample (1, i);
            squared[(size_t) (start + i)] = left * left + right * right;
        }
    }

    return squared;
}

Decay measureDecay (double sampleRate)
{
    const auto squared = squaredResponse (sampleRate);

    // remaining[n]: the energy from sample n to the end.
    std::vector<double> remaining (squared.size() + 1, 0.0);

    for (auto n = squared.size(); n-- > 0;)
        remaining[n] = remaining[n + 1] + squared[n];

    const auto total = remaining[0];
    const auto secondsTo = [&] (double db)
    {
        const auto limit = total * std::pow (10.0, db / 10.0);
        size_t n = 0;

        while (n < squared.size() && remaining[n] > limit)
            ++n;

        return (double) n / sampleRate;
    };

    const auto at = [&] (double seconds) { return juce::jmin (squared.size(), (size_t) (seconds * sampleRate)); };

    Decay d;
    d.secondsTo20Db = secondsTo (-20.0);
    d.secondsTo35Db = secondsTo (-35.0);
    d.secondsTo50Db = secondsTo (-50.0);
    d.lateDb = 10.0 * std::log10 ((remaining[at (6.0)] - remaining[at (10.0)]) / total);
    return d;
}

/** Each rate is rendered once per process: the renders take seconds. */
const Decay& decayAt (double sampleRate)
{
    static std::map<double, Decay> measured;
    auto found = measured.find (sampleRate);

    if (found == measured.end())
        found = measured.emplace (sampleRate, measureDecay (sampleRate)).first;

    return found->second;
}

std::ostream& operator<< (std::ostream& os, const Decay& d)
{
    return os << std::fixed << std::setprecision (3) << "-20 dB at " << d.secondsTo20Db << " s, -35 dB at " << d.secondsTo35Db << " s, -50 dB at "
              << d.secondsTo50Db << " s, 6 to 10 s at " << d.lateDb << " dB";
}
} // namespace

// The figures of this very render, measured on the engine before the
// high-passes' snap limit followed the sample rate (commit 8ffb463). At
// 48 kHz that change leaves every sample as it was, so they still hold; the
// -50 dB point lies where a few-hertz floor, from the same snapping, has
// taken over from the decay.
TEST (WetSignalTail, AtFortyEightKilohertzDecaysAsItDidBefore)
{
    struct Case { const char* level; double Decay::*seconds; double before; };

    const auto& d = decayAt (48000.0);

    for (const auto& c : { Case { "-20 dB", &Decay::secondsTo20Db, 2.394 }, Case { "-35 dB", &Decay::secondsTo35Db, 3.818 },
                           Case { "-50 dB", &Decay::secondsTo50Db, 9.752 } })
    {
        EXPECT_NEAR (d.*c.seconds, c.before, 0.05 * c.before) << "time to " << c.level << "; " << d;
    }
}

TEST (WetSignalTail, AtHigherRatesDecaysAsAtFortyEightKilohertz)
{
    const auto& reference = decayAt (48000.0);

    for (const auto sampleRate : { 96000.0, 192000.0 })
    {
        const auto& d = decayAt (sampleRate);
        SCOPED_TRACE (testing::Message() << sampleRate << " Hz: " << d << "; at 48 kHz: " << reference);

        EXPECT_LE (d.secondsTo50Db, 1.3 * reference.secondsTo50Db);
        EXPECT_LE (d.lateDb, reference.lateDb + 3.0);
    }
}
