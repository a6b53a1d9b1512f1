/*
 * A component type that only supplies colour IDs for its background and text.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

class DisplayTextComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0CBDEF31,
        textColourId = 0x0CBDEF32
    };
};

} // namespace ov::pluginCore
