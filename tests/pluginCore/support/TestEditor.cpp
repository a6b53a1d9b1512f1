/*
 * Lays out the test editor's three children in one row and paints its plain background.
 */
#include "tests/pluginCore/support/TestEditor.h"

namespace savu::test
{

TestEditor::TestEditor (TestProcessor& owner)
    : ov::pluginCore::PluginEditor (owner)
{
    button.setComponentID ("enabled");
    slider.setComponentID ("gain");
    addAndMakeVisible (button);
    addAndMakeVisible (slider);
    addAndMakeVisible (disabledLabel);
    disabledLabel.setEnabled (false);
}

void TestEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundArgb));
}

void TestEditor::resized()
{
    // The row takes the top quarter of the area inset by 20 and is split into thirds, each inset
    // by 10. A 400 by 300 editor gives a 360 by 65 row with thirds 120 wide.
    auto area = getLocalBounds().reduced (20);
    auto row = area.removeFromTop (juce::jmax (0, area.getHeight() / 4));
    const auto third = row.getWidth() / 3;
    button.setBounds (row.removeFromLeft (third).reduced (10));
    slider.setBounds (row.removeFromLeft (third).reduced (10));
    disabledLabel.setBounds (row.reduced (10));
}

} // namespace savu::test
