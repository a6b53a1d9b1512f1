#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

/** The ID of the parameter that a component stands for, as a host asks when
    the user points at it: from the component's parent upwards, the nearest
    slider control's first parameter ID; failing that, the nearest toggle
    control's parameter ID; failing that (also without a parent), the
    component's own component ID. A slider control anywhere above wins over a
    nearer toggle control. Message thread.

    The control types are parameters so that the search does not depend on
    how the controls are built; they provide `getParameterIDs()` and `getParameterID()`.
*/
template <typename SliderControl, typename ToggleControl>
juce::String findControlledParameterID (juce::Component& component)
{
    if (auto* slider = component.findParentComponentOfClass<SliderControl>())
        return slider->getParameterIDs()[0];

    if (auto* toggle = component.findParentComponentOfClass<ToggleControl>())
        return toggle->getParameterID();

    return component.getComponentID();
}

} // namespace ov::pluginCore
