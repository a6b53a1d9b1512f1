/*
 * A read-only, multi-line TextEditor sits one pixel inside a rounded background painted here;
 * colourChanged copies this component's colours onto it.
 */
#include "pluginCore/gui/shell/DisplayTextComponent.h"

namespace ov::pluginCore
{

DisplayTextComponent::DisplayTextComponent()
    : textEditor ({}, 0)
{
    addAndMakeVisible (textEditor);
    textEditor.setReadOnly (true);
    // The second argument turns on word wrap.
    textEditor.setMultiLine (true, true);
    textEditor.setFont (juce::Font ("arial", "Regular", 12.0f));
    textEditor.setCaretVisible (false);
    // The rounded background drawn in paint stands in for the outline.
    textEditor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    // Picks up any colours the look-and-feel already specifies at construction.
    colourChanged();
    setOpaque (false);
}

DisplayTextComponent::~DisplayTextComponent() = default;

void DisplayTextComponent::setText (const juce::String& text)
{
    textEditor.setText (text, false);
}

void DisplayTextComponent::paint (juce::Graphics& g)
{
    g.setColour (findColour (backgroundColourId));
    // Inset by half a pixel and drawn one pixel smaller, so the edge falls on pixel centres; jmax
    // stops a negative size when the component has no area.
    g.fillRoundedRectangle (0.5f, 0.5f,
                            (float) juce::jmax (0, getWidth() - 1), (float) juce::jmax (0, getHeight() - 1),
                            2.0f);
}

void DisplayTextComponent::resized()
{
    textEditor.setBounds (1, 1, juce::jmax (0, getWidth() - 2), juce::jmax (0, getHeight() - 2));
}

void DisplayTextComponent::colourChanged()
{
    if (! isColourSpecified (backgroundColourId) && ! getLookAndFeel().isColourSpecified (backgroundColourId))
        return;

    const auto background = findColour (backgroundColourId);
    textEditor.setColour (juce::TextEditor::backgroundColourId, background);
    textEditor.setColour (juce::TextEditor::highlightColourId, background.contrasting (0.1f));
    textEditor.setColour (juce::TextEditor::textColourId, findColour (textColourId));
}

} // namespace ov::pluginCore
