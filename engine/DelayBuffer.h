#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Multichannel circular delay memory of a fixed length, whatever the sample
    rate (38400 samples: 870 ms at 44.1 kHz, 200 ms at 192 kHz).

    Every channel holds one guard sample after its ring that repeats sample 0,
    so a linear interpolation between the last sample and the first needs no
    wrap.

    Clearing costs the same few steps whatever the length: the buffer keeps
    which samples have been written since, and readers take the others as
    silence (isUnwritten).

    Not thread-safe: the owner's audio thread writes and reads it.
*/
class DelayBuffer
{
public:
    /** Ring length of every channel, in samples. */
    static constexpr int length = 38400;

    /** Allocates and clears numChannels rings. Not for the audio thread. */
    explicit DelayBuffer (int numChannels);

    /** Writes one sample to every channel (values[c] into channel c) and
        advances the write position. */
    void write (const float* values) noexcept;

    /** Writes numSamples samples to every channel, the even channels from
        evenValues and the odd ones from oddValues, leaving the memory as
        that many single writes would. */
    void write (const float* evenValues, const float* oddValues, int numSamples) noexcept;

    /** Silences every channel and restarts the write position at 0. */
    void clear() noexcept;

    /** True for a ring index (up to length, the guard) whose samples have
        not been written since the last clear: they hold older audio and read
        as silence. */
    bool isUnwritten (int index) const noexcept { return index >= writeIndex && index < unwrittenEnd; }

    int getNumChannels() const noexcept { return numChannels; }

    /** The position the next sample goes to; the sample just written sits
        one before it (modulo the length). */
    int getWriteIndex() const noexcept { return writeIndex; }

    /** Channel c's ring, length + 1 samples including the guard. */
    const float* getReadPointer (int channel) const noexcept { return buffer.getReadPointer (channel); }

private:
    int numChannels;
    juce::AudioBuffer<float> buffer;
    int writeIndex = 0;

    // The samples from writeIndex up to here hold what was there before the
    // last clear; 0 once the write position has gone round.
    int unwrittenEnd = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelayBuffer)
};
