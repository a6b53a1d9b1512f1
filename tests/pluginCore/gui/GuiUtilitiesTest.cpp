/*
 * Checks two helpers from GuiUtilities against tables of cases: whether a component's total
 * on-screen scale is a whole even number, and whether modifier keys, given alone or inside a mouse
 * event, hold both ctrl and alt.
 */
#include "pluginCore/gui/GuiUtilities.h"
#include "tests/support/MouseEvents.h"

#include <gtest/gtest.h>

using namespace ov::pluginCore;

// 3.0 is whole but odd and 1.5 and 2.5 are not whole, so only 2.0 and 4.0 count; with no primary
// display nothing counts as even.
TEST (GuiUtilities, EvenScaleFactorsAreTheWholeMultiplesOfTwo)
{
    struct Case { float scale; bool even; };

    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getPrimaryDisplay();

    for (auto c : { Case { 1.0f, false }, Case { 1.5f, false }, Case { 2.0f, true },
                    Case { 2.5f, false }, Case { 3.0f, false }, Case { 4.0f, true } })
    {
        // A fresh pair per case, so no transform from an earlier case is left on the parent.
        juce::Component parent, child;
        parent.setBounds (0, 0, 200, 100);
        child.setBounds (10, 10, 50, 40);
        parent.addAndMakeVisible (child);

        // The display's own scale multiplies the component's.
        const auto componentScale = display != nullptr ? c.scale / (float) display->scale : c.scale;
        parent.setTransform (juce::AffineTransform::scale (componentScale));

        // The parent's transform times the display scale gives c.scale: on a display at 2.0, the
        // 4.0 case puts 2.0 on the parent.
        EXPECT_EQ (isEvenScaleFactor (child), display != nullptr && c.even) << c.scale;
    }
}

TEST (GuiUtilities, CtrlAltMeansBothKeys)
{
    using juce::ModifierKeys;
    struct Case { int flags; bool expected; };

    // Shift or a mouse button beside ctrl does not matter; only alt does. The last case takes its
    // expected value from whether command counts as ctrl on the build platform.
    for (auto c : { Case { 0, false },
                    Case { ModifierKeys::ctrlModifier, false },
                    Case { ModifierKeys::altModifier, false },
                    Case { ModifierKeys::ctrlModifier | ModifierKeys::shiftModifier, false },
                    Case { ModifierKeys::ctrlModifier | ModifierKeys::altModifier, true },
                    Case { ModifierKeys::ctrlModifier | ModifierKeys::altModifier | ModifierKeys::rightButtonModifier, true },
                    Case { ModifierKeys::commandModifier | ModifierKeys::altModifier, ModifierKeys (ModifierKeys::commandModifier).isCtrlDown() } })
    {
        const ModifierKeys modifiers (c.flags);
        EXPECT_EQ (isCtrlAltDown (modifiers), c.expected) << c.flags;

        juce::Component component;
        // The same flags inside a mouse event must give the same answer.
        EXPECT_EQ (isCtrlAltDown (savu::test::makeMouseEvent (component, {}, modifiers)), c.expected) << c.flags;
    }
}
