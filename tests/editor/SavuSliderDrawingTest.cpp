/*
 * Tests how SavuLookAndFeel draws and lays out sliders by recording what its drawing calls paint,
 * then checking the recorded shapes, colours, gradients, shadows and glyphs. KnobDrawingTest calls
 * drawRotarySlider directly on a knob that is not in a window. KnobHoverTest places a plain slider
 * and a ParameterSlider in a window, so the mouse position and the animator change the drawing.
 * LinearSliderDrawingTest does the same for drawLinearSlider. The free tests cover alpha handling,
 * getSliderLayout, createSliderTextBox and drawLabel. Each test attaches the look-and-feel to its
 * slider or component and detaches it with setLookAndFeel (nullptr) when it finishes.
 */
#include "tests/editor/EditorTestSupport.h"

#include "editor/SavuLookAndFeel.h"
#include "editor/SavuPropertyKeys.h"
#include "editor/SliderLabelComp.h"

#include "pluginCore/gui/controls/ComponentIgnoringRightButton.h"
#include "pluginCore/gui/controls/ParameterSlider.h"

#include <gtest/gtest.h>

namespace
{
using namespace savu::test;

// The main view's knob travel: 226 to 494 degrees.
constexpr float startAngle = 3.9444442f;
constexpr float endAngle = 8.6219263f;

/** A knob of its own, drawn directly through the look-and-feel. */
class KnobDrawingTest : public ::testing::Test
{
protected:
    // Attaching the look-and-feel lets the knob's colours and properties resolve through it. The 0
    // to 1 range is the default, and the centred-knob test replaces it.
    KnobDrawingTest()
    {
        knob.setLookAndFeel (&lookAndFeel);
        knob.setRange (0.0, 1.0);
    }

    ~KnobDrawingTest() override { knob.setLookAndFeel (nullptr); }

    // Draws at the origin into a fresh Recording of the given size. The proportion goes straight
    // to drawRotarySlider, so the knob's own value is never read here.
    std::unique_ptr<Recording> draw (int width, int height, float proportion)
    {
        auto drawing = std::make_unique<Recording> (width, height);
        lookAndFeel.drawRotarySlider (drawing->g, 0, 0, width, height, proportion, startAngle, endAngle, knob);
        return drawing;
    }

