#pragma once

#include "pluginCore/gui/controls/ParameterSlider.h"
#include "pluginCore/gui/controls/ParameterTreeListener.h"
#include "pluginCore/gui/controls/ParameterValueHandover.h"
#include "pluginCore/gui/controls/TwoValueSliderAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace ov::pluginCore
{

class PluginProcessor;

/** A slider with a caption, bound to one parameter of a processor's tree
    (through JUCE's slider attachment) or, for a two-thumb slider, to two
    (through TwoValueSliderAttachment: the first ID is the minimum, the
    second the maximum).

    Two-thumb controls also own two editable boxes that show the min and max
    values and accept typed ones; they start hidden, showing them is the
    owner's business. The slider's value text carries the first parameter's
    unit as its suffix.

    Layout: a two-value control puts the slider in the top half and the boxes
    below it, overlapping it slightly; otherwise an empty caption leaves the
    slider the whole area, a rotary slider is the largest square above a
    caption of a fifth of the height, and other sliders share the area with
    a caption of a tenth of the height, below them or (with the component
    property ComponentPropertyKeys::labelAbove) above them.

    Message thread, except parameterChanged. The processor must outlive the
    control. Every ID should name a parameter; one that does not leaves its
    part of the control without a value (no crash).
*/
class PluginSliderControl : public juce::Component,
                            public juce::ChangeBroadcaster,
                            public juce::Label::Listener
{
public:
    PluginSliderControl (PluginProcessor& processor,
                         const juce::StringArray& parameterIDs,
                         juce::Slider::SliderStyle style,
                         const juce::String& caption);

    PluginSliderControl (PluginProcessor& processor,
                         const juce::String& parameterID,
                         juce::Slider::SliderStyle style,
                         const juce::String& caption);

    ~PluginSliderControl() override;

    /** The slider, for owners that set its style, properties, rotary
        parameters and drag sensitivity, or attach its animator. */
    ParameterSlider& getSlider() noexcept { return *slider; }

    /** One or two IDs; the first is the control's parameter. */
    const juce::StringArray& getParameterIDs() const noexcept { return parameterIDs; }

    /** The parameters of getParameterIDs, in order; null for an ID that
        names no parameter. */
    const juce::Array<juce::RangedAudioParameter*>& getParameters() const noexcept { return parameters; }

    juce::Label& getCaptionLabel() noexcept { return label; }

    /** The box of the min (0) or max (1) value of a two-value control; null
        for other controls. */
    juce::Label* getValueLabel (int index) const noexcept { return valueLabels[index]; }

    /** Two-value styles: replaces both value boxes by new ones from the
        look-and-feel, keeping their texts, tooltips and visibility. */
    void lookAndFeelChanged() override;

    /** Fills the control with its Slider::backgroundColourId (it is opaque). */
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Passes the control's background and thumb colours to the slider and
        its text-box text colour to the value boxes. */
    void colourChanged() override;

    /** Hands the new value to showParameterValue on the message thread: at
        once when called there, else at the next poll, a few milliseconds
        later (two-value controls, and controls that asked for it with
        followChangesFromOtherThreads, poll). Any thread: off the message
        thread only the value is stored, without a lock or an allocation. */
    void parameterChanged (const juce::String& parameterID, float newValue);

    /** A typed value moves its thumb (snapped, stopping at the other thumb). */
    void labelTextChanged (juce::Label* labelThatHasChanged) override;

protected:
    /** Shows the latest value of the parameter at parameterIndex in
        getParameterIDs(); values that came in a burst arrive as the last one.
        The base puts the value's text in that parameter's value box, when
        the control has one. Message thread. */
    virtual void showParameterValue (int parameterIndex, float value);

    /** Makes the message thread look for values changed on other threads,
        for a control that shows them itself (its slider follows its
        parameter through its attachment anyway). Two-value controls look
        from the start. Message thread. */
    void followChangesFromOtherThreads();

    /** Stops listening to the parameters and looking for their changes: no
        parameter callback runs into the control once this returns. A derived
        control calls it first thing in its destructor, so that a change on
        another thread never reaches it while its own part is being
        destroyed. Message thread. */
    void stopFollowingParameters();

private:
    void showWaitingValues();
    void layOutValueBoxes();

    PluginProcessor& processor;
    const juce::StringArray parameterIDs;
    std::unique_ptr<ParameterSlider> slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    std::unique_ptr<TwoValueSliderAttachment> twoValueAttachment;
    juce::Label label;
    juce::OwnedArray<juce::Label> valueLabels;
    juce::Array<juce::RangedAudioParameter*> parameters;
    ParameterValueHandover changedValues;

    /** Listens to the tree for the control, without a virtual call into a
        derived control that may still be being built or destroyed. */
    ParameterTreeListener<PluginSliderControl, &PluginSliderControl::parameterChanged> treeListener { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginSliderControl)
};

} // namespace ov::pluginCore
