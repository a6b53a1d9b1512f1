#pragma once

#include "pluginCore/gui/GuiUtilities.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

/** Wraps a widget so that it never sees presses made with the right mouse
    button or with ctrl and alt held together: those belong to the host's
    context menus and to the editor's own shortcuts, and must not move a
    control on their way. Ctrl alone, alt alone and shift pass.

    The press, the release and the double click are filtered; every other
    mouse event reaches the widget unchanged. Message thread only.
*/
template <typename ComponentType>
struct ComponentIgnoringRightButton : public ComponentType
{
    using ComponentType::ComponentType;

    /** True for an event that a wrapped widget drops: its modifiers hold the
        right mouse button, or ctrl and alt together. */
    static bool isIgnoredMouseEvent (const juce::MouseEvent& e) noexcept
    {
        return e.mods.isRightButtonDown() || isCtrlAltDown (e);
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (! isIgnoredMouseEvent (e))
            ComponentType::mouseDown (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (! isIgnoredMouseEvent (e))
            ComponentType::mouseUp (e);
    }

    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        if (! isIgnoredMouseEvent (e))
            ComponentType::mouseDoubleClick (e);
    }
};

} // namespace ov::pluginCore
