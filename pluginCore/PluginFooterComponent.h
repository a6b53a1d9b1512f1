/*
 * A component type that only supplies colour IDs for its background and text.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

class PluginFooterComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0C321192,
        textColourId = 0x0C321193
    };
};

} // namespace ov::pluginCore
