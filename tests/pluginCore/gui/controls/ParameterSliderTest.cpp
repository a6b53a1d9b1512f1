/*
 * Tests ParameterSlider by calling its mouse handlers directly with synthetic events, then
 * checking hover zones, thumb tooltips, the inverted value mapping, the value popup's effect and
 * which presses move the value. Every test builds a fresh 0..100 slider of 200 x 200 px through
 * makeSlider. The hover-zone tests check getHoverZoneAt against the thumb that juce::Slider itself
 * picks on a real press, so the two must agree position by position. Each press is followed by a
 * mouseUp, so the slider ends its drag before the next check.
 */
#include "pluginCore/gui/controls/ParameterSlider.h"
#include "tests/pluginCore/support/ControlTestProcessor.h"
#include "tests/support/MouseEvents.h"

#include <gtest/gtest.h>

using ov::pluginCore::ParameterSlider;
using savu::test::makeMouseEvent;

namespace
{
class ParameterSliderTest : public savu::test::ControlFixture
{
protected:
    /** A 0..100 slider of 200 x 200 px without a text box. */
    static std::unique_ptr<ParameterSlider> makeSlider (juce::Slider::SliderStyle style, bool inverted = false)
    {
        // No text box, so the track is not shortened by one and positions are spread over the 200
        // px bounds.
        auto slider = std::make_unique<ParameterSlider> (style, juce::Slider::NoTextBox);
        slider->setRange (0.0, 100.0);
        slider->setInverted (inverted);
        slider->setBounds (0, 0, 200, 200);
        return slider;
    }

    static juce::Point<float> along (const juce::Slider& slider, float position)
    {
        // Turns a distance along the slider's axis into a point in the middle of the other axis.
        // 100 is half of the 200 px set by makeSlider, so presses land on the track's centre line.
        return slider.isVertical() ? juce::Point<float> (100.0f, position) : juce::Point<float> (position, 100.0f);
    }

