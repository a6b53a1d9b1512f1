/*
 * A component type that only supplies colour IDs for its background, its text, highlighted text
 * and default text.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

class TooltipDisplayComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0C32AADA,
        textColourId = 0x0C32AADB,
        highlightedTextColourId = 0x0C32AADC,
        defaultTextColourId = 0x0C32AADD
    };
};

} // namespace ov::pluginCore
