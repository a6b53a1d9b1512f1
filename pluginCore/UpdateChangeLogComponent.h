/*
 * A component type that only supplies a colour ID for its background.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

class UpdateChangeLogComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x00C89320
    };
};

} // namespace ov::pluginCore