    /** The thumb that juce::Slider itself picks for a press there. */
    static int thumbPressedAt (ParameterSlider& slider, float position)
    {
        // Taken before the press because a left press on a multi-value slider moves the thumb it
        // picks to the press position. Restoring them afterwards lets every position of a sweep be
        // judged against the same thumb layout.
        const auto min = slider.getMinValue(), max = slider.getMaxValue(), value = slider.getValue();
        slider.mouseDown (makeMouseEvent (slider, along (slider, position), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
        // Read between down and up: the dragged thumb is only set while a drag is in progress.
        const auto thumb = slider.getThumbBeingDragged();
        slider.mouseUp (makeMouseEvent (slider, along (slider, position), {}));

        // Only three-value sliders have a middle value that the press could have moved.
        if (slider.isThreeValue())
            slider.setValue (value, juce::dontSendNotification);

        // No notification, so restoring the layout does not count as a change.
        slider.setMinAndMaxValues (min, max, juce::dontSendNotification);
        // Uses juce::Slider's numbering: 1 for the min thumb and 2 for the max thumb, the same
        // numbers getHoverZoneAt returns.
        return thumb;
    }
};
} // namespace

// With thumbs at 20 and 60, every position from the left edge up to 0.05 px before the midpoint
// belongs to the min thumb (1). The midpoint itself, and everything to its right, belongs to the
// max thumb (2).
TEST_F (ParameterSliderTest, HoverZoneOfATwoValueSliderFollowsTheNearestThumbWithTheTenthPixelTieRule)
{
    auto slider = makeSlider (juce::Slider::TwoValueHorizontal);
    slider->setMinAndMaxValues (20.0, 60.0);
    const auto a = slider->getPositionOfValue (20.0);
    const auto b = slider->getPositionOfValue (60.0);

    struct Case { float position; int zone; };

    for (auto c : { Case { 0.0f, 1 }, Case { a, 1 }, Case { (a + b) / 2.0f - 0.05f, 1 },
                    Case { (a + b) / 2.0f, 2 }, Case { b, 2 }, Case { 199.0f, 2 } })
        EXPECT_EQ (slider->getHoverZoneAt (c.position), c.zone) << c.position;

    // Thumbs on one spot: the min thumb takes the left, the max thumb the spot and the right.
    slider->setMinAndMaxValues (50.0, 50.0);
    // Equal values put both thumbs on the same pixel, and the tie at that pixel goes to the max
    // thumb.
    const auto spot = slider->getPositionOfValue (50.0);

    for (auto c : { Case { spot - 5.0f, 1 }, Case { spot - 0.05f, 1 }, Case { spot, 2 }, Case { spot + 0.05f, 2 }, Case { spot + 5.0f, 2 } })
        EXPECT_EQ (slider->getHoverZoneAt (c.position), c.zone) << c.position - spot;
}

TEST_F (ParameterSliderTest, HoverZoneNamesTheThumbThatAPressThereWouldDrag)
{
    // mid only matters for the three-value styles; the two-value cases leave it at 0.
    struct Case { const char* name; juce::Slider::SliderStyle style; bool inverted; double min, mid, max; };

    // The one-spot and inverted cases are where the tie rule and the direction of travel decide
    // the answer.
    const Case cases[] {
        { "horizontal", juce::Slider::TwoValueHorizontal, false, 30.0, 0.0, 70.0 },
        { "horizontal, one spot", juce::Slider::TwoValueHorizontal, false, 50.0, 0.0, 50.0 },
        { "vertical", juce::Slider::TwoValueVertical, false, 30.0, 0.0, 70.0 },
        { "vertical, one spot", juce::Slider::TwoValueVertical, false, 50.0, 0.0, 50.0 },
        { "inverted horizontal, one spot", juce::Slider::TwoValueHorizontal, true, 50.0, 0.0, 50.0 },
        { "three values", juce::Slider::ThreeValueHorizontal, false, 20.0, 50.0, 80.0 },
        { "three values, vertical", juce::Slider::ThreeValueVertical, false, 20.0, 50.0, 80.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto slider = makeSlider (c.style, c.inverted);
        slider->setMinAndMaxValues (c.min, c.max, juce::dontSendNotification);

        if (slider->isThreeValue())
            slider->setValue (c.mid, juce::dontSendNotification);

        // Quarter-pixel steps give 800 probes per case. ASSERT stops a case at its first
        // disagreement, and thumbPressedAt restores the values, so each probe starts from the
        // case's original layout.
        for (float position = 0.0f; position < 200.0f; position += 0.25f)
            ASSERT_EQ (slider->getHoverZoneAt (position), thumbPressedAt (*slider, position)) << position;
    }
}

// Thumbs at 20, 50 and 80. Moving near an outer thumb switches the tooltip to that thumb's text.
// Moving over the middle thumb clears the zone but keeps whichever tooltip was last shown.
TEST_F (ParameterSliderTest, MovingTheMouseSwitchesToTheNearestThumbsTooltipAndTheMiddleThumbKeepsIt)
{
    auto slider = makeSlider (juce::Slider::ThreeValueHorizontal);
    slider->setVisible (true);
    slider->setMinAndMaxValues (20.0, 80.0);
    slider->setValue (50.0);
    slider->setThumbTooltips ("low end", "high end");
    slider->setTooltip ("whole range");

    const auto moveTo = [&] (double value)
    {
        slider->mouseMove (makeMouseEvent (*slider, along (*slider, slider->getPositionOfValue (value)), {}));
    };

    EXPECT_EQ (slider->getHoverZone(), ParameterSlider::noThumb);
    moveTo (50.0);
    // No outer thumb has been hovered yet, so the slider's own tooltip still shows.
    EXPECT_EQ (slider->getTooltip(), "whole range");
    moveTo (21.0);
    EXPECT_EQ (slider->getHoverZone(), ParameterSlider::minThumb);
    EXPECT_EQ (slider->getTooltip(), "low end");
    moveTo (50.0);
    EXPECT_EQ (slider->getHoverZone(), ParameterSlider::noThumb);
    // The zone went back to noThumb, but the tooltip stays with the last outer thumb.
    EXPECT_EQ (slider->getTooltip(), "low end");
    moveTo (79.0);
    EXPECT_EQ (slider->getHoverZone(), ParameterSlider::maxThumb);
    EXPECT_EQ (slider->getTooltip(), "high end");
}

TEST_F (ParameterSliderTest, DisabledOrOneValueSlidersKeepTheirZoneAndTooltip)
{
    juce::Component parent;
    auto twoValue = makeSlider (juce::Slider::TwoValueHorizontal);
    parent.addAndMakeVisible (*twoValue);
    twoValue->setMinAndMaxValues (20.0, 80.0);
    twoValue->setThumbTooltips ("low end", "high end");
    // The slider has its own enabled flag, but it counts as disabled because its parent is.
    parent.setEnabled (false);

    twoValue->mouseMove (makeMouseEvent (*twoValue, along (*twoValue, twoValue->getPositionOfValue (20.0)), {}));
    EXPECT_EQ (twoValue->getHoverZone(), ParameterSlider::noThumb);
    // The thumb tooltips were set, but none is applied while the slider is disabled; no plain
    // tooltip was ever set, so the text is empty.
    EXPECT_EQ (twoValue->getTooltip(), "");

    auto linear = makeSlider (juce::Slider::LinearHorizontal);
    linear->setThumbTooltips ("low end", "high end");
    // A one-value slider has no min or max thumb, so its thumb tooltips are never used.
    linear->mouseMove (makeMouseEvent (*linear, { 1.0f, 100.0f }, {}));
    EXPECT_EQ (linear->getHoverZone(), ParameterSlider::noThumb);
    EXPECT_EQ (linear->getTooltip(), "");
}

TEST_F (ParameterSliderTest, AnInvertedSliderRunsBackwards)
{
    // A skew of 0.5 makes the mapping nonlinear, so a plain mirror of positions would not pass
    // these checks; the inversion must apply to the skewed proportion.
    auto slider = makeSlider (juce::Slider::LinearHorizontal, true);
    slider->setSkewFactor (0.5);
    juce::Slider plain (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    plain.setRange (0.0, 100.0);
    plain.setSkewFactor (0.5);

    for (auto proportion : { 0.0, 0.2, 0.5, 0.9, 1.0 })
    {
        // For example, proportion 0.2 on the inverted slider must give the value that the plain
        // slider gives at 0.8.
        EXPECT_DOUBLE_EQ (slider->proportionOfLengthToValue (proportion), plain.proportionOfLengthToValue (1.0 - proportion));
        // The conversion back must undo the inversion, within rounding.
        EXPECT_NEAR (slider->valueToProportionOfLength (slider->proportionOfLengthToValue (proportion)), proportion, 1e-12);
    }

    for (auto value : { 0.0, 10.0, 64.0, 100.0 })
        EXPECT_DOUBLE_EQ (slider->valueToProportionOfLength (value), 1.0 - plain.valueToProportionOfLength (value));

    // The minimum sits at the right end, and a press near the right end picks a low value.
    EXPECT_GT (slider->getPositionOfValue (0.0), slider->getPositionOfValue (100.0));
    // The press is at 195 of 200 px. On the inverted slider that is close to the minimum, so the
    // value lands below 5.
    slider->mouseDown (makeMouseEvent (*slider, { 195.0f, 100.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    slider->mouseUp (makeMouseEvent (*slider, { 195.0f, 100.0f }, {}));
    EXPECT_LT (slider->getValue(), 5.0);

    slider->setInverted (false);
    EXPECT_FALSE (slider->isInverted());
    // Turning the inversion off puts the minimum back on the left.
    EXPECT_LT (slider->getPositionOfValue (0.0), slider->getPositionOfValue (100.0));
}

TEST_F (ParameterSliderTest, TheValuePopupLosesItsShadowUnlessToldToKeepIt)
{
    for (auto keep : { false, true })
    {
        SCOPED_TRACE (keep ? "kept" : "removed");
        juce::Component parent;
        parent.setBounds (0, 0, 400, 400);
        auto slider = makeSlider (juce::Slider::LinearHorizontal);
        parent.addAndMakeVisible (*slider);
        // The popup shows while dragging but not on hover, and is placed in parent.
        slider->setPopupDisplayEnabled (true, false, &parent);
        slider->setKeepsPopupEffect (keep);

        slider->mouseDown (makeMouseEvent (*slider, { 50.0f, 100.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
        auto* popup = slider->getCurrentPopupDisplay();
        ASSERT_NE (popup, nullptr);
        // The popup starts with an effect only when keep is set.
        EXPECT_EQ (popup->getComponentEffect() != nullptr, keep);

        // A mouse move takes off an effect that was given again meanwhile.
        juce::DropShadowEffect shadow;

        if (! keep)
        {
            // A shadow is put back on after the press to test the mouseMove path separately.
            popup->setComponentEffect (&shadow);
            slider->mouseMove (makeMouseEvent (*slider, { 60.0f, 100.0f }, {}));
            EXPECT_EQ (popup->getComponentEffect(), nullptr);
        }

        slider->mouseUp (makeMouseEvent (*slider, { 50.0f, 100.0f }, {}));
    }
}

// Those presses open the host's menu or an editor shortcut; the value must
// not jump to where they happened, nor a popup appear.
TEST_F (ParameterSliderTest, RightButtonAndCtrlAltPressesNeitherMoveTheValueNorOpenThePopup)
{
    using Mods = juce::ModifierKeys;

    const struct
    {
        const char* name;
        int modifiers;
        bool moves;
    } cases[] = {
        { "left", Mods::leftButtonModifier, true },
        { "right", Mods::rightButtonModifier, false },
        { "ctrl+alt+left", Mods::leftButtonModifier | Mods::ctrlModifier | Mods::altModifier, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component parent;
        parent.setBounds (0, 0, 400, 400);
        auto slider = makeSlider (juce::Slider::LinearHorizontal);
        parent.addAndMakeVisible (*slider);
        slider->setPopupDisplayEnabled (true, false, &parent);
        slider->setValue (50.0, juce::dontSendNotification);

        // At 190 of 200 px, a press that is allowed to move the value sets it to about 95, above
        // the 90 that the check below needs.
        slider->mouseDown (makeMouseEvent (*slider, { 190.0f, 100.0f }, Mods (c.modifiers)));
        // The popup appears exactly for the presses that move the value.
        EXPECT_EQ (slider->getCurrentPopupDisplay() != nullptr, c.moves);
        slider->mouseUp (makeMouseEvent (*slider, { 190.0f, 100.0f }, Mods (c.modifiers)));

        if (c.moves)
            EXPECT_GT (slider->getValue(), 90.0);
        else
            EXPECT_DOUBLE_EQ (slider->getValue(), 50.0);
    }
}
