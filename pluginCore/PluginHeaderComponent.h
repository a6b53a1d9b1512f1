/*
 * A component type that only supplies a colour ID for its background.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

class PluginHeaderComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0C324433
    };
};

} // namespace ov::pluginCore
