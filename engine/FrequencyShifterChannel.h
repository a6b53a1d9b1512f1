#pragma once

#include "engine/HilbertTransformer.h"
#include "engine/DoubleIIRFilter.h"
#include "engine/SineTableOscillator.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Moves every frequency component of one channel by the same number of
    hertz (single-sideband shifting).

    A Hilbert pair splits the signal into two copies 90 degrees apart, which
    are multiplied by a cosine and a sine of the shift frequency and summed;
    a 40 Hz high-pass removes what folds down to near DC and a low-pass 100 Hz
    below Nyquist cleans the top.

    Threading: audio thread of the owner; nothing allocates or locks.
*/
class FrequencyShifterChannel
{
public:
    /** Builds the oscillator tables. Allocates. */
    FrequencyShifterChannel();

    /** Clears the Hilbert pair and, at a new rate (Hz), recomputes the
        oscillators' increments and the filters; then resets. The block size
        is not used. */
    void prepare (double newSampleRate, int blockSize);

    /** Silences the Hilbert pair and both filters and restarts the
        oscillators at their start phases; after it, silence in gives silence
        out. */
    void reset() noexcept;

    /** Restarts the sine at 0 and the cosine at a quarter period. */
    void resetPhase() noexcept;

    /** Shift in Hz, limited to ±20 kHz (not finite counts as 0); negative
        values shift down. The oscillators keep their phases, so retuning
        never jumps. */
    void setFrequency (float hz) noexcept;

    /** The shift in Hz last set. */
    float getFrequency() const noexcept { return frequency; }

    /** Returns the shifted sample for one input sample. Allocation-free. */
    float processSample (float x) noexcept
    {
        const auto pair = hilbert.process (static_cast<double> (x));
        const float s = sine.getNextSample();
        const float c = cosine.getNextSample();

        const float y = static_cast<float> (pair.a) * c + static_cast<float> (pair.b) * s;
        return static_cast<float> (lowPass.processSample (highPass.processSample (y)));
    }

    /** The 40 Hz high-pass and the low-pass 100 Hz below Nyquist at a sample
        rate, as the channel installs them. */
    static DoubleIIRCoefficients highPassCoefficients (double sampleRate) noexcept;
    static DoubleIIRCoefficients lowPassCoefficients (double sampleRate) noexcept;

    /** Cut-off of the high-pass, Hz, and how far below Nyquist the low-pass
        cuts. */
    static constexpr double highPassHz = 40.0;
    static constexpr double lowPassBelowNyquistHz = 100.0;

private:
    float sampleRate = 0.0f;
    HilbertTransformer hilbert;
    SineTableOscillator sine { 0.0f };
    SineTableOscillator cosine { 0.25f };
    float frequency = 0.0f;
    DoubleIIRFilter highPass;
    DoubleIIRFilter lowPass;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrequencyShifterChannel)
};
