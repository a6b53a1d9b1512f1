#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

/** A cell of a FileTableComponent: a label that knows the row and column it
    shows, so that the table can tell which row a mouse event on it is for.
    Its font follows its height. Message thread. */
class TableLabel : public juce::Label
{
public:
    TableLabel() = default;

    /** Sets the font to a plain one of 0.7 times the label's height. */
    void resized() override;

    juce::int32 row = 0;
    juce::int32 columnId = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TableLabel)
};

} // namespace ov::pluginCore
