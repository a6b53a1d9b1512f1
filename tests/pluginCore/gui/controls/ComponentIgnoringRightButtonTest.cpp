#include "pluginCore/gui/controls/ComponentIgnoringRightButton.h"
#include "pluginCore/gui/controls/ParameterSlider.h"
#include "tests/pluginCore/support/ControlTestProcessor.h"

#include <gtest/gtest.h>

using ov::pluginCore::ComponentIgnoringRightButton;
using savu::test::ControlFixture;

namespace
{
using Mods = juce::ModifierKeys;

struct ModifierCase
{
    const char* name;
    int flags; ///< besides the button
    int button;
    bool passes;
};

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

class MouseFilterTest : public ControlFixture
{
protected:
    static juce::MouseEvent press (juce::Component& c, const ModifierCase& m, int clicks = 1)
    {
        return mouseEvent (c, c.getLocalBounds().getCentre().toFloat(), Mods (m.flags | m.button), clicks);
    }

    static juce::MouseEvent leftPress (juce::Component& c)
    {
        return mouseEvent (c, c.getLocalBounds().getCentre().toFloat(), Mods (Mods::leftButtonModifier));
    }
};
} // namespace

TEST_F (MouseFilterTest, ToggleButtonSeesOnlyPressesAndReleasesThatPassTheRule)
{
    for (const auto& m : modifierCases)
    {
        SCOPED_TRACE (m.name);
        ComponentIgnoringRightButton<juce::ToggleButton> button ("toggle");
        button.setClickingTogglesState (true);
        button.setBounds (0, 0, 80, 20);
        button.setVisible (true);

        button.mouseDown (press (button, m));
        EXPECT_EQ (button.getState() == juce::Button::buttonDown, m.passes);

        // A release that fails the rule must not complete a press that passed.
        button.mouseDown (leftPress (button));
        button.mouseUp (press (button, m));
        EXPECT_EQ (button.getToggleState(), m.passes);
        EXPECT_EQ (button.getState() == juce::Button::buttonDown, ! m.passes);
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
        box.setEditable (false, true, false);
        box.setBounds (0, 0, 60, 20);

        box.mouseDoubleClick (press (box, m, 2));
        EXPECT_EQ (box.isBeingEdited(), m.passes);
    }
}

TEST_F (MouseFilterTest, SliderStartsAndEndsDragsAndResetsOnlyForEventsThatPassTheRule)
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
        slider.mouseUp (leftPress (slider));

        starts = ends = 0;
        slider.mouseDown (leftPress (slider));
        slider.mouseUp (press (slider, m));
        EXPECT_EQ (ends, m.passes ? 1 : 0);
        slider.mouseUp (leftPress (slider));
        EXPECT_EQ (ends, 1);

        slider.setValue (0.25);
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

    slider.mouseDoubleClick (mouseEvent (slider, {}, Mods (Mods::leftButtonModifier), 2));
    EXPECT_EQ (slider.getValue(), 0.25);
}
