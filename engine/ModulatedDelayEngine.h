#pragma once

#include "engine/DelayBuffer.h"
#include "engine/DelayTapReader.h"
#include "engine/InlineIIRFilter.h"
#include "engine/SineTableOscillator.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** The first stage of the wet path: a chorus-like cloud of four modulated
    taps per side.

    Each side is read back through four taps between 1/3 ms and about 20 ms,
    swept by four sine oscillators at related rates (the left taps move
    against the right ones). Tap 0 of the left side and tap 1 of the right side
    are darkened by a 1600 Hz high shelf. Both sides are then spread by a
    constant-power width pan and summed. The output is fully wet.

    Settings: the owner sets the targets of rate, depth and width at any time
    on the audio thread (setTargetValue); processing advances them one step
    per sample. Ramp lengths are fixed in samples by prepare, which also snaps
    every setting to its target.

    Threading: prepare, reset, process and processSample run on the owner's
    audio thread (or before it starts), never at once; none allocates or
    locks.
*/
class ModulatedDelayEngine
{
public:
    /** Number of taps per side. */
    static constexpr int numLines = 4;

    /** Builds the delay memory and the oscillator tables. Allocates. */
    ModulatedDelayEngine();

    /** Sets the sample rate (Hz), the shelf filters and the ramp lengths, and
        clears the memory. The block size is not needed: the network runs
        sample by sample. Oscillator phases carry on. Message or audio thread,
        never while processing. */
    void prepare (double newSampleRate, int maximumBlockSize);

    /** Silences the delay memory and the shelf filters; after it, silence in
        gives silence out. Settings and oscillator phases are kept. */
    void reset() noexcept;

    /** Ends the ramps of rate, depth and width: each takes its target at
        once, as prepare leaves it. The memory is kept. */
    void snapSettingsToTargets() noexcept;

    /** Replaces one stereo pair by the network's output. Allocation-free. */
    void processSample (float& left, float& right) noexcept;

    /** Replaces numSamples stereo pairs by the network's output, exactly as
        processSample on each in turn would. Stretches of samples are written
        to the memory at once and then read tap by tap: every tap reads at
        least a third of a millisecond back, so no read depends on a write
        after it, and the tight loops run far faster. Allocation-free. */
    void process (float* left, float* right, int numSamples) noexcept;

    /** Modulation rate, normalised 0..1 (values outside are limited), mapped
        to a base sweep frequency from 0.01 Hz to 2.5 Hz (0.5 Hz at 0.5).
        Ramp: 10 ms. */
    juce::SmoothedValue<float> rate { 0.0f };

    /** Modulation depth 0..1 (values outside are limited): the tap sweep
        reaches up to 2 × 29/3 ms above the 1/3 ms floor, and the output gain
        rises from 0.25 per tap at 0 to 0.5 at 0.5 and above. Ramp: 200 ms. */
    juce::SmoothedValue<float> depth { 0.0f };

    /** Pan spread 0..1 (values outside are limited): 1 keeps the left taps on
        the left and the right taps on the right, 0 sends every tap to both
        sides at -3 dB. Ramp: 10 ms. */
    juce::SmoothedValue<float> width { 1.0f };

    /** Base sweep frequency in Hz for a normalised rate (limited to 0..1; not
        finite counts as 0). */
    float rateToHz (float normalisedRate) const noexcept;

    /** Frequency in Hz that oscillator index (0..3) currently runs at. */
    double getOscillatorFrequencyHz (int index) const noexcept;

private:
    void processStretch (float* left, float* right, int numSamples) noexcept;
    void updateOscillatorFrequencies (float normalisedRate) noexcept;
    void updatePanGains (float newWidth) noexcept;

    DelayBuffer delayBuffer { 2 * numLines };
    std::array<float, 2 * numLines> scratch {};
    float sampleRate = 44100.0f;
    std::array<InlineIIRFilter, 2> shelf;
    std::array<DelayTapReader, 2> readers { { DelayTapReader { delayBuffer }, DelayTapReader { delayBuffer } } };
    std::array<SineTableOscillator, numLines> oscillators {
        { SineTableOscillator { 0.0f }, SineTableOscillator { 0.11f },
          SineTableOscillator { 0.25f }, SineTableOscillator { 0.3f } }
    };

    const float delayOffsetMs = 1.0f / 3.0f;
    const float delayScaleMs = 29.0f / 3.0f;
    const std::array<float, numLines> rateRatios { { 1.0f, 1.25f, 1.5f, 1.0625f } };
    juce::NormalisableRange<float> rateRange;
    float lastRate = -1.0f;

    // The pan law needs a sine and a cosine per side; they change only while
    // the width moves, so they are kept for the last width seen.
    float lastWidth = -1.0f;
    std::array<float, 2> panLeftGain {};
    std::array<float, 2> panRightGain {};

    // Working space of process: per sample of a stretch, the eight tap
    // delays and taps (left side's four, then the right's), the pan gains
    // (side 0 and 1, towards the left and the right output) and the output gain.
    static constexpr int stretchLength = 128;
    struct Stretch
    {
        std::array<std::array<float, stretchLength>, 2 * numLines> delays, taps;
        std::array<std::array<float, stretchLength>, 4> pan;
        std::array<float, stretchLength> gain;
    };

    Stretch stretch {};

    /** One sample's step of the settings and the oscillators: writes the
        eight tap delays in samples (left side's four, then the right's) and
        returns the limited depth. */
    float advanceModulation (std::array<float, 2 * numLines>& delaysInSamples) noexcept;

    /** The output gain for a depth limited to [0, 1]. */
    static float outputGainFor (float limitedDepth) noexcept;

    /** advanceModulation for every sample of a stretch, into the stretch's
        delays, pan gains and output gains. */
    void modulateStretch (int numSamples) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulatedDelayEngine)
};