    SavuLookAndFeel lookAndFeel;
    juce::Slider knob { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
};

TEST_F (KnobDrawingTest, RingIsCentredWithAnOuterDiameterFourPixelsShortOfTheSmallerSide)
{
    struct Case
    {
        int width, height;
        float diameter, thickness;
    };

    // In each case the diameter is the smaller side less 4, and the thickness is 8 % of the
    // diameter. For example, 100 x 80 gives 76 and 6.08, and 50 x 90 gives 46 and 3.68.
    for (const auto& c : { Case { 100, 80, 76.0f, 6.08f }, Case { 60, 60, 56.0f, 4.48f }, Case { 50, 90, 46.0f, 3.68f } })
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        const auto drawing = draw (c.width, c.height, 0.5f);

        // The ring is the only shape drawn in the track colour, so exactly one match means there
        // is one ring.
        const auto rings = drawing->recorder.shapesInColour (track);
        ASSERT_EQ (rings.size(), 1u);
        const auto& ring = rings[0].path;
        const auto centre = juce::Point<float> ((float) c.width / 2.0f, (float) c.height / 2.0f);
        const auto outer = c.diameter / 2.0f;
        // For 100 x 80 this gives an outer radius of 38 and an inner radius of 31.92. The probes
        // at ±0.2 then bracket both edges.
        const auto inner = outer - c.thickness;

        EXPECT_TRUE (rectanglesMatch (ring.getBounds(),
                                      area (centre.x - outer, centre.y - outer, c.diameter, c.diameter), 0.05f));

        // Probed a fifth of a pixel either side of both edges, all round.
        for (float angle = 0.0f; angle < 6.28f; angle += 0.5f)
        {
            SCOPED_TRACE (angle);
            EXPECT_TRUE (ring.contains (pointOnCircle (centre, outer - 0.2f, angle)));
            EXPECT_FALSE (ring.contains (pointOnCircle (centre, outer + 0.2f, angle)));
            EXPECT_TRUE (ring.contains (pointOnCircle (centre, inner + 0.2f, angle)));
            EXPECT_FALSE (ring.contains (pointOnCircle (centre, inner - 0.2f, angle)));
        }
    }
}

TEST_F (KnobDrawingTest, ValueArcRunsFromTheStartToTheValueWithSquareCapsAtBothEnds)
{
    const auto drawing = draw (100, 80, 0.5f);
    const auto centre = juce::Point<float> (50.0f, 40.0f);
    // This is the angle for proportion 0.5, half-way along the travel.
    const auto middle = startAngle + 0.5f * (endAngle - startAngle);

    const auto thumb = drawing->recorder.shapesInColour (accent);
    ASSERT_EQ (thumb.size(), 3u); // the arc, then the start cap and the value cap
    const auto& arc = thumb[0].path;

    // Radius 35 lies inside the 31.92 to 38 band. A probe there hits the arc only where the arc
    // spans that angle.
    EXPECT_TRUE (arc.contains (pointOnCircle (centre, 35.0f, startAngle + 0.05f)));
    EXPECT_TRUE (arc.contains (pointOnCircle (centre, 35.0f, middle - 0.05f)));
    EXPECT_FALSE (arc.contains (pointOnCircle (centre, 35.0f, middle + 0.05f)));
    EXPECT_FALSE (arc.contains (pointOnCircle (centre, 35.0f, startAngle - 0.05f)));
    // Radius 30 is inside the ring's inner edge, so the arc must not reach it.
    EXPECT_FALSE (arc.contains (pointOnCircle (centre, 30.0f, middle - 0.3f)));

    // Caps: t-sized squares centred on the ring's centre line, rotated with it.
    const auto capCentre = [] (const DrawingRecorder::Shape& cap) { return cap.getBounds().getCentre(); };
    // 38 − 3.04 = 34.96 is the ring's centre line: half the 6.08 thickness in from the outer edge.
    EXPECT_LT (capCentre (thumb[1]).getDistanceFrom (pointOnCircle (centre, 38.0f - 3.04f, startAngle)), 0.05f);
    EXPECT_LT (capCentre (thumb[2]).getDistanceFrom (pointOnCircle (centre, 38.0f - 3.04f, middle)), 0.05f);
    EXPECT_TRUE (thumb[2].path.contains (pointOnCircle (centre, 35.0f, middle + 0.05f))); // rounds off the arc's end
    // At radius 35, 0.05 rad is about 1.75 pixels, inside the cap's 3.04 half-size. 0.2 rad is
    // about 7 pixels, beyond it. So the cap extends the arc only a little past the value.
    EXPECT_FALSE (thumb[2].path.contains (pointOnCircle (centre, 35.0f, middle + 0.2f)));
}

TEST_F (KnobDrawingTest, AtTheMinimumTheArcIsEmptyAndBothCapsSitOnTheStart)
{
    const auto drawing = draw (100, 80, 0.0f);
    const auto centre = juce::Point<float> (50.0f, 40.0f);
    const auto thumb = drawing->recorder.shapesInColour (accent);
    ASSERT_EQ (thumb.size(), 3u);

    EXPECT_FALSE (thumb[0].path.contains (pointOnCircle (centre, 35.0f, startAngle + 0.05f)));
    // At the minimum the arc need not be a zero-size path. Its bounds only have to stay under 50
    // square pixels.
    EXPECT_LT (thumb[0].getBounds().getWidth() * thumb[0].getBounds().getHeight(), 50.0f);

    const auto start = pointOnCircle (centre, 38.0f - 3.04f, startAngle);
    EXPECT_LT (thumb[1].getBounds().getCentre().getDistanceFrom (start), 0.05f);
    EXPECT_LT (thumb[2].getBounds().getCentre().getDistanceFrom (start), 0.05f);
}

TEST_F (KnobDrawingTest, ACentredKnobDrawsItsArcFromTheDoubleClickValue)
{
    // With a −12 to 12 range the double-click value of 0 (set below) falls at proportion 0.5,
    // which is the angle middle.
    knob.setRange (-12.0, 12.0);
    knob.getProperties().set (SavuPropertyKeys::centered, true);
    const auto centre = juce::Point<float> (50.0f, 40.0f);
    const auto middle = startAngle + 0.5f * (endAngle - startAngle);
    // Proportion 0.75 corresponds to a value of +6 on this range.
    const auto valueAngle = startAngle + 0.75f * (endAngle - startAngle);

    // Without a double-click value the arc still starts at the start.
    {
        const auto drawing = draw (100, 80, 0.75f);
        const auto arc = drawing->recorder.shapesInColour (accent).at (0).path;
        EXPECT_TRUE (arc.contains (pointOnCircle (centre, 35.0f, startAngle + 0.05f)));
    }

    knob.setDoubleClickReturnValue (true, 0.0);

    const auto above = draw (100, 80, 0.75f);
    const auto thumb = above->recorder.shapesInColour (accent);
    ASSERT_EQ (thumb.size(), 3u);
    // The arc now begins at the centre value rather than at the start, so the span between start
    // and middle is empty.
    EXPECT_FALSE (thumb[0].path.contains (pointOnCircle (centre, 35.0f, startAngle + 0.05f)));
    EXPECT_FALSE (thumb[0].path.contains (pointOnCircle (centre, 35.0f, middle - 0.05f)));
    EXPECT_TRUE (thumb[0].path.contains (pointOnCircle (centre, 35.0f, middle + 0.05f)));
    EXPECT_TRUE (thumb[0].path.contains (pointOnCircle (centre, 35.0f, valueAngle - 0.05f)));

    // The start cap still marks the start of the travel.
    EXPECT_LT (thumb[1].getBounds().getCentre().getDistanceFrom (pointOnCircle (centre, 34.96f, startAngle)), 0.05f);

    // Below the centre the arc runs back from the centre to the value.
    const auto below = draw (100, 80, 0.25f);
    // Proportion 0.25 is −6: the arc covers middle − 0.05 but neither side beyond its two ends.
    const auto backwards = below->recorder.shapesInColour (accent).at (0).path;
    EXPECT_TRUE (backwards.contains (pointOnCircle (centre, 35.0f, middle - 0.05f)));
    EXPECT_FALSE (backwards.contains (pointOnCircle (centre, 35.0f, middle + 0.05f)));
    EXPECT_FALSE (backwards.contains (pointOnCircle (centre, 35.0f, startAngle + 0.05f)));
}

TEST_F (KnobDrawingTest, ADisabledKnobIsHalfTransparentDarkerAndCastsItsShadowStraightDown)
{
    knob.setEnabled (false);
    const auto drawing = draw (100, 80, 0.5f);

    // The ring is still a single shape, at alpha 128.
    EXPECT_EQ (drawing->recorder.shapesInColour (track.withAlpha ((juce::uint8) 128)).size(), 1u);

    // Translucent: the arc's caps only cover the half outside the arc.
    const auto thumb = drawing->recorder.shapesInColour (juce::Colour (0x808ca2a9));
    ASSERT_EQ (thumb.size(), 3u);
    const auto centre = juce::Point<float> (50.0f, 40.0f);
    const auto startOnLine = pointOnCircle (centre, 34.96f, startAngle);
    // At radius 34.96, 0.03 rad is about 1 pixel, so these probes sit just either side of the
    // start point.
    EXPECT_FALSE (thumb[1].path.contains (pointOnCircle (centre, 34.96f, startAngle + 0.03f)));
    EXPECT_TRUE (thumb[1].path.contains (pointOnCircle (centre, 34.96f, startAngle - 0.03f)));
    // The cap's centre stays within the 3.04 half-thickness of the start point on the centre line.
    EXPECT_LT (thumb[1].getBounds().getCentre().getDistanceFrom (startOnLine), 3.04f);

    const auto shadows = drawing->recorder.shadows();
    // Only one shadow is recorded in the disabled state.
    ASSERT_EQ (shadows.size(), 1u);
    // Ring (12, 2, 76, 76), offset (0, 0), blurred by 1: 2 pixels around.
    EXPECT_TRUE (rectanglesMatch (shadows[0].getBounds(), area (10, 0, 80, 80)));
}

TEST_F (KnobDrawingTest, ButtonFormKnobIsAPaleButtonWithAnUpDownGlyphLeftOfTheRightQuarter)
{
    knob.getProperties().set (SavuPropertyKeys::buttonSlider, true);
    // The glyph is expected in this colour, which equals the body's first fill. That is why two
    // shapes in the background colour are expected below.
    knob.setColour (juce::Slider::textBoxTextColourId, background);

    struct Case
    {
        int width, height;
        float glyphX;
    };

    // With q = h / 4, the 80 x 40 glyph starts at 80 − 10 − 10 = 60. The 15-wide case places it
    // partly left of the drawing, at −2.5.
    for (const auto& c : { Case { 80, 40, 60.0f }, Case { 30, 40, 10.0f }, Case { 15, 40, -2.5f }, Case { 200, 20, 190.0f } })
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        const auto drawing = draw (c.width, c.height, 0.3f);
        const auto w = (float) c.width, h = (float) c.height;

        // The body: the background, then the thumb colour over it.
        const auto filled = drawing->recorder.filledShapes();
        // The first two filled shapes are the same rounded body with a corner size of 0.3 × h,
        // filled first in the background colour and then in the accent colour.
        ASSERT_GE (filled.size(), 4u);
        juce::Path body;
        body.addRoundedRectangle (area (0, 0, w, h), 0.3f * h);
        EXPECT_EQ (filled[0].getColour(), background);
        EXPECT_TRUE (savu::test::pathsMatch (filled[0].path, body));
        EXPECT_EQ (filled[1].getColour(), accent);
        EXPECT_TRUE (savu::test::pathsMatch (filled[1].path, body));

        const auto glyphs = drawing->recorder.shapesInColour (background);
        ASSERT_EQ (glyphs.size(), 2u);
        // The first match in the background colour is the body's underlay, so the glyph is the
        // second.
        const auto& glyph = glyphs[1].path;
        // For h = 40: q = 10, k ≈ 6.67 and cy = 20, so the glyph spans y from about 12.83 to
        // 27.17.
        const auto q = h / 4.0f, k = h / 6.0f, cy = h / 2.0f;
        EXPECT_TRUE (rectanglesMatch (glyph.getBounds(), area (c.glyphX, cy - 0.5f - k, q, 1.0f + 2.0f * k), 0.01f));

        // Two triangles a pixel apart, pointing away from each other.
        const auto tipX = c.glyphX + q / 2.0f;
        EXPECT_TRUE (glyph.contains (tipX, cy - 0.7f));
        EXPECT_FALSE (glyph.contains (tipX, cy));
        EXPECT_TRUE (glyph.contains (tipX, cy + 0.7f));
        // A point just inside the glyph's top-left corner lies outside the triangle's slope.
        EXPECT_FALSE (glyph.contains (c.glyphX + 0.1f, cy - 0.5f - k + 0.5f));

        // No ring in the button form.
        EXPECT_TRUE (drawing->recorder.shapesInColour (track).empty());
    }
}

