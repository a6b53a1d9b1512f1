#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace ov::pluginCore
{

class PluginProcessor;

/** A button bound to a boolean parameter of a processor's tree, with one
    tooltip for each state. Every click toggles it. The tooltip is set
    whenever the button reports a state change: its normal, over or down
    state (so from the first hover on) and, in JUCE 7, its toggle state.

    A parameter ID that names no parameter leaves a plain toggle. Message
    thread only; the processor must outlive the control.
*/
class PluginToggleControl : public juce::Component,
                            public juce::Button::Listener
{
public:
    /** Takes ownership of the button. */
    PluginToggleControl (PluginProcessor& processor,
                         const juce::String& parameterID,
                         std::unique_ptr<juce::Button> button,
                         const juce::String& tooltipOff,
                         const juce::String& tooltipOn);

    /** With a toggle button of this name that ignores right-button and
        ctrl+alt presses. */
    PluginToggleControl (PluginProcessor& processor,
                         const juce::String& parameterID,
                         const juce::String& buttonName,
                         const juce::String& tooltipOff,
                         const juce::String& tooltipOn);

    ~PluginToggleControl() override;

    const juce::String& getParameterID() const noexcept { return parameterID; }
    juce::Button& getButton() noexcept { return *button; }

    /** The button fills the control. */
    void resized() override;

    void buttonClicked (juce::Button*) override {}

    /** Sets the tooltip of the button's current toggle state. */
    void buttonStateChanged (juce::Button* changedButton) override;

private:
    const juce::String parameterID;
    const juce::String tooltipOff;
    const juce::String tooltipOn;
    std::unique_ptr<juce::Button> button;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginToggleControl)
};

} // namespace ov::pluginCore
