/*
 * Tests the mouse filter that wraps a widget so that only presses passing a modifier rule reach
 * it. A table of button and modifier combinations, each marked as passing or not, drives a toggle
 * button, a drawable button, a label and a parameter slider. Each case builds fresh widgets, feeds
 * synthetic events straight into their mouse handlers, and checks the visible effect: the down
 * state, the toggle state, an open editor, counts of drag starts and ends, or a double-click reset
 * value. The pairing test checks that a release reaches a widget exactly when its press did,
 * whatever modifiers the release carries.
 */
#include "pluginCore/gui/controls/ComponentIgnoringRightButton.h"
#include "pluginCore/gui/controls/ParameterSlider.h"
#include "tests/pluginCore/support/ControlTestProcessor.h"
#include "tests/support/MouseEvents.h"

#include <gtest/gtest.h>

using ov::pluginCore::ComponentIgnoringRightButton;
using savu::test::makeMouseEvent;

namespace
{
using Mods = juce::ModifierKeys;

// One row of the table. Flags and button are kept apart so that press() can combine them, and
// passes is the verdict expected for that combination.
struct ModifierCase
{
    const char* name;
    int flags; ///< besides the button
    int button;
    bool passes;
};

// In this table a left press alone or with one of ctrl, alt or shift passes. A right press, with
// or without shift, fails, and so does a left press with ctrl and alt together.
const ModifierCase modifierCases[] {
    { "left", 0, Mods::leftButtonModifier, true },
    { "ctrl+left", Mods::ctrlModifier, Mods::leftButtonModifier, true },
    { "alt+left", Mods::altModifier, Mods::leftButtonModifier, true },
    { "shift+left", Mods::shiftModifier, Mods::leftButtonModifier, true },
    { "right", 0, Mods::rightButtonModifier, false },
    { "shift+right", Mods::shiftModifier, Mods::rightButtonModifier, false },
    { "ctrl+alt+left", Mods::ctrlModifier | Mods::altModifier, Mods::leftButtonModifier, false },
    { "ctrl+alt+shift+left", Mods::ctrlModifier | Mods::altModifier | Mods::shiftModifier, Mods::leftButtonModifier, false },
};

/** A widget that counts the presses and releases that reach it. */
struct PressesAndReleases : public juce::Component
{
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
    void mouseUp (const juce::MouseEvent&) override { ++releases; }

    // Compared with each other: equal counts mean no press that got through was left without its
    // release.
    int presses = 0, releases = 0;
};

class MouseFilterTest : public savu::test::ControlFixture
{
protected:
    // The event is placed at the centre of the component, so it lies inside any widget's bounds.
    // clicks is 2 for the double-click tests.
    static juce::MouseEvent press (juce::Component& c, const ModifierCase& m, int clicks = 1)
    {
        return makeMouseEvent (c, c.getLocalBounds().getCentre().toFloat(), Mods (m.flags | m.button), clicks);
    }

    // A plain left press that every rule lets through, used as a control click after a case.
    static juce::MouseEvent leftPress (juce::Component& c)
    {
        return makeMouseEvent (c, c.getLocalBounds().getCentre().toFloat(), Mods (Mods::leftButtonModifier));
    }
};
} // namespace

TEST_F (MouseFilterTest, ToggleButtonSeesOnlyPressesThatPassTheRule)
{
    for (const auto& m : modifierCases)
    {
        SCOPED_TRACE (m.name);
        ComponentIgnoringRightButton<juce::ToggleButton> button ("toggle");
        button.setClickingTogglesState (true);
        button.setBounds (0, 0, 80, 20);
        button.setVisible (true);

        // Only the press is sent, so a passing press leaves the button held down and a failing one
        // leaves it up.
        button.mouseDown (press (button, m));
        EXPECT_EQ (button.getState() == juce::Button::buttonDown, m.passes);
    }
}