TEST_F (KnobDrawingTest, ButtonFormIsChosenByTheParentToo)
{
    juce::Component parent;
    parent.getProperties().set (SavuPropertyKeys::buttonSlider, true);
    // The knob itself has no buttonSlider property, so only the parent's property can select the
    // button form.
    parent.addAndMakeVisible (knob);

    const auto drawing = draw (80, 40, 0.3f);
    EXPECT_TRUE (drawing->recorder.shapesInColour (track).empty());
    EXPECT_TRUE (SavuLookAndFeel::isButtonSlider (knob));

    parent.getProperties().set (SavuPropertyKeys::buttonSlider, false);
    EXPECT_FALSE (SavuLookAndFeel::isButtonSlider (knob));
    parent.removeChildComponent (&knob);
}

//==============================================================================
/** Knobs in a window, for the drawing under the mouse. */
class KnobHoverTest : public savu::test::LookAndFeelWindowTest
{
protected:
    // Places both knobs at 100 x 100, with a gap from x 110 to 150. Only the ParameterSlider gets
    // its animator attached. The returned point (130, 5) lies outside both knobs.
    juce::Point<float> placeComponents() override
    {
        window.setSize (300, 120);
        plain.setBounds (10, 10, 100, 100);
        animated.setBounds (150, 10, 100, 100);

        for (auto* knob : { &plain, static_cast<juce::Slider*> (&animated) })
        {
            knob->setRange (0.0, 1.0);
            window.addAndMakeVisible (*knob);
        }

        animated.animator.attachTo (&animated);
        return { 130.0f, 5.0f };
    }

