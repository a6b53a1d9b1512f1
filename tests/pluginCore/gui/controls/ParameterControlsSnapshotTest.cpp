#include "pluginCore/gui/controls/PluginSliderControl.h"
#include "pluginCore/gui/controls/PluginToggleControl.h"
#include "pluginCore/gui/look/ComponentPropertyKeys.h"
#include "tests/pluginCore/support/ControlTestProcessor.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/SnapshotFiles.h"

#include <gtest/gtest.h>

using ov::pluginCore::PluginSliderControl;
using ov::pluginCore::PluginToggleControl;

namespace
{
const juce::Colour gridColour (0xff101418);
const juce::Colour controlColour (0xff24303c);
const juce::Colour arcFillColour (0xffe0a020);
const juce::Colour arcOutlineColour (0xff607080);
const juce::Colour trackColour (0xff30c0a0);
const juce::Colour boxColour (0xff3c4c5c);

/** The grid's own background, so that each control's edges show. */
class Grid : public juce::Component
{
public:
    void paint (juce::Graphics& g) override { g.fillAll (gridColour); }
};

class ParameterControlsSnapshotTest : public savu::test::ControlFixture
{
protected:
    ParameterControlsSnapshotTest()
    {
        lookAndFeel.setColour (juce::Slider::backgroundColourId, controlColour);
        lookAndFeel.setColour (juce::Slider::rotarySliderFillColourId, arcFillColour);
        lookAndFeel.setColour (juce::Slider::rotarySliderOutlineColourId, arcOutlineColour);
        lookAndFeel.setColour (juce::Slider::trackColourId, trackColour);
        lookAndFeel.setColour (juce::Slider::textBoxBackgroundColourId, boxColour);
        grid.setLookAndFeel (&lookAndFeel);
        grid.setSize (580, 330);
    }

    ~ParameterControlsSnapshotTest() override { grid.setLookAndFeel (nullptr); }

    template <typename Control>
    Control& add (std::unique_ptr<Control> control, juce::Rectangle<int> bounds)
    {
        auto& added = *control;
        grid.addAndMakeVisible (added);
        added.setBounds (bounds);
        owned.emplace_back (std::move (control));
        return added;
    }

    /** A point of a control's slider in grid coordinates. */
    static juce::Point<int> inGrid (PluginSliderControl& control, juce::Point<float> inSlider)
    {
        return (inSlider + control.getSlider().getBounds().getTopLeft().toFloat() + control.getPosition().toFloat()).roundToInt();
    }

    static juce::Rectangle<int> trackArea (PluginSliderControl& control)
    {
        auto& slider = control.getSlider();
        return slider.getLookAndFeel().getSliderLayout (slider).sliderBounds;
    }

    static void expectColourAt (const juce::Image& image, juce::Point<int> point, juce::Colour expected, const char* what)
    {
        EXPECT_TRUE (savu::test::coloursMatch (image.getPixelAt (point.x, point.y), expected, 4)) << what << " at " << point.toString();
    }

    juce::LookAndFeel_V4 lookAndFeel;
    Grid grid;
    std::vector<std::unique_ptr<juce::Component>> owned;
};
} // namespace

