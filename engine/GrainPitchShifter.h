#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** Shifts a stereo signal by a musical interval, optionally played backwards,
    with two overlapping triangular grains per channel.

    The input goes into a five-second circular memory; each channel is read
    back by two grain slots half a grain apart whose windows add up to 1. A
    grain reads through the memory at the playback ratio (negative when
    reversed). Grain starts are jittered by up to a quarter grain, from a
    random generator seeded from the clock (setRandomSeed makes runs
    repeatable).

    A reset costs the same few steps whatever the memory's length: the
    shifter keeps which samples have been written since, and grains read the
    others as silence.

    Threading: everything on the owner's audio thread; prepare allocates
    (only when the memory size changes), processSample never does.
*/
class GrainPitchShifter
{
public:
    /** One read-out of the memory: active while counter differs from length. */
    struct Grain
    {
        int length = 0;
        int counter = 0;
        double readPosition = 0.0;  ///< fractional index into the memory
        double increment = 1.0;     ///< memory samples per output sample
        int channel = 0;
    };

    GrainPitchShifter();

    /** Sizes the memory to five seconds at the given rate (Hz), recomputes
        the grain length and resets. Allocates when the size changes. */
    void prepare (double newSampleRate);

    /** Silences every grain and the memory; the next sample starts both
        channels' first grains, so the output fades in over half a grain. The
        random generator keeps its state. */
    void reset() noexcept;

    /** Base grain length in seconds, limited to [0.01, 2] so that a grain never
        reads further back than the five-second memory holds. */
    void setGrainFactor (float seconds) noexcept;

    /** Sets the interval in semitones (limited to ±48; not finite counts as 0)
        and the direction. Grains in flight keep their length and speed; the
        new ones take the new setting. */
    void setShift (float semitones, bool reverse) noexcept;

    /** Consumes one input pair and replaces it with the output pair. An
        unprepared shifter outputs silence. */
    void processSample (float& left, float& right) noexcept;

    /** Reseeds the jitter generator, so that two runs can be compared sample
        by sample. */
    void setRandomSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

    /** Playback ratio: 2^(semitones / 12), negative when reversed. */
    float getRatio() const noexcept { return ratio; }

    /** Current grain length in samples. */
    int getGrainLength() const noexcept { return grainLength; }

    /** Grain factor times the sample rate, in samples. */
    int getBaseLength() const noexcept { return baseLength; }

    /** Stereo width of the output, 0 (mono) to 1 (channels kept apart);
        values outside are limited. Written directly by the owner, applied at
        once. */
    float width = 1.0f;

private:
    void updateGrainLength() noexcept;
    int computeGrainLength() const noexcept;

    double sampleRate = 0.0;
    float ratio = 1.0f;
    float grainFactor = 1.0f;
    int baseLength = 0;
    int grainLength = 0;
    juce::AudioBuffer<float> buffer;
    int writePosition = 0;

    // The samples from writePosition up to here hold what was there before
    // the last reset; 0 once the write position has gone round.
    int unwrittenEnd = 0;

    std::array<Grain, 4> grains {};
    std::array<int, 4> countdowns {};
    juce::Random random;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrainPitchShifter)
};