    // Drawing at 100 x 100 matches the knobs' bounds, giving a 96 diameter ring with a 7.68
    // thickness.
    std::unique_ptr<Recording> draw (juce::Slider& knob, float proportion)
    {
        auto drawing = std::make_unique<Recording> (100, 100);
        lookAndFeel.drawRotarySlider (drawing->g, 0, 0, 100, 100, proportion, startAngle, endAngle, knob);
        return drawing;
    }

    juce::Slider plain { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
    ov::pluginCore::ParameterSlider animated { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
};

TEST_F (KnobHoverTest, UnderTheMouseTheArcBrightensAndTheRingFadesTowardsTheValue)
{
    // (60, 60) lies inside plain, whose bounds run from 10 to 110.
    mouse->moveTo ({ 60.0f, 60.0f });

    const auto drawing = draw (plain, 0.5f);

    // Thumb lightened by 1 / 1.06.
    EXPECT_EQ (drawing->recorder.shapesInColour (juce::Colour (0xffc7e4ee)).size(), 3u);

    // The ring: a gradient from the hovered track colour at the end of the
    // travel to the same colour 30 % of the way to the background at the value.
    const auto filled = drawing->recorder.filledShapes();
    // The ring is the one filled shape with a gradient fill, so it is found by that rather than by
    // colour.
    const auto ring = std::find_if (filled.begin(), filled.end(), [] (const auto& shape) { return shape.fill.isGradient(); });
    ASSERT_NE (ring, filled.end());
    const auto& gradient = *ring->fill.gradient;
    const auto hoveredTrack = juce::Colour (0xff6d6d6d); // lightened by 1 / 1.15: no animator, full hover
    EXPECT_EQ (gradient.getColour (0), hoveredTrack);
    EXPECT_EQ (gradient.getColour (gradient.getNumColours() - 1), hoveredTrack.interpolatedWith (background, 0.3f));
    // 48 − 7.68 is the inner radius of the 96 diameter ring. The gradient's first point sits there
    // at the end of the travel.
    EXPECT_LT (gradient.point1.getDistanceFrom (pointOnCircle ({ 50.0f, 50.0f }, 48.0f - 7.68f, endAngle)), 0.01f);

    // At the maximum there is nothing left to fade.
    const auto full = draw (plain, 1.0f);
    // At proportion 1 the ring is a single flat shape in the hovered track colour.
    EXPECT_EQ (full->recorder.shapesInColour (hoveredTrack).size(), 1u);

    // Away from the mouse, the other knob is drawn at rest.
    const auto other = draw (animated, 0.5f);
    EXPECT_EQ (other->recorder.shapesInColour (track).size(), 1u);
    EXPECT_EQ (other->recorder.shapesInColour (accent).size(), 3u);
}

TEST_F (KnobHoverTest, HoverFadeFollowsTheAnimatorOverItsEnterAndExitPhases)
{
    auto& animator = animated.animator;
    // plain has no animator, so the fallback passes through unchanged. animated is not hovered, so
    // it gives 0 whatever the fallback.
    EXPECT_FLOAT_EQ (SavuLookAndFeel::getAnimationProgress (plain, 0.3f), 0.3f); // no animator: the fallback
    EXPECT_FLOAT_EQ (SavuLookAndFeel::getAnimationProgress (animated, 0.3f), 0.0f);

    mouse->moveTo ({ 200.0f, 60.0f });
    EXPECT_FLOAT_EQ (SavuLookAndFeel::getAnimationProgress (animated, 1.0f), 0.0f);

    // Each timer tick advances the enter phase by 0.25, so four ticks reach 1.
    for (const auto expected : { 0.25f, 0.5f, 0.75f, 1.0f })
    {
        animator.timerCallback();
        EXPECT_FLOAT_EQ (SavuLookAndFeel::getAnimationProgress (animated, 0.0f), expected);
    }

    // Half-way into the fade the track is lightened by 1 / (1 + 0.15 * 0.5).
    mouse->moveTo ({ 130.0f, 5.0f });
    animator.timerCallback();
    animator.timerCallback();
    EXPECT_FLOAT_EQ (SavuLookAndFeel::getAnimationProgress (animated, 1.0f), 0.5f);
    const auto drawing = draw (animated, 0.5f);
    EXPECT_EQ (drawing->recorder.shapesInColour (juce::Colour (0xff636363)).size(), 1u);

    // Two more ticks bring the progress to 0.
    animator.timerCallback();
    animator.timerCallback();
    animator.timerCallback(); // the phase is over: idle and outside
    EXPECT_FLOAT_EQ (SavuLookAndFeel::getAnimationProgress (animated, 1.0f), 0.0f);

    mouse->moveTo ({ 200.0f, 60.0f });
    // The mouse is over the knob again, but a disabled knob still reports 0.
    animated.setEnabled (false);
    EXPECT_FLOAT_EQ (SavuLookAndFeel::getAnimationProgress (animated, 1.0f), 0.0f);
}

//==============================================================================
class LinearSliderDrawingTest : public ::testing::Test
{
protected:
    // Attaching the look-and-feel lets the slider's colours and text box style resolve through it,
    // and the destructor detaches it.
    LinearSliderDrawingTest() { slider.setLookAndFeel (&lookAndFeel); }
    ~LinearSliderDrawingTest() override { slider.setLookAndFeel (nullptr); }

    SavuLookAndFeel lookAndFeel;
    juce::Slider slider;
};

TEST_F (LinearSliderDrawingTest, TrackThicknessFollowsTheWidthAndWhetherThereIsATextBox)
{
    struct Case
    {
        juce::Slider::SliderStyle style;
        int width, height, textBoxWidth;
        juce::Rectangle<float> track; // relative to the drawing area's corner
        float cornerSize;
        const char* name;
    };

    // For the vertical cases, T is the width divided by 3.5 without a box, or by 15 with one, and
    // never less than 1. The corner size is 0.4 × T: 21 / 3.5 = 6 gives 2.4, 21 / 15 = 1.4 gives
    // 0.56, and 10 / 15 is raised to 1, giving 0.4.
    const Case cases[] = {
        { juce::Slider::LinearVertical, 21, 200, 0, area (7, 0, 7, 200), 2.4f, "21 wide, no box: T = 6, 7.5 to 13.5" },
        { juce::Slider::LinearVertical, 20, 200, 0, area (6, 0, 7, 200), 0.4f * 20.0f / 3.5f, "20 wide: centred half a pixel left" },
        { juce::Slider::LinearVertical, 21, 200, 50, area (9, 0, 3, 200), 0.56f, "with a box: T = 21 / 15" },
        { juce::Slider::LinearVertical, 10, 100, 40, area (4, 0, 1, 100), 0.4f, "at least 1 pixel" },
        { juce::Slider::LinearHorizontal, 200, 20, 0, area (0, 9, 200, 10), 3.8f, "20 high: the lower half" },
        { juce::Slider::LinearHorizontal, 200, 21, 60, area (0, 10, 200, 11), 4.2f, "21 high" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        slider.setSliderStyle (c.style);
        slider.setTextBoxStyle (c.textBoxWidth > 0 ? juce::Slider::TextBoxBelow : juce::Slider::NoTextBox, false,
                                c.textBoxWidth, 20);

        Recording drawing (260, 260);
        const auto vertical = c.style == juce::Slider::LinearVertical;
        // The slider-position argument is the minimum end: the bottom edge (y + height) when
        // vertical, the left edge x when horizontal. This leaves no value bar to match the track
        // colour.
        const auto position = vertical ? 7.0f + (float) c.height : 5.0f; // at the minimum: no value bar
        lookAndFeel.drawLinearSlider (drawing.g, 5, 7, c.width, c.height, position, 0.0f, 0.0f, c.style, slider);

        const auto tracks = drawing.recorder.shapesInColour (track);
        ASSERT_EQ (tracks.size(), 1u);
        juce::Path expected;
        // The expected track is given relative to the drawing area, so it is offset by the area's
        // corner (5, 7).
        expected.addRoundedRectangle (c.track + juce::Point<float> (5.0f, 7.0f), c.cornerSize);
        EXPECT_TRUE (rectanglesMatch (tracks[0].getBounds(), c.track + juce::Point<float> (5.0f, 7.0f)));
        EXPECT_TRUE (savu::test::pathsMatch (tracks[0].path, expected));
    }
}

TEST_F (LinearSliderDrawingTest, ValueBarFillsFromTheBottomOrTheLeftToTheRoundedPosition)
{
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    Recording vertical (40, 220);
    lookAndFeel.drawLinearSlider (vertical.g, 0, 10, 21, 200, 60.4f, 0.0f, 0.0f, juce::Slider::LinearVertical, slider);
    const auto bars = vertical.recorder.shapesInColour (accent);
    ASSERT_EQ (bars.size(), 1u);
    // 60.4 rounds to 60, and the bar runs down to the area's bottom at 10 + 200 = 210, giving a
    // height of 150.
    EXPECT_TRUE (rectanglesMatch (bars[0].getBounds(), area (7, 60, 7, 150)));

    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    Recording horizontal (220, 40);
    lookAndFeel.drawLinearSlider (horizontal.g, 10, 0, 200, 20, 80.5f, 0.0f, 0.0f, juce::Slider::LinearHorizontal, slider);
    const auto horizontalBars = horizontal.recorder.shapesInColour (accent);
    ASSERT_EQ (horizontalBars.size(), 1u);
    // The bar starts at the area's left edge, x = 10, and ends at 81, giving a width of 71.
    EXPECT_TRUE (rectanglesMatch (horizontalBars[0].getBounds(), area (10, 9, 71, 10))); // 80.5 rounds away to 81

    // Disabled: both at half alpha, the track's shadow straight down.
    slider.setEnabled (false);
    Recording disabled (220, 40);
    lookAndFeel.drawLinearSlider (disabled.g, 10, 0, 200, 20, 80.0f, 0.0f, 0.0f, juce::Slider::LinearHorizontal, slider);
    EXPECT_EQ (disabled.recorder.shapesInColour (track.withAlpha ((juce::uint8) 128)).size(), 1u);
    EXPECT_EQ (disabled.recorder.shapesInColour (accent.withAlpha ((juce::uint8) 128)).size(), 1u);
    ASSERT_EQ (disabled.recorder.shadows().size(), 1u);
    // This is the track (10, 9, 200, 10) grown by 2 pixels on every side.
    EXPECT_TRUE (rectanglesMatch (disabled.recorder.shadows()[0].getBounds(), area (8, 7, 204, 14)));
}

// On translucent colours the two drawings part: a fader replaces its track's
// and value's alpha by its enablement's, a knob multiplies theirs by it.
TEST (SliderAlphaTest, AFaderSetsItsAlphaFromTheEnablementWhereAKnobMultipliesIt)
{
    struct Case
    {
        juce::Slider::SliderStyle style;
        bool enabled;
        juce::uint8 trackAlpha, valueAlpha;
        const char* name;
    };

    // Both colours are given alpha 64. A fader ignores it and uses 255 enabled or 128 disabled. A
    // knob keeps 64, and halves it to 32 when disabled.
    const Case cases[] = {
        { juce::Slider::LinearVertical, true, 255, 255, "enabled fader: opaque" },
        { juce::Slider::LinearVertical, false, 128, 128, "disabled fader: half" },
        { juce::Slider::RotaryVerticalDrag, true, 64, 64, "enabled knob: its own alpha" },
        { juce::Slider::RotaryVerticalDrag, false, 32, 32, "disabled knob: half its own alpha" },
    };

    SavuLookAndFeel lookAndFeel;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Slider slider (c.style, juce::Slider::NoTextBox);
        slider.setLookAndFeel (&lookAndFeel);
        slider.setColour (juce::Slider::trackColourId, track.withAlpha ((juce::uint8) 64));
        slider.setColour (juce::Slider::thumbColourId, accent.withAlpha ((juce::uint8) 64));
        slider.setEnabled (c.enabled);

        Recording drawing (100, 100);

        // The knob is drawn at 100 x 80 and the fader as a 21-pixel-wide strip, both with the
        // value half-way.
        if (slider.isRotary())
            lookAndFeel.drawRotarySlider (drawing.g, 0, 0, 100, 80, 0.5f, startAngle, endAngle, slider);
        else
            lookAndFeel.drawLinearSlider (drawing.g, 0, 0, 21, 100, 50.0f, 0.0f, 0.0f, c.style, slider);

        // The track (or ring) first, then the value bar (or the arc and its caps).
        const auto shapes = drawing.recorder.filledShapes();
        ASSERT_GE (shapes.size(), 2u);
        EXPECT_EQ (shapes[0].getColour().getAlpha(), c.trackAlpha);

        // Every shape after the first belongs to the value: the fader's bar, or the knob's arc and
        // its two caps.
        for (size_t i = 1; i < shapes.size(); ++i)
            EXPECT_EQ (shapes[i].getColour().getAlpha(), c.valueAlpha) << "shape " << i;

        slider.setLookAndFeel (nullptr);
    }
}

//==============================================================================
TEST (SliderLayoutTest, TextBoxAndSliderAreasFollowTheStyleAndBoxPosition)
{
    using S = juce::Slider;

    struct Case
    {
        S::SliderStyle style;
        S::TextEntryBoxPosition position;
        int w, h;
        bool buttonSlider;
        juce::Rectangle<int> slider, box;
        const char* name;
    };

    // Knobs report an 80 x 20 box centred in 100 x 80, at (10, 30), even without a text box.
    // Horizontal sliders keep a 2-pixel margin and a 16-pixel band, placed below a top box or
    // above a bottom one. The 300-high fader gives its bottom 45 pixels to the box.
    const Case cases[] = {
        { S::RotaryVerticalDrag, S::TextBoxBelow, 100, 80, false, { 0, 0, 100, 80 }, { 10, 30, 80, 20 }, "knob: box in the middle" },
        { S::Rotary, S::NoTextBox, 100, 80, false, { 0, 0, 100, 80 }, { 10, 30, 80, 20 }, "knob without a box still reports one" },
        { S::RotaryVerticalDrag, S::TextBoxBelow, 80, 40, true, { 4, 15, 72, 10 }, { 4, 15, 72, 10 }, "button form: wider box" },
        { S::LinearHorizontal, S::TextBoxRight, 200, 40, false, { 2, 22, 196, 16 }, { 130, 0, 70, 20 }, "box top right" },
        { S::LinearHorizontal, S::TextBoxLeft, 200, 40, false, { 2, 22, 196, 16 }, { 0, 0, 70, 20 }, "box top left" },
        { S::LinearHorizontal, S::TextBoxAbove, 200, 40, false, { 2, 22, 196, 16 }, { 65, 0, 70, 20 }, "box above" },
        { S::LinearHorizontal, S::TextBoxBelow, 200, 40, false, { 2, 2, 196, 16 }, { 65, 20, 70, 20 }, "box below" },
        { S::LinearVertical, S::TextBoxBelow, 40, 300, false, { 0, 2, 40, 251 }, { 0, 255, 40, 45 }, "fader" },
        { S::LinearVertical, S::NoTextBox, 40, 300, false, { 0, 2, 40, 296 }, {}, "fader without a box" },
        { S::TwoValueHorizontal, S::NoTextBox, 200, 40, false, { 2, 2, 196, 16 }, {}, "two values keep the band below" },
        { S::LinearBar, S::TextBoxBelow, 100, 30, false, { 1, 1, 98, 28 }, { 0, 0, 100, 30 }, "bar: box over it all" },
        { S::LinearHorizontal, S::TextBoxBelow, 3, 3, false, { 2, 2, 0, 0 }, { 1, 1, 1, 2 }, "too small: nothing negative" },
    };

    SavuLookAndFeel lookAndFeel;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Slider slider (c.style, c.position);
        slider.setLookAndFeel (&lookAndFeel);
        slider.getProperties().set (SavuPropertyKeys::buttonSlider, c.buttonSlider);
        // The 33 x 11 size appears in no expected box, so the layout must ignore the requested
        // size.
        slider.setTextBoxStyle (c.position, false, 33, 11); // ignored
        slider.setSize (c.w, c.h);

        const auto layout = lookAndFeel.getSliderLayout (slider);
        EXPECT_EQ (layout.sliderBounds, c.slider);
        EXPECT_EQ (layout.textBoxBounds, c.box);
        // The thumb radius is 1 for every style and size here.
        EXPECT_EQ (lookAndFeel.getSliderThumbRadius (slider), 1);

        slider.setLookAndFeel (nullptr);
    }
}

//==============================================================================
TEST (SliderTextBoxTest, BoxesTakeTheSlidersColoursAndAlignToTheRightOnlyBesideHorizontalSliders)
{
    SavuLookAndFeel lookAndFeel;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    slider.setLookAndFeel (&lookAndFeel);
    slider.setTooltip ("Pre-delay time");

    const juce::Colour text (0xff102030), boxBackground (0xff405060), outline (0xff708090), highlight (0xffa0b0c0);
    slider.setColour (juce::Slider::textBoxTextColourId, text);
    slider.setColour (juce::Slider::textBoxBackgroundColourId, boxBackground);
    slider.setColour (juce::Slider::textBoxOutlineColourId, outline);
    slider.setColour (juce::Slider::textBoxHighlightColourId, highlight);

    // The caller owns the returned label. It must be a SliderLabelComp wrapped so that it ignores
    // the right button.
    const std::unique_ptr<juce::Label> box (lookAndFeel.createSliderTextBox (slider));
    using Wrapped = ov::pluginCore::ComponentIgnoringRightButton<SavuLookAndFeel::SliderLabelComp>;
    EXPECT_NE (dynamic_cast<Wrapped*> (box.get()), nullptr);

    struct Case
    {
        int colourId;
        juce::Colour expected;
    };

    // Each Label and TextEditor colour comes from the matching slider text box colour. The
    // highlighted text colour is the highlight made contrasting by 0.8.
    for (const auto& c : { Case { juce::Label::textColourId, text }, Case { juce::Label::backgroundColourId, boxBackground },
                           Case { juce::Label::textWhenEditingColourId, text }, Case { juce::Label::outlineColourId, outline },
                           Case { juce::Label::backgroundWhenEditingColourId, boxBackground },
                           Case { juce::TextEditor::textColourId, text }, Case { juce::TextEditor::outlineColourId, outline },
                           Case { juce::TextEditor::focusedOutlineColourId, outline },
                           Case { juce::TextEditor::highlightColourId, highlight },
                           Case { juce::TextEditor::highlightedTextColourId, highlight.contrasting (0.8f) } })
    {
        SCOPED_TRACE (juce::String::toHexString (c.colourId));
        EXPECT_EQ (box->findColour (c.colourId), c.expected);
    }

    EXPECT_EQ (box->getTooltip(), "Pre-delay time");
    EXPECT_EQ (box->getBorderSize(), juce::BorderSize<int> (0));
    // Right justification is the horizontal-slider case checked here. The rotary and vertical
    // styles below are centred.
    EXPECT_EQ (box->getJustificationType(), juce::Justification::centredRight);

    for (const auto style : { juce::Slider::RotaryVerticalDrag, juce::Slider::LinearVertical })
    {
        slider.setSliderStyle (style);
        const std::unique_ptr<juce::Label> other (lookAndFeel.createSliderTextBox (slider));
        EXPECT_EQ (other->getJustificationType(), juce::Justification::centred);
    }

    slider.setSliderStyle (juce::Slider::LinearBar);
    const std::unique_ptr<juce::Label> bar (lookAndFeel.createSliderTextBox (slider));
    // A bar's box has a transparent background so the bar shows through, but it keeps the box
    // background while editing.
    EXPECT_EQ (bar->findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (bar->findColour (juce::Label::backgroundWhenEditingColourId), boxBackground);

    slider.setLookAndFeel (nullptr);
}

TEST (SliderTextBoxTest, TypedValuesUseTheNumberKeyboardAndStayWhereTheTextWas)
{
    SavuLookAndFeel lookAndFeel;
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow);
    knob.setTooltip ("Size");
    knob.setLookAndFeel (&lookAndFeel);
    knob.setSize (120, 120); // a 96 x 30 box with a 27-pixel font

    auto* box = dynamic_cast<juce::Label*> (knob.getChildComponent (0));
    ASSERT_NE (box, nullptr);
    // The box is centred in the knob: ((120 − 96) / 2, (120 − 30) / 2) = (12, 45).
    ASSERT_EQ (box->getBounds(), juce::Rectangle<int> (12, 45, 96, 30));

    box->showEditor();
    auto* editor = box->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getKeyboardType(), juce::TextInputTarget::decimalKeyboard);
    EXPECT_EQ (editor->getLeftIndent(), 4);
    EXPECT_EQ (editor->getTopIndent(), 2); // (30 - 27) / 2 rounds to the even neighbour
    EXPECT_EQ (editor->getBorder(), juce::BorderSize<int> (0));
    EXPECT_EQ (editor->getTooltip(), "Size");
    EXPECT_EQ (editor->getJustificationType(), juce::Justification::centred);

