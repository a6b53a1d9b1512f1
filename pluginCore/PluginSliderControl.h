/*
 * A component holding a list of parameter IDs, with no behaviour.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

class PluginSliderControl : public juce::Component
{
public:
    juce::StringArray parameterIDs;
};

} // namespace ov::pluginCore
