#include "pluginCore/gui/browser/TableLabel.h"

namespace ov::pluginCore
{

void TableLabel::resized()
{
    // Label::setFont repaints only when the font differs.
    setFont (juce::Font (0.7f * (float) getHeight()));
}

} // namespace ov::pluginCore
