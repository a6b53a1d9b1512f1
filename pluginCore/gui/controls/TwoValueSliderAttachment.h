#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace ov::pluginCore
{

/** Keeps a two-thumb slider's minimum on one parameter of a tree and its
    maximum on another: both ways, with host gestures and undo transactions
    for drags. A drag's last move reaches its parameter before the gesture
    ends, although the slider reports two-value drags asynchronously.

    Both thumbs use the first parameter's range and texts. A parameter change
    that pushes one thumb past the other drags the other along (and writes it
    to its parameter); a thumb moved by the user stops at the other one.
    Parameter changes from other threads reach the slider on the message
    thread a few milliseconds later; see AttachedParamsControlBase.

    An ID without a parameter gets the default range 0..1 and is neither
    listened to nor written. Construction and destruction on the message
    thread; the slider and the tree must outlive the attachment.
*/
class TwoValueSliderAttachment
{
public:
    /** parameterIDs[0] drives the minimum, parameterIDs[1] the maximum. */
    TwoValueSliderAttachment (juce::AudioProcessorValueTreeState& state,
                              const juce::StringArray& parameterIDs,
                              juce::Slider& slider);
    ~TwoValueSliderAttachment();

    struct Pimpl;

private:
    std::unique_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TwoValueSliderAttachment)
};

} // namespace ov::pluginCore
