/*
 * Tests a control that binds a button to a parameter of the test processor. The tooltip switches
 * between two texts as the toggle state changes. A click writes the parameter, and a parameter
 * change moves the button. The named constructor builds a toggle button that ignores the right
 * mouse button, and an ID with no parameter leaves a plain toggle. Each test builds the control,
 * sizes and shows it, then drives the button through the fixture's press-and-release helper.
 */
#include "pluginCore/gui/controls/ComponentIgnoringRightButton.h"
#include "pluginCore/gui/controls/PluginToggleControl.h"
#include "tests/pluginCore/support/ControlTestProcessor.h"
#include "tests/support/MouseEvents.h"

#include <gtest/gtest.h>

using ov::pluginCore::PluginToggleControl;
using savu::test::makeMouseEvent;

namespace
{
class PluginToggleControlTest : public savu::test::ControlFixture
{
protected:
    /** A press and a release, through the component's public handlers. */
    static void click (juce::Component& button, juce::ModifierKeys::Flags buttonFlag = juce::ModifierKeys::leftButtonModifier)
    {
        // Both events land at the centre, so the release stays inside the button and counts as a
        // click on it.
        const auto centre = button.getLocalBounds().getCentre().toFloat();
        button.mouseDown (makeMouseEvent (button, centre, juce::ModifierKeys (buttonFlag)));
        // Press and release carry the same button flag, so a right-button click arrives as a right
        // press and a right release.
        button.mouseUp (makeMouseEvent (button, centre, juce::ModifierKeys (buttonFlag)));
    }
};
} // namespace

TEST_F (PluginToggleControlTest, TheTooltipAppearsWithTheFirstHoverAndFollowsTheToggleState)
{
    PluginToggleControl control (processor, "toggle", "Freeze", "Freeze the tail", "Release the tail");
    control.setBounds (0, 0, 80, 24);
    control.setVisible (true);
    auto& button = control.getButton();

    // No tooltip is set before the button first enters the over state.
    EXPECT_EQ (button.getTooltip(), "");

    // Setting the over state directly gives the first hover without a real mouse.
    button.setState (juce::Button::buttonOver);
    EXPECT_EQ (button.getTooltip(), "Freeze the tail");

    // JUCE reports a toggle as a state change too, so the text follows at once.
    click (button);
    ASSERT_TRUE (button.getToggleState());
    EXPECT_EQ (button.getTooltip(), "Release the tail");

    // Turning the parameter off from the processor side flips the button back, and the tooltip
    // returns to the off text.
    processor.setValue ("toggle", 0.0f);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (button.getTooltip(), "Freeze the tail");
}

TEST_F (PluginToggleControlTest, TheButtonFollowsTheParameterBothWaysAndFillsTheControl)
{
    auto owned = std::make_unique<juce::TextButton> ("Sync");
    auto* button = owned.get();
    // This constructor takes ownership of a ready-made button; the raw pointer kept before the
    // move lets the test check that the control hands back that same object.
    PluginToggleControl control (processor, "toggle", std::move (owned), "Free time", "Synced time");
    control.setBounds (10, 10, 60, 30);
    control.setVisible (true);

    EXPECT_EQ (control.getParameterID(), "toggle");
    EXPECT_EQ (&control.getButton(), button);
    EXPECT_EQ (button->getParentComponent(), &control);
    EXPECT_TRUE (button->isVisible());
    // The control's bounds (10, 10, 60, 30) give the child (0, 0, 60, 30), so the button fills the
    // control in its own coordinates.
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (0, 0, 60, 30));
    EXPECT_TRUE (button->getClickingTogglesState());

    click (*button);
    EXPECT_EQ (processor.value ("toggle"), 1.0f);

    processor.setValue ("toggle", 0.0f);
    EXPECT_FALSE (button->getToggleState());
}

TEST_F (PluginToggleControlTest, TheNamedFormBuildsAToggleButtonThatIgnoresRightClicks)
{
    PluginToggleControl control (processor, "toggle", "Dry", "Enable or disable the dry signal", "Enable or disable the dry signal");
    control.setSize (80, 24);
    control.setVisible (true);
    auto& button = control.getButton();

    EXPECT_EQ (button.getButtonText(), "Dry");
    // The cast succeeds only if the named form built the right-button-ignoring toggle type.
    EXPECT_NE (dynamic_cast<ov::pluginCore::ComponentIgnoringRightButton<juce::ToggleButton>*> (&button), nullptr);

    // A right click neither toggles the button nor writes the parameter, which stays at 0.
    click (button, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (processor.value ("toggle"), 0.0f);

    click (button);
    EXPECT_EQ (processor.value ("toggle"), 1.0f);
}

TEST_F (PluginToggleControlTest, WithoutAParameterItIsAPlainToggle)
{
    // The ID matches no parameter of the test processor, so clicks still toggle the button but the
    // "toggle" parameter is left at 0.
    PluginToggleControl control (processor, "nothing", "Solo", "Solo off", "Solo on");
    control.setSize (80, 24);
    control.setVisible (true);

    click (control.getButton());
    EXPECT_TRUE (control.getButton().getToggleState());
    EXPECT_EQ (processor.value ("toggle"), 0.0f);

    // The button is on after the click, so hovering shows the on text.
    control.getButton().setState (juce::Button::buttonOver);
    EXPECT_EQ (control.getButton().getTooltip(), "Solo on");
}
