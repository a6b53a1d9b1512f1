#include "engine/WetSignalProcessor.h"
#include "engine/WetSignalSettings.h"
#include "tests/engine/DefaultSound.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iomanip>
#include <map>
#include <vector>

/*  How the wet path's answer to an impulse dies away, at every rate a host
    may hand.

    One 25-second render of the default sound's impulse response per rate
    gives every figure: the energy decay curve (Schroeder's backward
    integration over both outputs, in 1 ms frames) with the times from which
    the energy still to come lies 20, 35 and 50 dB below the whole
    response's; the largest sample from 20 seconds on; and each output's
    mean over the last 5 seconds, where an offset would show. The delays,
    filter frequencies and ramps all follow the sample rate, so none of
    these may depend on it.

    A filter whose poles sit on or outside the unit circle leaves an offset
    or a tail that grows; a few-hertz floor that never dies away (as the
    loop filters' snapping of quiet outputs to zero once held) keeps the
    late samples far above silence and pushes the -50 dB point late.
*/

namespace
{
constexpr double renderSeconds = 25.0;
constexpr int blockSize = 512;
constexpr juce::int64 seed = 20240617;

struct Tail
{
    bool finite = true;
    double secondsTo20Db = 0.0, secondsTo35Db = 0.0, secondsTo50Db = 0.0;
    double peakFrom20SecondsDb = -400.0;
    std::array<double, 2> meanOfLastFiveSecondsDb { { -400.0, -400.0 } };
};

double decibels (double amplitude)
{
    return amplitude > 0.0 ? 20.0 * std::log10 (amplitude) : -400.0;
}

/** The default sound's impulse response (1 left, 0.5 right), with the
    settings applied before prepare and before every block and denormals
    flushed, as the effect processor runs it. */
Tail measureTail (double sampleRate)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto sound = savu::test::defaultSound();
    WetSignalProcessor wet;
    wet.setRandomSeed (seed);
    sound.applyTo (wet);
    wet.prepare (sampleRate, blockSize);

    const auto total = (int) (renderSeconds * sampleRate);
    const auto from20Seconds = (int) (20.0 * sampleRate);
    const auto lastFiveSeconds = total - (int) (5.0 * sampleRate);

    Tail tail;
    std::vector<double> frameEnergy ((size_t) (renderSeconds * 1000.0) + 1, 0.0);
    std::array<double, 2> lateSum {};
    double peak = 0.0;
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
            const auto index = start + i;
            const std::array<double, 2> x { { (double) block.getSample (0, i), (double) block.getSample (1, i) } };
            tail.finite = tail.finite && std::isfinite (x[0]) && std::isfinite (x[1]);
            frameEnergy[(size_t) ((double) index * 1000.0 / sampleRate)] += x[0] * x[0] + x[1] * x[1];

            if (index >= from20Seconds)
                peak = juce::jmax (peak, std::abs (x[0]), std::abs (x[1]));

            if (index >= lastFiveSeconds)
                for (size_t side = 0; side < 2; ++side)
                    lateSum[side] += x[side];
        }
    }

    // remaining[k]: the energy from frame k to the end.
    std::vector<double> remaining (frameEnergy.size() + 1, 0.0);

    for (auto k = frameEnergy.size(); k-- > 0;)
        remaining[k] = remaining[k + 1] + frameEnergy[k];

    const auto secondsTo = [&] (double db)
    {
        const auto limit = remaining[0] * std::pow (10.0, db / 10.0);
        size_t k = 0;

        while (k < frameEnergy.size() && remaining[k] > limit)
            ++k;

        return (double) k / 1000.0;
    };

    tail.secondsTo20Db = secondsTo (-20.0);
    tail.secondsTo35Db = secondsTo (-35.0);
    tail.secondsTo50Db = secondsTo (-50.0);
    tail.peakFrom20SecondsDb = decibels (peak);

    for (size_t side = 0; side < 2; ++side)
        tail.meanOfLastFiveSecondsDb[side] = decibels (std::abs (lateSum[side]) / (double) (total - lastFiveSeconds));

    return tail;
}

/** Each rate is rendered once per process: the renders take seconds. */
const Tail& tailAt (double sampleRate)
{
    static std::map<double, Tail> measured;
    auto found = measured.find (sampleRate);

    if (found == measured.end())
        found = measured.emplace (sampleRate, measureTail (sampleRate)).first;

    return found->second;
}

std::ostream& operator<< (std::ostream& os, const Tail& t)
{
    return os << std::fixed << std::setprecision (3) << (t.finite ? "" : "NOT FINITE, ") << "-20 dB at " << t.secondsTo20Db
              << " s, -35 dB at " << t.secondsTo35Db << " s, -50 dB at " << t.secondsTo50Db << " s, peak from 20 s "
              << std::setprecision (1) << t.peakFrom20SecondsDb << " dBFS, mean of the last 5 s " << t.meanOfLastFiveSecondsDb[0]
              << " / " << t.meanOfLastFiveSecondsDb[1] << " dBFS";
}

class WetSignalTail : public ::testing::TestWithParam<double>
{
};
} // namespace

TEST_P (WetSignalTail, DiesAwayToSilenceAsAtFortyEightKilohertz)
{
    const auto sampleRate = GetParam();
    const auto& t = tailAt (sampleRate);
    const auto& reference = tailAt (48000.0);
    SCOPED_TRACE (testing::Message() << sampleRate << " Hz: " << t << "; at 48 kHz: " << reference);

    EXPECT_TRUE (t.finite);
    EXPECT_LE (t.secondsTo50Db, 1.3 * reference.secondsTo50Db);
    EXPECT_LT (t.peakFrom20SecondsDb, -120.0);

    for (const auto meanDb : t.meanOfLastFiveSecondsDb)
        EXPECT_LT (meanDb, -140.0);
}

INSTANTIATE_TEST_SUITE_P (Rates, WetSignalTail,
                          ::testing::Values (44100.0, 48000.0, 96000.0, 192000.0, 352800.0, 384000.0, 705600.0, 768000.0),
                          [] (const ::testing::TestParamInfo<double>& rate) { return std::to_string ((int) rate.param) + "Hz"; });

// The sound a user knows: the times to -20 and -35 dB of this very render,
// measured on the engine whose loop filters still ran in float and snapped
// their quietest outputs to zero (commit 0e501d7). The -50 dB point is not
// among them: there that engine's few-hertz floor had taken over from the
// decay (15.9 s at 44.1 kHz, 16.5 s at 48 kHz).
TEST (WetSignalTailAsBefore, TheFirstThirtyFiveDecibelsDecayAsTheyDidAtFortyFourAndFortyEightKilohertz)
{
    struct Case { double sampleRate; double secondsTo20Db, secondsTo35Db; };

    for (const auto c : { Case { 44100.0, 2.443, 3.926 }, Case { 48000.0, 2.394, 3.837 } })
    {
        const auto& t = tailAt (c.sampleRate);
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz: " << t);

        EXPECT_NEAR (t.secondsTo20Db, c.secondsTo20Db, 0.05 * c.secondsTo20Db);
        EXPECT_NEAR (t.secondsTo35Db, c.secondsTo35Db, 0.05 * c.secondsTo35Db);
    }
}
