/*
 * A component type that only supplies one colour ID of its own.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

class PresetsBar : public juce::Component
{
public:
    enum ColourIds
    {
        colourId = 0x00C19910
    };
};

} // namespace ov::pluginCore
