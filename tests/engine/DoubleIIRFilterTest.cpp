#include "engine/DoubleIIRFilter.h"
#include "engine/FrequencyShifterChannel.h"
#include "engine/OneBranchProcessor.h"
#include "engine/ToneStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

/*  The filters inside and after the reverb's loops, as the engine builds
    them, at the cut-off they are designed for.

    Each is a bilinear-transform design with the cut-off prewarped, so at the
    cut-off a low-pass or high-pass of quality factor Q passes exactly Q (a
    Butterworth filter -3.01 dB) at any rate. A sine at the cut-off, fed in
    as the float samples the engine feeds, must come out within 0.1 dB of
    that, and the poles of the coefficients in force must lie inside the unit
    circle. Low cuts a few hertz above 0 Hz at the highest rates are where
    a filter kept in float failed both: its poles rounded onto or outside the
    circle, and its state's rounding errors swamped the signal.
*/

namespace
{
struct LoopFilter
{
    std::string name;
    DoubleIIRCoefficients coefficients;
    double cutoffHz;
    double q;
};

/** Every loop filter at a rate: the tone stages' low cut over 10 to 30 Hz in
    steps of 0.5 Hz and at the top of its range, their high cut at both ends
    of its range, the branches' band limit and the frequency shifter's
    filters. */
std::vector<LoopFilter> loopFiltersAt (double sampleRate)
{
    const auto toneStageCutoff = [sampleRate] (double hz)
    {
        return juce::jlimit (ToneStage::minimumCutoffHz, ToneStage::maximumCutoffRatio * sampleRate, hz);
    };

    std::vector<LoopFilter> filters;
    constexpr auto butterworth = DoubleIIRCoefficients::butterworthQ;

    for (auto hz = 10.0; hz <= 30.0; hz += 0.5)
        filters.push_back ({ "low cut at " + std::to_string (hz) + " Hz", ToneStage::lowCutCoefficients (sampleRate, (float) hz),
                             toneStageCutoff (hz), butterworth });

    filters.push_back ({ "low cut at 5000 Hz", ToneStage::lowCutCoefficients (sampleRate, 5000.0f), toneStageCutoff (5000.0), butterworth });

    for (const auto hz : { 100.0, 20000.0 })
        filters.push_back ({ "high cut at " + std::to_string (hz) + " Hz", ToneStage::highCutCoefficients (sampleRate, (float) hz),
                             toneStageCutoff (hz), butterworth });

    // The band limit's quality factor is 0.707 as a float.
    const auto bandLimitQ = (double) 0.707f;
    filters.push_back ({ "band limit high-pass", OneBranchProcessor::bandLimitHighPass (sampleRate),
                         OneBranchProcessor::highPassHz, bandLimitQ });
    filters.push_back ({ "band limit low-pass", OneBranchProcessor::bandLimitLowPass (sampleRate),
                         OneBranchProcessor::lowPassCutoffFor (sampleRate), bandLimitQ });

    filters.push_back ({ "frequency shifter high-pass", FrequencyShifterChannel::highPassCoefficients (sampleRate),
                         FrequencyShifterChannel::highPassHz, butterworth });
    filters.push_back ({ "frequency shifter low-pass", FrequencyShifterChannel::lowPassCoefficients (sampleRate),
                         0.5 * sampleRate - FrequencyShifterChannel::lowPassBelowNyquistHz, butterworth });
    return filters;
}

/** The larger magnitude of the roots of z^2 + a1 z + a2. */
double largestPoleRadius (const std::array<double, 5>& c)
{
    using Complex = std::complex<long double>;
    const auto a1 = (long double) c[3], a2 = (long double) c[4];
    const auto root = std::sqrt (Complex (a1 * a1 - 4.0L * a2));
    return (double) std::max (std::abs ((-a1 + root) / 2.0L), std::abs ((-a1 - root) / 2.0L));
}

/** The gain of the filter for a sine at hz: float samples in, as the engine
    hands them; once the filter has settled (forty time constants of its
    slowest pole, or four seconds for a pole on or outside the unit circle),
    the amplitude fitted by least squares over a tenth of a second or at
    least four whole periods. NaN when the output is not finite. */
double gainAt (const DoubleIIRCoefficients& coefficients, double sampleRate, double hz)
{
    DoubleIIRFilter filter;
    filter.setCoefficients (coefficients);

    const auto w = juce::MathConstants<double>::twoPi * hz / sampleRate;
    const auto radius = largestPoleRadius (coefficients.coefficients);
    const auto longest = 4.0 * sampleRate;
    const auto settle = (long) (radius < 1.0 ? juce::jmin (longest, std::ceil (40.0 / -std::log (radius))) : longest);
    const auto periods = std::ceil (juce::jmax (4.0, 0.1 * hz));
    const auto measure = (long) std::round (periods * sampleRate / hz);

    // Normal equations of out = a sin + b cos.
    double ss = 0.0, cc = 0.0, sc = 0.0, ys = 0.0, yc = 0.0;

    for (long n = 0; n < settle + measure; ++n)
    {
        const auto phase = w * (double) n;
        const auto out = filter.processSample ((double) (float) std::sin (phase));

        if (! std::isfinite (out))
            return std::nan ("");

        if (n >= settle)
        {
            const auto s = std::sin (phase), c = std::cos (phase);
            ss += s * s;
            cc += c * c;
            sc += s * c;
            ys += out * s;
            yc += out * c;
        }
    }

    const auto determinant = ss * cc - sc * sc;
    const auto a = (ys * cc - yc * sc) / determinant;
    const auto b = (yc * ss - ys * sc) / determinant;
    return std::hypot (a, b);
}

} // namespace

TEST (LoopFilters, PassTheirDesignGainAtTheCutOffAndKeepTheirPolesInsideTheUnitCircleAtEveryRate)
{
    for (const auto sampleRate : { 8000.0, 48000.0, 352800.0, 384000.0, 705600.0, 768000.0 })
    {
        for (const auto& filter : loopFiltersAt (sampleRate))
        {
            SCOPED_TRACE (testing::Message() << filter.name << " at " << sampleRate << " Hz (cut-off " << filter.cutoffHz << " Hz)");

            const auto gain = gainAt (filter.coefficients, sampleRate, filter.cutoffHz);
            ASSERT_TRUE (std::isfinite (gain));
            EXPECT_NEAR (20.0 * std::log10 (gain / filter.q), 0.0, 0.1) << "gain " << 20.0 * std::log10 (gain) << " dB";

            DoubleIIRFilter built;
            built.setCoefficients (filter.coefficients);
            EXPECT_LT (largestPoleRadius (built.getCoefficients()), 1.0);
        }
    }
}
