/*
 * Lays out and colours the editor's bottom bar: a tooltip display over the width less a right-hand
 * square, and a right-aligned label inset over it.
 */
#include "pluginCore/gui/shell/PluginFooterComponent.h"

namespace ov::pluginCore
{

PluginFooterComponent::PluginFooterComponent()
{
    addAndMakeVisible (tooltipDisplay);
    addAndMakeVisible (label);
    label.setJustificationType (juce::Justification::centredRight);
}

void PluginFooterComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));
}

void PluginFooterComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto m = juce::jmin (w, h);
    const auto k = (int) (0.15f * (float) h);

    // With w 400 and h 30: m is 30 and k is 4 (4.5 truncated), so the display is 370 wide and the
    // label is 362 by 22 at (4, 4).
    tooltipDisplay.setBounds (0, 0, w - m, h);
    label.setBounds (k, k, juce::jmax (0, w - m - 2 * k), juce::jmax (0, h - 2 * k));
}

void PluginFooterComponent::colourChanged()
{
    const auto background = findColour (backgroundColourId);
    tooltipDisplay.setColour (TooltipDisplayComponent::backgroundColourId, background);
    label.setColour (juce::Label::textColourId, findColour (textColourId));
    setOpaque (background.isOpaque());
}

} // namespace ov::pluginCore
