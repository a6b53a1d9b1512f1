/*
 * A component holding a single parameter ID string, with no behaviour.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

class PluginToggleControl : public juce::Component
{
public:
    juce::String parameterID;
};

} // namespace ov::pluginCore
