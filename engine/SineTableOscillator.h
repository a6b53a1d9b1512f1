#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** A sine oscillator that reads one period from a 32768-entry table with
    linear interpolation.

    The read position is kept in double precision, so the phase does not drift
    audibly even at very low frequencies (0.01 Hz at 192 kHz advances by less
    than 0.002 entries per sample). Negative frequencies run the phase
    backwards.

    Not thread-safe: one thread (the audio thread of the owner) calls
    everything after construction. Construction allocates the table.
*/
class SineTableOscillator
{
public:
    /** Number of table entries in one period. */
    static constexpr int tableSize = 32768;

    /** Builds the table. startPhase is in cycles; only its fractional part
        counts (0.25 starts a quarter period in, i.e. on the cosine).
        Allocates: not for the audio thread. */
    explicit SineTableOscillator (float startPhase);

    /** Sets the sample rate in Hz. A rate of 0 or below keeps the current
        increment, so an oscillator without a rate does not move. */
    void setSampleRate (double newSampleRate) noexcept;

    /** Sets the frequency in Hz; negative values run backwards. Values that
        are not finite are ignored. The phase is not touched. */
    void setFrequency (double newFrequencyHz) noexcept;

    /** Moves the read position to a fraction of the period (in cycles; values
        outside [0, 1) wrap around). */
    void setPhase (float phaseInCycles) noexcept;

    /** Returns the value at the current position, then advances by one sample. */
    float getNextSample() noexcept
    {
        const auto index = static_cast<int> (position);
        const auto frac = static_cast<float> (position - static_cast<double> (index));
        const auto value = table[index] + (table[index + 1] - table[index]) * frac;

        position += increment;

        if (position >= static_cast<double> (tableSize) || position < 0.0)
            position = wrapPosition (position);

        return value;
    }

    /** The start phase in cycles, as given to the constructor. */
    double getStartPhase() const noexcept { return startPhase; }

    /** The current read position in table entries, always in [0, tableSize). */
    double getPosition() const noexcept { return position; }

    /** Table entries advanced per sample. */
    double getIncrement() const noexcept { return increment; }

    /** The frequency last set, in Hz. */
    double getFrequency() const noexcept { return frequency; }

private:
    void updateIncrement() noexcept;

    /** Brings any finite position into [0, tableSize). A tiny negative
        position rounds to exactly tableSize when the table length is added,
        which would read one entry past the guard; it is the same point of
        the period as 0. */
    static double wrapPosition (double p) noexcept;

    std::unique_ptr<float[]> table;
    double startPhase = 0.0;
    double position = 0.0;
    double increment = 0.0;
    double sampleRate = 0.0;
    double frequency = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SineTableOscillator)
};