TEST_F (ParameterControlsSnapshotTest, AGridOfControlsPaintsItsFillsArcsTracksAndBoxesWhereTheLayoutPutsThem)
{
    processor.setValue ("amount", 75.0f);
    processor.setValue ("low", 200.0f);
    processor.setValue ("high", 5000.0f);
    processor.setValue ("toggle", 1.0f);

    auto& knob = add (std::make_unique<PluginSliderControl> (processor, "amount", juce::Slider::RotaryVerticalDrag, "Amount"),
                      { 10, 10, 200, 100 });
    auto& range = add (std::make_unique<PluginSliderControl> (processor, juce::StringArray { "low", "high" },
                                                              juce::Slider::TwoValueHorizontal, "Range"),
                       { 220, 10, 200, 100 });
    range.getSlider().setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    range.getValueLabel (0)->setVisible (true);
    range.getValueLabel (1)->setVisible (true);

    auto& wet = add (std::make_unique<PluginSliderControl> (processor, "amount", juce::Slider::LinearVertical, "Wet"),
                     { 430, 10, 60, 300 });
    wet.getProperties().set (ov::pluginCore::ComponentPropertyKeys::labelAbove, true);
    wet.resized();
    auto& dry = add (std::make_unique<PluginSliderControl> (processor, "amount", juce::Slider::LinearVertical, "Dry"),
                     { 500, 10, 60, 300 });
    auto& bare = add (std::make_unique<PluginSliderControl> (processor, "amount", juce::Slider::LinearHorizontal, ""),
                      { 10, 130, 200, 60 });

    add (std::make_unique<PluginToggleControl> (processor, "toggle", "Freeze", "Freeze the tail", "Release the tail"),
         { 10, 210, 120, 30 });
    add (std::make_unique<PluginToggleControl> (processor, "missing", "Solo", "Solo off", "Solo on"),
         { 140, 210, 120, 30 });

    // As the editor does once it is built: every child takes the grid's
    // look-and-feel, and the value boxes are made again by it.
    grid.sendLookAndFeelChange();

    const auto image = grid.createComponentSnapshot (grid.getLocalBounds(), true, 1.0f);

    // The probes read the 1:1 image; the doubled one is for looking at.
    for (auto scale : { 1, 2 })
    {
        const auto rendered = scale == 1 ? image : grid.createComponentSnapshot (grid.getLocalBounds(), true, (float) scale);
        ASSERT_TRUE (savu::test::saveSnapshot (rendered, scale == 1 ? "parameter-controls.png" : "parameter-controls@2x.png"));
    }

    // Each slider control fills its own area, and only that.
    for (auto* control : { &knob, &range, &wet, &dry, &bare })
    {
        const auto area = control->getBounds();
        expectColourAt (image, area.getTopLeft() + juce::Point<int> (1, 1), controlColour, "control fill");
        expectColourAt (image, area.getTopRight() + juce::Point<int> (-2, 1), controlColour, "control fill");
        expectColourAt (image, area.getTopLeft() - juce::Point<int> (2, 2), gridColour, "grid around the control");
    }

    // The knob's arc: filled up to three quarters, 12 o'clock lies inside the
    // value, a point at 97 % of the travel (clear of the thumb) on the bare
    // outline.
    {
        const auto area = trackArea (knob).toFloat().reduced (10.0f);
        const auto radius = juce::jmin (area.getWidth(), area.getHeight()) / 2.0f;
        const auto arcRadius = radius - juce::jmin (8.0f, radius * 0.5f) * 0.5f;
        const auto rotary = knob.getSlider().getRotaryParameters();
        const auto onArc = [&] (float angle) { return savu::test::pointOnCircle (area.getCentre(), arcRadius, angle); };

        expectColourAt (image, inGrid (knob, onArc (juce::MathConstants<float>::twoPi)), arcFillColour, "knob value arc");
        const auto late = rotary.startAngleRadians + 0.97f * (rotary.endAngleRadians - rotary.startAngleRadians);
        expectColourAt (image, inGrid (knob, onArc (late)), arcOutlineColour, "knob background arc");
    }

    // The range's track between its thumbs, and its boxes below the slider.
    {
        auto& slider = range.getSlider();
        const auto area = trackArea (range);
        const auto middle = (slider.getPositionOfValue (200.0) + slider.getPositionOfValue (5000.0)) / 2.0f;
        expectColourAt (image, inGrid (range, { middle, (float) area.getCentreY() }), trackColour, "range value track");

        for (auto* box : { range.getValueLabel (0), range.getValueLabel (1) })
        {
            const auto boxInGrid = box->getBounds() + range.getPosition();
            // Justified to the top and to the outer side, the texts leave the
            // inner bottom corners bare.
            const auto innerBottom = box == range.getValueLabel (0) ? boxInGrid.getBottomRight() - juce::Point<int> (4, 4)
                                                                    : boxInGrid.getBottomLeft() + juce::Point<int> (4, -4);
            expectColourAt (image, innerBottom, boxColour, "value box");
        }
    }

    // The vertical sliders' value tracks, from the bottom up to three quarters,
    // wherever their caption leaves them.
    for (auto* control : { &wet, &dry })
    {
        auto& slider = control->getSlider();
        const auto area = trackArea (*control);
        const auto thumb = slider.getPositionOfValue (75.0);
        const auto x = (float) area.getCentreX();
        expectColourAt (image, inGrid (*control, { x, (thumb + (float) area.getBottom()) / 2.0f + 6.0f }), trackColour, "vertical value track");
    }

    // With its caption above, the wet slider starts 30 px lower than the dry
    // one: just below the dry thumb, the dry track is filled and the wet one
    // (its thumb still 27 px further down) is not.
    {
        const auto thumbInGrid = [&] (PluginSliderControl& control)
        {
            return inGrid (control, { (float) trackArea (control).getCentreX(), control.getSlider().getPositionOfValue (75.0) });
        };

        const auto wetThumb = thumbInGrid (wet), dryThumb = thumbInGrid (dry);
        ASSERT_EQ (wetThumb.y - dryThumb.y, 30);
        expectColourAt (image, { dryThumb.x, dryThumb.y + 15 }, trackColour, "dry track below its thumb");
        expectColourAt (image, { wetThumb.x, wetThumb.y - 27 }, controlColour, "wet track above its thumb");
    }

    // The caption-less horizontal slider spans its whole control.
    {
        auto& slider = bare.getSlider();
        const auto area = trackArea (bare);
        expectColourAt (image, inGrid (bare, { slider.getPositionOfValue (30.0), (float) area.getCentreY() }), trackColour, "bare value track");
    }
}
