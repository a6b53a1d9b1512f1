#pragma once

#include "pluginCore/gui/GuiUtilities.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace ov::pluginCore
{

/** Wraps a widget so that it never sees presses made with the right mouse
    button or with ctrl and alt held together: those belong to the host's
    context menus and to the editor's own shortcuts, and must not move a
    control on their way. Ctrl alone, alt alone and shift pass.

    The press and the double click are filtered by their own modifiers. A
    release follows its press: it is dropped exactly when its press was, so
    that a drag begun with the left button always ends, even when the right
    button or ctrl and alt join in before the release (a widget left waiting
    for its release would keep its host gesture open). Every other mouse
    event reaches the widget unchanged. Message thread only.
*/
template <typename ComponentType>
struct ComponentIgnoringRightButton : public ComponentType
{
    using ComponentType::ComponentType;

    /** True for a press or double click that a wrapped widget drops: its
        modifiers hold the right mouse button, or ctrl and alt together. */
    static bool isIgnoredMouseEvent (const juce::MouseEvent& e) noexcept
    {
        return e.mods.isRightButtonDown() || isCtrlAltDown (e);
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        pressDropped = isIgnoredMouseEvent (e);

        if (! pressDropped)
            ComponentType::mouseDown (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (! std::exchange (pressDropped, false))
            ComponentType::mouseUp (e);
    }

    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        if (! isIgnoredMouseEvent (e))
            ComponentType::mouseDoubleClick (e);
    }

    /** True between a dropped press and its release. */
    bool isPressDropped() const noexcept { return pressDropped; }

private:
    bool pressDropped = false;
};

} // namespace ov::pluginCore
