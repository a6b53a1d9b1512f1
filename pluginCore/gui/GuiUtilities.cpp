/*
 * Small GUI helpers: a test for whether a component appears at an even total scale above 1, and
 * checks for control and alt held together, for key states and for mouse events.
 */
#include "pluginCore/gui/GuiUtilities.h"

#include <cmath>

namespace ov::pluginCore
{

bool isEvenScaleFactor (const juce::Component& component)
{
    const auto screenArea = component.localAreaToGlobal (component.getLocalBounds());
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (screenArea);

    if (display == nullptr)
        return false;

    const auto scale = (double) juce::Component::getApproximateScaleFactorForComponent (&component) * display->scale;
    // For example, a component scale of 1.0 on a 2.0 display gives 2.0 and true, 1.5 on 2.0 gives
    // 3.0 and false, and exactly 1.0 gives false.
    return scale > 1.0 && std::fmod (scale, 2.0) == 0.0;
}

bool isCtrlAltDown (const juce::ModifierKeys& modifiers) noexcept
{
    return modifiers.isCtrlDown() && modifiers.isAltDown();
}

bool isCtrlAltDown (const juce::MouseEvent& event) noexcept
{
    return isCtrlAltDown (event.mods);
}

} // namespace ov::pluginCore
