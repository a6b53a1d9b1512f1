/*
 * Wraps an owned button bound to a boolean tree parameter through JUCE's button attachment. The
 * control listens to the button only to switch its tooltip between the off and on texts. The
 * button fills the control. The destructor detaches the listener and releases the attachment while
 * the button still exists.
 */
#include "pluginCore/gui/controls/PluginToggleControl.h"

#include "pluginCore/gui/controls/ComponentIgnoringRightButton.h"
#include "pluginCore/plugin/PluginProcessor.h"

namespace ov::pluginCore
{

PluginToggleControl::PluginToggleControl (PluginProcessor& processor,
                                          const juce::String& id,
                                          std::unique_ptr<juce::Button> ownedButton,
                                          const juce::String& offText,
                                          const juce::String& onText)
    : parameterID (id),
      tooltipOff (offText),
      tooltipOn (onText),
      button (std::move (ownedButton))
{
    jassert (button != nullptr);

    button->addListener (this);
    // Each click flips the toggle state, which the attachment passes on to the parameter.
    button->setClickingTogglesState (true);
    addAndMakeVisible (*button);

    // JUCE's attachment leaves the button alone when the ID names no parameter.
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.apvts, parameterID, *button);
}

// Builds the default button: a toggle button that ignores right-button and ctrl+alt presses.
PluginToggleControl::PluginToggleControl (PluginProcessor& processor,
                                          const juce::String& id,
                                          const juce::String& buttonName,
                                          const juce::String& offText,
                                          const juce::String& onText)
    : PluginToggleControl (processor, id,
                           std::make_unique<ComponentIgnoringRightButton<juce::ToggleButton>> (buttonName),
                           offText, onText)
{
}

PluginToggleControl::~PluginToggleControl()
{
    // The listener is removed first so that tearing down the attachment cannot reach
    // buttonStateChanged.
    button->removeListener (this);
    // The attachment refers to the button, so it is released here, before the button member is
    // destroyed.
    attachment.reset();
}

void PluginToggleControl::resized()
{
    button->setBounds (getLocalBounds());
}

void PluginToggleControl::buttonStateChanged (juce::Button* changedButton)
{
    // Any state report, hover included, reapplies the tooltip for the current toggle state.
    changedButton->setTooltip (changedButton->getToggleState() ? tooltipOn : tooltipOff);
}

} // namespace ov::pluginCore
