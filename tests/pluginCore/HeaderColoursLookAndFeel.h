#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace savu::test
{

/** JUCE's own look-and-feel with the colours that the framework's
    look-and-feel registers for the header, footer, tooltip display and
    presets bar, so that those components can be tested apart from it. */
class HeaderColoursLookAndFeel : public juce::LookAndFeel_V4
{
public:
    HeaderColoursLookAndFeel()
    {
        setColour (0x0C32AADA, juce::Colour (0xff111111)); // tooltip display background
        setColour (0x0C32AADB, juce::Colour (0xffaaaaaa)); // tooltip text
        setColour (0x0C32AADC, juce::Colour (0xfff2f2f2)); // emphasised tooltip text
        setColour (0x0C32AADD, juce::Colour (0xfff08080)); // default text
        setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0x00000000));
        setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00000000));
        setColour (0x0C324433, juce::Colour (0xff111111)); // header
        setColour (0x0C321192, juce::Colour (0xff111111)); // footer background
        setColour (0x0C321193, juce::Colour (0xffb7b7b7)); // footer text
        setColour (0x00C19910, juce::Colour (0xff111111)); // presets bar
    }
};

} // namespace savu::test
