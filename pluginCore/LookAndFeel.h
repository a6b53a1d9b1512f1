/*
 * Extends JUCE's V4 look-and-feel with the last editor size, 100 by 100 by default.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    int lastEditorHeight = 100;
    int lastEditorWidth = 100;
};

} // namespace ov::pluginCore