// A release belongs to its press: whatever buttons or keys joined in since,
// it reaches the widget exactly when the press did, so that nothing begun is
// left open and nothing dropped completes.
TEST_F (MouseFilterTest, AReleaseIsDroppedExactlyWhenItsPressWas)
{
    for (const auto& pressCase : modifierCases)
    {
        for (const auto& releaseCase : modifierCases)
        {
            SCOPED_TRACE (juce::String ("press ") + pressCase.name + ", release " + releaseCase.name);

            // Every widget is built anew for each press and release pair, so no state carries over
            // between pairs.
            ComponentIgnoringRightButton<juce::ToggleButton> button ("toggle");
            button.setClickingTogglesState (true);
            button.setBounds (0, 0, 80, 20);
            button.setVisible (true);

            ov::pluginCore::ParameterSlider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
            slider.setBounds (0, 0, 200, 20);
            slider.setRange (0.0, 1.0);
            int starts = 0, ends = 0;
            slider.onDragStart = [&] { ++starts; };
            slider.onDragEnd = [&] { ++ends; };

            ComponentIgnoringRightButton<PressesAndReleases> counter;
            counter.setBounds (0, 0, 60, 20);

            // The same press and release pair goes to all three widgets, each with its own
            // handlers.
            for (auto* widget : std::initializer_list<juce::Component*> { &button, &slider, &counter })
            {
                widget->mouseDown (press (*widget, pressCase));
                widget->mouseUp (press (*widget, releaseCase));
            }

            EXPECT_EQ (starts, pressCase.passes ? 1 : 0);
            EXPECT_EQ (ends, starts); // every drag begun has ended
            EXPECT_NE (button.getState(), juce::Button::buttonDown);
            // Clicking toggles the state, so the toggle flips only when the press passed and its
            // release then completed the click.
            EXPECT_EQ (button.getToggleState(), pressCase.passes);

            EXPECT_EQ (counter.presses, pressCase.passes ? 1 : 0);
            EXPECT_EQ (counter.releases, counter.presses);

            // Nothing is left over for the next click.
            starts = ends = 0;
            // A clean left click afterwards must start and end exactly one drag, which would not
            // hold if the earlier pair had left the slider mid-drag.
            slider.mouseDown (leftPress (slider));
            slider.mouseUp (leftPress (slider));
            EXPECT_EQ (starts, 1);
            EXPECT_EQ (ends, 1);
        }
    }
}

TEST_F (MouseFilterTest, DrawableButtonSeesOnlyPressesThatPassTheRule)
{
    for (const auto& m : modifierCases)
    {
        SCOPED_TRACE (m.name);
        ComponentIgnoringRightButton<juce::DrawableButton> button ("lock", juce::DrawableButton::ImageFitted);
        button.setClickingTogglesState (true);
        button.setBounds (0, 0, 20, 20);
        button.setVisible (true);

        button.mouseDown (press (button, m));
        button.mouseUp (press (button, m));
        EXPECT_EQ (button.getToggleState(), m.passes);
    }
}

TEST_F (MouseFilterTest, TextBoxOpensItsEditorOnlyForDoubleClicksThatPassTheRule)
{
    for (const auto& m : modifierCases)
    {
        SCOPED_TRACE (m.name);
        ComponentIgnoringRightButton<juce::Label> box ("value", "12.5");
        // Editing starts on a double click only, not on a single click.
        box.setEditable (false, true, false);
        box.setBounds (0, 0, 60, 20);

        box.mouseDoubleClick (press (box, m, 2));
        EXPECT_EQ (box.isBeingEdited(), m.passes);
    }
}

TEST_F (MouseFilterTest, SliderStartsDragsAndResetsOnlyForEventsThatPassTheRuleAndEndsEveryDrag)
{
    for (const auto& m : modifierCases)
    {
        SCOPED_TRACE (m.name);
        ov::pluginCore::ParameterSlider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        slider.setBounds (0, 0, 200, 20);
        slider.setRange (0.0, 1.0);
        slider.setValue (0.25);
        slider.setDoubleClickReturnValue (true, 0.75, Mods()); // no single-click shortcut

        int starts = 0, ends = 0;
        slider.onDragStart = [&] { ++starts; };
        slider.onDragEnd = [&] { ++ends; };

        slider.mouseDown (press (slider, m));
        EXPECT_EQ (starts, m.passes ? 1 : 0);
        slider.mouseUp (press (slider, m));
        EXPECT_EQ (ends, starts);

        // A drag begun with the left button ends at its release, whatever
        // joined in before it.
        starts = ends = 0;
        slider.mouseDown (leftPress (slider));
        // The press passes whatever m is, so the release with m's modifiers must still end the
        // drag.
        slider.mouseUp (press (slider, m));
        EXPECT_EQ (starts, 1);
        EXPECT_EQ (ends, 1);

        slider.setValue (0.25);
        // 0.75 is the double-click return value and 0.25 the value set just before, so the value
        // shows whether the double click got through.
        slider.mouseDoubleClick (press (slider, m, 2));
        EXPECT_EQ (slider.getValue(), m.passes ? 0.75 : 0.25);
    }
}

TEST_F (MouseFilterTest, DisabledSliderIgnoresDoubleClicks)
{
    ov::pluginCore::ParameterSlider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.25);
    slider.setDoubleClickReturnValue (true, 0.75, Mods());
    slider.setEnabled (false);

    // The slider has no bounds here, so the event sits at the origin; being disabled, it must keep
    // 0.25.
    slider.mouseDoubleClick (makeMouseEvent (slider, {}, Mods (Mods::leftButtonModifier), 2));
    EXPECT_EQ (slider.getValue(), 0.25);
}