    // Passing true discards the editor's contents rather than committing them to the label.
    box->hideEditor (true);
    knob.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (ButtonFormLabelTest, ValueTextOfAButtonFormKnobIsDarkAndShiftedLeftByAQuarterOfItsHeight)
{
    SavuLookAndFeel lookAndFeel;
    juce::Component knob;
    // The label's parent is a plain component, so the buttonSlider property can be switched on it
    // between drawings.
    juce::Label label ({}, "+1 Oct.");
    knob.addAndMakeVisible (label);
    knob.setLookAndFeel (&lookAndFeel);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, accent);
    label.setColour (juce::Label::outlineColourId, juce::Colour (0xff00ff00));
    // At 40 pixels high, the expected left shift is 40 / 4 = 10.
    label.setBounds (0, 0, 120, 40);

    const auto drawLabel = [&]
    {
        auto drawing = std::make_unique<Recording> (120, 40);
        lookAndFeel.drawLabel (drawing->g, label);
        return drawing;
    };

    const auto plain = drawLabel();
    ASSERT_FALSE (plain->recorder.getGlyphs().empty());
    EXPECT_EQ (plain->recorder.getGlyphs()[0].colour, accent);

    knob.getProperties().set (SavuPropertyKeys::buttonSlider, true);
    const auto buttonForm = drawLabel();
    const auto& glyphs = buttonForm->recorder.getGlyphs();
    ASSERT_EQ (glyphs.size(), plain->recorder.getGlyphs().size());
    EXPECT_EQ (glyphs[0].colour, juce::Colour (0xff333333));
    EXPECT_NEAR (glyphs[0].position.x, plain->recorder.getGlyphs()[0].position.x - 10.0f, 0.01f);
    // In the button form the outline is still drawn, as one shape in its colour.
    EXPECT_EQ (buttonForm->recorder.shapesInColour (juce::Colour (0xff00ff00)).size(), 1u);

    label.setEnabled (false);
    const auto disabled = drawLabel();
    // Disabled, both the text and the outline take alpha 0x66.
    EXPECT_EQ (disabled->recorder.getGlyphs()[0].colour, juce::Colour (0x66333333));
    EXPECT_EQ (disabled->recorder.shapesInColour (juce::Colour (0x6600ff00)).size(), 1u);

    // While typed into, the framework's drawing applies.
    label.setEnabled (true);
    label.showEditor();
    const auto editing = drawLabel();
    // With the editor open, the label's text produces no glyphs, but its outline is still
    // recorded.
    EXPECT_TRUE (editing->recorder.getGlyphs().empty());
    EXPECT_EQ (editing->recorder.shapesInColour (juce::Colour (0xff00ff00)).size(), 1u);
    label.hideEditor (true);

    knob.setLookAndFeel (nullptr);
}

} // namespace
