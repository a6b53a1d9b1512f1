#pragma once

#include "engine/DelayBuffer.h"

/** Reads four fractional taps, with linear interpolation, from every other
    channel of a DelayBuffer (channels offset, offset + 2, offset + 4,
    offset + 6).

    Holds a reference to the buffer, which must outlive the reader.
    Audio thread only.
*/
class DelayTapReader
{
public:
    /** Number of taps read per call. */
    static constexpr int numTaps = 4;

    explicit DelayTapReader (const DelayBuffer& sourceBuffer) noexcept : source (sourceBuffer) {}

    /** Fills out[0..3] with the taps delayed by delays[0..3] samples behind
        the sample just written. Delays are expected between 0 and the
        buffer length; the read index is wrapped into the ring in any case.
        channelOffset is 0 for the left taps and 1 for the right ones. */
    void read (float* out, const float* delays, int channelOffset) const noexcept;

    /** Reads one tap over numSamples samples, as read would have after each
        sample's write: sample n's newest sample sits at newestIndex + n
        (modulo the length); out[n] is the tap delayed by delays[n] samples
        behind it, from channel channelOffset + 2 tap. */
    void read (float* out, const float* delays, int channelOffset, int tap, int newestIndex, int numSamples) const noexcept;

private:
    const DelayBuffer& source;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelayTapReader)
};
