/*
 * Tests SavuLookAndFeel's drawing without a screen. Each test calls one drawing method into a
 * Recording, whose recorder reports the filled shapes, shadows and glyphs with their colours and
 * bounds. The tests compare those against geometry worked out from the component's size and state.
 * They cover text and toggle buttons, tick boxes, drawable buttons, the corner resizer, the
 * resizable frame and the popup menu's background, items, separators and section headers.
 * ShadowOffsetTest puts a button in a window and drives it with a synthetic mouse, checking
 * getShadowOffset under hover, press, modifiers and enablement. Components handed the fixture's
 * look-and-feel drop it again before they are destroyed.
 */
#include "tests/editor/EditorTestSupport.h"

#include "editor/SavuLookAndFeel.h"

#include "pluginCore/gui/shell/PluginHeaderComponent.h"
#include "processor/SavuAudioProcessor.h"
#include "tests/support/TemporaryDataFolders.h"

#include <gtest/gtest.h>

namespace
{
using namespace savu::test;

// The expected colour of every button shadow: black at 20% alpha.
const juce::Colour shadow = juce::Colours::black.withAlpha (0.2f);

// Builds the expected outline that pathsMatch compares with the recorded fill.
juce::Path roundedRectangle (juce::Rectangle<float> r, float cornerSize)
{
    juce::Path path;
    path.addRoundedRectangle (r, cornerSize);
    return path;
}

/** The glyph number of a character in a font. */
int glyphOf (const juce::Font& font, juce::juce_wchar character)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getGlyphPositions (juce::String::charToString (character), glyphs, offsets);
    // Returns -1 when the font yields no glyph, so the comparison fails instead of reading from an
    // empty array.
    return glyphs.isEmpty() ? -1 : glyphs.getFirst();
}

class SavuButtonDrawingTest : public ::testing::Test
{
protected:
    // Google Test builds a new fixture for each test, so every test gets a fresh look-and-feel.
    SavuLookAndFeel lookAndFeel;
};

//==============================================================================
TEST_F (SavuButtonDrawingTest, TextButtonBodyIsARoundedRectangleTwoPixelsInWithAFifteenPercentCorner)
{
    struct Case
    {
        int width, height;
        float cornerSize; // 0.15 * height, halves to the even neighbour
    };

    // Worked corner sizes: 30 × 0.15 = 4.5, which rounds to 4. 20 gives 3. 50 gives 7.5, which
    // rounds to 8. 10 gives 1.5, which rounds to 2.
    for (const auto& c : { Case { 60, 30, 4.0f }, Case { 40, 20, 3.0f }, Case { 100, 50, 8.0f }, Case { 80, 10, 2.0f } })
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        juce::TextButton button;
        button.setLookAndFeel (&lookAndFeel);
        button.setSize (c.width, c.height);

        const auto w = (float) c.width, h = (float) c.height;
        Recording drawing (c.width, c.height);
        lookAndFeel.drawButtonBackground (drawing.g, button, background, false, false);

        const auto filled = drawing.recorder.shapesInColour (background);
        ASSERT_EQ (filled.size(), 1u);
        // For 60 x 30 the body is the rounded rectangle (2, 2, 56, 26) with a corner of 4.
        EXPECT_TRUE (savu::test::pathsMatch (filled[0].path, roundedRectangle (area (2, 2, w - 4, h - 4), c.cornerSize)));

        // The rim: a 1-pixel line along the rectangle inset by half a pixel more.
        const auto rim = drawing.recorder.shapesInColour (background.contrasting (0.1f));
        ASSERT_EQ (rim.size(), 1u);
        EXPECT_TRUE (rectanglesMatch (rim[0].getBounds(), area (2, 2, w - 4, h - 4)));
        // The rim is a stroked outline, so unlike the fill its path does not contain the button's
        // centre.
        EXPECT_FALSE (rim[0].path.contains (w / 2, h / 2));

        // The shadow: one pixel right and down, blurred by one.
        const auto shadows = drawing.recorder.shadows();
        ASSERT_EQ (shadows.size(), 1u);
        EXPECT_EQ (shadows[0].getColour(), shadow);
        // For 60 x 30 the expected bounds are (1, 1, 60, 30): the body at (2, 2, 56, 26) moved one
        // pixel right and down to (3, 3), with two pixels more on every side.
        EXPECT_TRUE (rectanglesMatch (shadows[0].getBounds(), area (1, 1, w, h)));

        button.setLookAndFeel (nullptr);
    }
}

TEST_F (SavuButtonDrawingTest, PressedButtonsLoseTheirRimAndDisabledOnesTheirBody)
{
    juce::TextButton button;
    button.setLookAndFeel (&lookAndFeel);
    button.setSize (60, 30);

    {
        Recording pressed (60, 30);
        // Highlighted and down: the body is still filled once, but no rim is drawn.
        lookAndFeel.drawButtonBackground (pressed.g, button, background, true, true);
        EXPECT_EQ (pressed.recorder.shapesInColour (background).size(), 1u);
        EXPECT_TRUE (pressed.recorder.shapesInColour (background.contrasting (0.1f)).empty());
    }

    button.setEnabled (false);
    Recording disabled (60, 30);
    lookAndFeel.drawButtonBackground (disabled.g, button, background, false, false);
    // A disabled button records no shapes at all, neither body, rim nor shadow.
    EXPECT_TRUE (disabled.recorder.getShapes().empty());

    button.setLookAndFeel (nullptr);
}

TEST_F (SavuButtonDrawingTest, ButtonsInTheHeaderHaveAFainterRim)
{
    // Declared before the processor, so the temporary folders outlive it.
    savu::test::TemporaryDataFolders dataFolders;
    SavuAudioProcessor processor;
    ov::pluginCore::PluginHeaderComponent header (processor.getPresetsManager(), nullptr);
    juce::TextButton button;
    header.addAndMakeVisible (button);
    // The button gets the look-and-feel only through its header parent. The fainter rim depends on
    // the button sitting inside a PluginHeaderComponent.
    header.setLookAndFeel (&lookAndFeel);
    button.setSize (60, 30);

    Recording drawing (60, 30);
    lookAndFeel.drawButtonBackground (drawing.g, button, background, false, false);
    EXPECT_TRUE (drawing.recorder.shapesInColour (background.contrasting (0.1f)).empty());
    // Inside the header the rim contrasts by 0.02 instead of the usual 0.1.
    EXPECT_EQ (drawing.recorder.shapesInColour (background.contrasting (0.02f)).size(), 1u);

    header.setLookAndFeel (nullptr);
}

TEST_F (SavuButtonDrawingTest, ButtonTextStartsWithACapitalAndDimsWhenNotUnderTheMouse)
{
    struct Case
    {
        bool toggled, enabled, highlighted;
        juce::Colour colour;
        const char* name;
    };

    const Case cases[] = {
        { false, true, false, juce::Colour (0xffb2ced7), "at rest: 1 / 1.1" },
        { false, true, true, accent, "under the mouse: full" },
        { false, false, false, juce::Colour (0xff8ca2a9), "disabled: 1 / 1.4" },
        { true, true, false, background, "toggled on: the on colour" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The text is given in lower case. Four glyphs whose first is the normal font's 'S' show
        // that it is drawn capitalised.
        juce::TextButton button ("save");
        button.setLookAndFeel (&lookAndFeel);
        button.setSize (80, 30);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        button.setEnabled (c.enabled);

        Recording drawing (80, 30);
        lookAndFeel.drawButtonText (drawing.g, button, c.highlighted, false);

        const auto& glyphs = drawing.recorder.getGlyphs();
        ASSERT_EQ (glyphs.size(), 4u);
        EXPECT_EQ (glyphs[0].glyphNumber, glyphOf (lookAndFeel.normalFont, 'S'));
        EXPECT_EQ (glyphs[1].glyphNumber, glyphOf (lookAndFeel.normalFont, 'a'));
        // Only the first glyph's colour is checked, since it stands for the state of the whole
        // text.
        EXPECT_EQ (glyphs[0].colour, c.colour);
        EXPECT_EQ (glyphs[0].font.getTypefacePtr(), lookAndFeel.normalFont.getTypefacePtr());

        button.setLookAndFeel (nullptr);
    }
}

TEST_F (SavuButtonDrawingTest, ADisabledTextButtonDrawsOnlyItsDimmedText)
{
    juce::TextButton button ("load");
    button.setLookAndFeel (&lookAndFeel);
    button.setBounds (0, 0, 80, 30);
    button.setEnabled (false);

    Recording drawing (80, 30);
    // Uses the full component paint path, not just drawButtonBackground. The disabled button must
    // still add no shapes, and every glyph must take the same dimmed colour as the disabled case
    // above.
    button.paintEntireComponent (drawing.g, false);

    EXPECT_TRUE (drawing.recorder.getShapes().empty());
    ASSERT_FALSE (drawing.recorder.getGlyphs().empty());

    for (const auto& glyph : drawing.recorder.getGlyphs())
        EXPECT_EQ (glyph.colour, juce::Colour (0xff8ca2a9));

    button.setLookAndFeel (nullptr);
}

//==============================================================================
TEST_F (SavuButtonDrawingTest, ToggleButtonsHaveARoundTickBoxOneBoxWidthInAndTextAfterIt)
{
    struct Case
    {
        int height;
        float boxX, boxY, boxSize;
        float textX;      // 2.2 * box size, halves to the even neighbour
        float fontHeight; // 0.9 * height, halves away from zero
    };

    // Box size is 0.7 × height, the box sits one box width in, and it is centred vertically. At
    // height 25 that gives a box of 17.5 at (17.5, 3.75). The text starts at 2.2 × 17.5 = 38.5,
    // which rounds to 38, and the font is 0.9 × 25 = 22.5, which rounds to 23.
    for (const auto& c : { Case { 20, 14.0f, 3.0f, 14.0f, 31.0f, 18.0f },
                           Case { 25, 17.5f, 3.75f, 17.5f, 38.0f, 23.0f },
                           Case { 30, 21.0f, 4.5f, 21.0f, 46.0f, 27.0f } })
    {
        SCOPED_TRACE (c.height);
        juce::ToggleButton button ("Freeze");
        button.setLookAndFeel (&lookAndFeel);
        button.setSize (200, c.height);

        Recording drawing (200, c.height);
        lookAndFeel.drawToggleButton (drawing.g, button, false, false);

        // The disc is inset by an eighth of the box.
        const auto inset = c.boxSize / 8.0f;
        const auto discs = drawing.recorder.shapesInColour (track);
        ASSERT_EQ (discs.size(), 1u);
        EXPECT_TRUE (rectanglesMatch (discs[0].getBounds(),
                                      area (c.boxX + inset, c.boxY + inset, c.boxSize - 2 * inset, c.boxSize - 2 * inset)));

        const auto shadows = drawing.recorder.shadows();
        ASSERT_EQ (shadows.size(), 1u);
        const auto box = area (c.boxX, c.boxY, c.boxSize, c.boxSize).getSmallestIntegerContainer();
        // At height 25 the box's integer container is (17, 3, 18, 19). Moved by (1, 1) and grown
        // by 2, that gives (16, 2, 22, 23).
        EXPECT_EQ (shadows[0].getBounds().toNearestInt(), (box + juce::Point<int> (1, 1)).expanded (2));

        const auto& glyphs = drawing.recorder.getGlyphs();
        ASSERT_FALSE (glyphs.empty());
        EXPECT_NEAR (glyphs[0].position.x, c.textX, 0.5f);
        EXPECT_FLOAT_EQ (glyphs[0].font.getHeight(), c.fontHeight);
        EXPECT_EQ (glyphs[0].colour, accent);

        button.setLookAndFeel (nullptr);
    }
}

TEST_F (SavuButtonDrawingTest, TickBoxColoursFollowTickHoverAndTheComponentsOwnEnablement)
{
    struct Case
    {
        bool ticked, highlighted, down, enabled;
        juce::Colour disc;
        const char* name;
    };

    // The disabled ticked case expects the plain scaled colour, not the hover colour: hover has no
    // effect on a disabled control. Pressing an unticked box shows the ticked colour.
    const Case cases[] = {
        { false, false, false, true, track, "unticked" },
        { false, true, false, true, juce::Colour (0xff6d6d6d), "unticked under the mouse: lightened by 1 / 1.15" },
        { true, false, false, true, accent, "ticked" },
        { false, false, true, true, accent, "pressed" },
        { true, true, false, true, juce::Colour (0xffd4ebf2), "ticked under the mouse: lightened by 1 / 1.4" },
        { true, true, false, false, juce::Colour (0xff8ca2a9), "ticked, disabled: no hover, scaled by 1 / 1.4" },
        { false, false, false, false, juce::Colour (0xff3e3e3e), "unticked, disabled" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::ToggleButton button;
        button.setLookAndFeel (&lookAndFeel);
        button.setEnabled (c.enabled);

        Recording drawing (40, 40);
        // The isEnabled argument is deliberately the opposite: the component decides.
        lookAndFeel.drawTickBox (drawing.g, button, 8.0f, 8.0f, 24.0f, 24.0f, c.ticked, ! c.enabled, c.highlighted, c.down);

        const auto filled = drawing.recorder.filledShapes();
        ASSERT_EQ (filled.size(), 1u);
        EXPECT_EQ (filled[0].getColour(), c.disc);
        // The box (8, 8, 24, 24), inset by 24 / 8 = 3 on each side, gives the disc (11, 11, 18,
        // 18).
        EXPECT_TRUE (rectanglesMatch (filled[0].getBounds(), area (11, 11, 18, 18)));

        // A disabled control casts its shadow straight down.
        const auto shadows = drawing.recorder.shadows();
        ASSERT_EQ (shadows.size(), 1u);
        // The box's corner 8 plus the shadow offset, minus the two-pixel growth: 8 + 1 - 2 = 7 for
        // an enabled control, 8 + 0 - 2 = 6 for a disabled one.
        EXPECT_EQ (shadows[0].getBounds().getPosition().toInt(), c.enabled ? juce::Point<int> (7, 7) : juce::Point<int> (6, 6));

        button.setLookAndFeel (nullptr);
    }
}

//==============================================================================
TEST_F (SavuButtonDrawingTest, DrawableButtonsGetOnlyAShadowUnderTheirImage)
{
    juce::DrawableButton button ("logo", juce::DrawableButton::ImageFitted);
    button.setLookAndFeel (&lookAndFeel);

    juce::DrawablePath image;
    juce::Path star;
    // A five-pointed star centred in the 40 x 40 button, with inner radius 6 and outer radius 14.
    star.addStar ({ 20.0f, 20.0f }, 5, 6.0f, 14.0f);
    image.setPath (star);
    image.setFill (accent);
    button.setImages (&image);
    button.setBounds (0, 0, 40, 40);

    struct Case
    {
        bool toggled;
        juce::Button::ButtonState state;
        float alpha;
    };

    // When off, the shadow darkens from 0.4 to 0.6 under the mouse. When on, it stays at 0.8
    // whether hovered or not.
    for (const auto& c : { Case { false, juce::Button::buttonNormal, 0.4f }, Case { false, juce::Button::buttonOver, 0.6f },
                           Case { true, juce::Button::buttonNormal, 0.8f }, Case { true, juce::Button::buttonOver, 0.8f } })
    {
        SCOPED_TRACE (juce::String (c.toggled ? "on, " : "off, ") + juce::String ((int) c.state));
        button.setToggleState (c.toggled, juce::dontSendNotification);
        button.setState (c.state);

        Recording drawing (40, 40);
        lookAndFeel.drawDrawableButton (drawing.g, button, false, false);

        // Only the shadow is recorded here. No body is filled behind the image.
        EXPECT_TRUE (drawing.recorder.filledShapes().empty());
        const auto shadows = drawing.recorder.shadows();
        ASSERT_EQ (shadows.size(), 1u);
        EXPECT_EQ (shadows[0].getColour(), juce::Colours::black.withAlpha (c.alpha));

        // Radius 2 around the image's outline, one pixel right and down.
        const auto outline = button.getCurrentImage()->getOutlineAsPath().getBounds().getSmallestIntegerContainer();
        EXPECT_EQ (shadows[0].getBounds().toNearestInt(), (outline + juce::Point<int> (1, 1)).expanded (3));
    }

    button.setLookAndFeel (nullptr);
}

//==============================================================================
TEST_F (SavuButtonDrawingTest, CornerResizerShowsThreeDotsInTheLowerRightQuarter)
{
    struct Case
    {
        int w, h;
        float dot;
    };

    for (const auto& c : { Case { 20, 20, 4.0f }, Case { 30, 50, 7.0f }, Case { 16, 16, 4.0f } })
    {
        for (const auto over : { false, true })
        {
            SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h) + (over ? " over" : ""));
            Recording drawing (c.w, c.h);
            lookAndFeel.drawCornerResizer (drawing.g, c.w, c.h, over, false);

            const auto dots = drawing.recorder.shapesInColour (juce::Colour (over ? 0xff737373 : 0xff494949));
            ASSERT_EQ (dots.size(), 3u);
            // Integer halving of the size. For 30 x 50 the three dots start at (15, 25), (15, 0)
            // and (0, 25), in the order drawn.
            const auto x = (float) (c.w / 2), y = (float) (c.h / 2);
            EXPECT_TRUE (rectanglesMatch (dots[0].getBounds(), area (x, y, c.dot, c.dot), 0.05f));
            EXPECT_TRUE (rectanglesMatch (dots[1].getBounds(), area (x, 0, c.dot, c.dot), 0.05f));
            EXPECT_TRUE (rectanglesMatch (dots[2].getBounds(), area (0, y, c.dot, c.dot), 0.05f));
        }
    }

    Recording dragging (20, 20);
    lookAndFeel.drawCornerResizer (dragging.g, 20, 20, false, true);
    // Dragging uses the hover colour even when the mouse is not reported as over the resizer.
    EXPECT_EQ (dragging.recorder.shapesInColour (juce::Colour (0xff737373)).size(), 3u);
}

TEST_F (SavuButtonDrawingTest, ResizableFrameIsAThinRoundedLineOnlyOverTheBorder)
{
    // An opaque backdrop, so any pixel the frame did not touch reads back as exactly this colour.
    const juce::Colour behind (0xff000000);

    Recording none (100, 80, behind);
    // A zero border means nothing is drawn.
    lookAndFeel.drawResizableFrame (none.g, 100, 80, juce::BorderSize<int> (0));
    EXPECT_TRUE (none.recorder.getShapes().empty());

    Recording framed (100, 80, behind);
    lookAndFeel.drawResizableFrame (framed.g, 100, 80, juce::BorderSize<int> (4));
    const auto line = framed.recorder.shapesInColour (background.contrasting (0.2f));
    ASSERT_EQ (line.size(), 1u);
    EXPECT_TRUE (rectanglesMatch (line[0].getBounds(), area (0, 0, 100, 80)));

    EXPECT_TRUE (coloursMatch (framed.image.getPixelAt (50, 0), background.contrasting (0.2f)));
    EXPECT_TRUE (coloursMatch (framed.image.getPixelAt (0, 40), background.contrasting (0.2f)));
    // Only the edge pixels take the line colour. The centre keeps the backdrop.
    EXPECT_EQ (framed.image.getPixelAt (50, 40), behind);

    // The inner area is cut out of the clip, so a thick border keeps the line on its outside.
    Recording lopsided (100, 80, behind);
    // BorderSize takes top, left, bottom, right, so only the right edge is 6 deep. The clipped-out
    // inner area then reaches the left edge, so the line survives only on the right.
    lookAndFeel.drawResizableFrame (lopsided.g, 100, 80, juce::BorderSize<int> (0, 0, 0, 6));
    EXPECT_TRUE (coloursMatch (lopsided.image.getPixelAt (99, 40), background.contrasting (0.2f)));
    EXPECT_EQ (lopsided.image.getPixelAt (0, 40), behind);
}

//==============================================================================
TEST_F (SavuButtonDrawingTest, MenuBackgroundIsRoundedAndNearlyOpaque)
{
    // Drawn over white so the fill's own colour and shape can be told apart from the backdrop.
    Recording drawing (120, 200, juce::Colours::white);
    lookAndFeel.drawPopupMenuBackground (drawing.g, 120, 200);

    const auto filled = drawing.recorder.filledShapes();
    ASSERT_EQ (filled.size(), 1u);
    EXPECT_EQ (filled[0].getColour(), juce::Colour (0xfa373737));
    EXPECT_TRUE (savu::test::pathsMatch (filled[0].path, roundedRectangle (area (0, 0, 120, 200), 4.0f)));
}

TEST_F (SavuButtonDrawingTest, MenuItemsMarkTickedAndHighlightedItemsWithBars)
{
    const auto menuText = juce::Colour (0xffebebeb);
    const juce::Rectangle<int> itemArea (10, 20, 160, 24);
    // The item (10, 20, 160, 24) inset by 3 on every side.
    const auto inner = area (13, 23, 154, 18);

    struct Case
    {
        bool active, highlighted, ticked;
        std::vector<juce::Colour> bars;
        juce::Colour text;
        const char* name;
    };

    // When an item is both ticked and highlighted, the tick bar is drawn first and the faint
    // highlight bar over it. An inactive ticked item keeps full opacity and the dark text.
    const Case cases[] = {
        { true, false, false, {}, menuText, "plain: light grey text" },
        { true, true, false, { accent.withAlpha ((juce::uint8) 51) }, accent, "highlighted: faint blue bar, blue text" },
        { true, false, true, { accent }, background, "ticked: pale blue bar, dark text" },
        { true, true, true, { accent, accent.withAlpha ((juce::uint8) 51) }, background, "ticked and highlighted" },
        { false, false, false, {}, menuText.withMultipliedAlpha (0.4f), "inactive: 0.4 opacity" },
        { false, false, true, { accent }, background, "inactive but ticked: full opacity" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Recording drawing (200, 60);
        lookAndFeel.drawPopupMenuItem (drawing.g, itemArea, false, c.active, c.highlighted, c.ticked, false,
                                       "+1 Octave", {}, nullptr, nullptr);

        const auto filled = drawing.recorder.filledShapes();
        ASSERT_EQ (filled.size(), c.bars.size());

        for (size_t i = 0; i < filled.size(); ++i)
        {
            EXPECT_EQ (filled[i].getColour(), c.bars[i]);
            EXPECT_TRUE (rectanglesMatch (filled[i].getBounds(), inner));
        }

        const auto& glyphs = drawing.recorder.getGlyphs();
        ASSERT_EQ (glyphs.size(), 8u); // the space draws nothing
        EXPECT_EQ (glyphs[0].colour, c.text);
        // Text starts half of 0.4 * 24 (integer) in from the inner area: 13 + 4.
        EXPECT_NEAR (glyphs[0].position.x, 17.0f, 0.5f);
        // Three quarters of the item's height.
        EXPECT_FLOAT_EQ (glyphs[0].font.getHeight(), 18.0f);
    }
}

TEST_F (SavuButtonDrawingTest, MenuItemTextColourFromTheCallerReplacesTheGreyAndTheBars)
{
    const auto given = juce::Colour (0xffff8000);
    Recording ticked (200, 40);
    lookAndFeel.drawPopupMenuItem (ticked.g, { 0, 0, 160, 24 }, false, true, false, true, false, "Item", {}, nullptr, &given);
    // A caller's colour replaces the accent of the tick bar, while the ticked text stays the dark
    // background colour.
    ASSERT_EQ (ticked.recorder.filledShapes().size(), 1u);
    EXPECT_EQ (ticked.recorder.filledShapes()[0].getColour(), given);
    EXPECT_EQ (ticked.recorder.getGlyphs()[0].colour, background);

    Recording plain (200, 40);
    lookAndFeel.drawPopupMenuItem (plain.g, { 0, 0, 160, 24 }, false, true, false, false, false, "Item", {}, nullptr, &given);
    // Unticked, no bar is drawn, and the caller's colour goes to the text instead of the light
    // grey.
    EXPECT_TRUE (plain.recorder.filledShapes().empty());
    EXPECT_EQ (plain.recorder.getGlyphs()[0].colour, given);
}

TEST_F (SavuButtonDrawingTest, MenuItemTextFillsThreeQuartersOfTheItemUnlessTooWide)
{
    lookAndFeel.lastEditorWidth = 1050; // 26.25-pixel menu font: its face counts, not its height

    Recording roomy (400, 60);
    lookAndFeel.drawPopupMenuItem (roomy.g, { 0, 0, 400, 40 }, false, true, false, false, false, "-1 Octave", {}, nullptr, nullptr);
    // 0.75 × 40 = 30, drawn in the normal font's face.
    EXPECT_FLOAT_EQ (roomy.recorder.getGlyphs()[0].font.getHeight(), 30.0f);
    EXPECT_EQ (roomy.recorder.getGlyphs()[0].font.getTypefacePtr(), lookAndFeel.normalFont.getTypefacePtr());

    Recording low (400, 60);
    lookAndFeel.drawPopupMenuItem (low.g, { 0, 0, 400, 20 }, false, true, false, false, false, "-1 Octave", {}, nullptr, nullptr);
    // 0.75 × 20 = 15.
    EXPECT_FLOAT_EQ (low.recorder.getGlyphs()[0].font.getHeight(), 15.0f);

    // Too wide for 60 pixels at 30: shrunk by the width it would take.
    Recording narrow (100, 60);
    lookAndFeel.drawPopupMenuItem (narrow.g, { 0, 0, 60, 40 }, false, true, false, false, false, "+1 Octave + 5th", {},
                                   nullptr, nullptr);
    const auto expected = lookAndFeel.getFontHeightForWidth (lookAndFeel.getPopupMenuFont(), 60, 40, "+1 Octave + 5th");
    // Makes sure this case really is too wide, so the shrinking path is what gets tested.
    ASSERT_LT (expected, 30);
    EXPECT_FLOAT_EQ (narrow.recorder.getGlyphs()[0].font.getHeight(), (float) expected);
}

TEST_F (SavuButtonDrawingTest, MenuSeparatorsAreOnePixelLines)
{
    struct Case
    {
        juce::Rectangle<int> item;
        juce::Rectangle<float> line;
    };

    // Each line is the item inset by 4 on both sides, at y = top + h / 2 - 1 with integer halving.
    // Height 10 gives 4, height 2 gives 30 + 1 - 1 = 30, and height 7 gives 3 - 1 = 2.
    for (const auto& c : { Case { { 0, 0, 100, 10 }, area (4, 4, 92, 1) }, Case { { 5, 30, 60, 2 }, area (9, 30, 52, 1) },
                           Case { { 0, 0, 100, 7 }, area (4, 2, 92, 1) } })
    {
        SCOPED_TRACE (c.item.toString());
        Recording drawing (120, 60);
        // The first flag marks a separator. It is drawn with empty text, and no glyphs are
        // expected.
        lookAndFeel.drawPopupMenuItem (drawing.g, c.item, true, true, false, false, false, {}, {}, nullptr, nullptr);

        const auto filled = drawing.recorder.filledShapes();
        ASSERT_EQ (filled.size(), 1u);
        EXPECT_EQ (filled[0].getColour(), juce::Colour (0xfb565656));
        EXPECT_TRUE (rectanglesMatch (filled[0].getBounds(), c.line));
        EXPECT_TRUE (drawing.recorder.getGlyphs().empty());
    }
}

TEST_F (SavuButtonDrawingTest, SubmenuItemsGetAnArrowAndASideBarWhenHighlighted)
{
    Recording drawing (200, 40);
    // The item is highlighted, not ticked, and has a submenu.
    lookAndFeel.drawPopupMenuItem (drawing.g, { 0, 0, 160, 30 }, false, true, true, false, true, "Factory", {}, nullptr, nullptr);

    // F = (int) (0.4 * 30) = 12: a faint bar over the item, a bar 6 wide at 3 + 3, an arrow.
    const auto filled = drawing.recorder.filledShapes();
    ASSERT_EQ (filled.size(), 3u);
    // The height 24 is the 30-pixel item less the 3-pixel inset at top and bottom.
    EXPECT_TRUE (rectanglesMatch (filled[1].getBounds(), area (6, 3, 6, 24)));
    EXPECT_EQ (filled[1].getColour(), accent);

    // The arrow ends at the right edge of the text room: 0.6 * 11 wide and 6.6 * 0.6 deep.
    EXPECT_EQ (filled[2].getColour(), juce::Colour (0xffebebeb));
    EXPECT_NEAR (filled[2].getBounds().getHeight(), 6.6f, 0.01f);
    EXPECT_NEAR (filled[2].getBounds().getWidth(), 0.6f * 6.6f, 0.01f);
    // The arrow is centred on the middle of the 30-pixel item.
    EXPECT_NEAR (filled[2].getBounds().getCentreY(), 15.0f, 0.01f);

    const auto& glyphs = drawing.recorder.getGlyphs();
    ASSERT_FALSE (glyphs.empty());
    EXPECT_NEAR (glyphs[0].position.x, 3.0f + 12.0f + 3.0f, 0.5f); // indent F, then the bar's F/4
    // A highlighted item's text takes the accent colour.
    EXPECT_EQ (glyphs[0].colour, accent);
}

TEST_F (SavuButtonDrawingTest, MenuSectionHeadersAreLightBandsWithDarkText)
{
    Recording drawing (200, 40);
    lookAndFeel.drawPopupMenuSectionHeader (drawing.g, { 0, 0, 160, 30 }, "User");

    const auto filled = drawing.recorder.filledShapes();
    ASSERT_EQ (filled.size(), 1u);
    EXPECT_EQ (filled[0].getColour(), background.contrasting (0.9f));

    const auto& glyphs = drawing.recorder.getGlyphs();
    // One glyph for each letter of "User".
    ASSERT_EQ (glyphs.size(), 4u);
    EXPECT_EQ (glyphs[0].colour, background);
    EXPECT_NEAR (glyphs[0].position.x, 6.0f, 0.5f); // (int) (0.2 * 30)
    EXPECT_FLOAT_EQ (glyphs[0].font.getHeight(), 11.0f);
}

//==============================================================================
/** A button in a window, hovered and pressed through the window's peer. */
class ShadowOffsetTest : public savu::test::LookAndFeelWindowTest
{
protected:
    // Returns outside, a window point clear of the button, which spans (50, 30) to (150, 70).
    juce::Point<float> placeComponents() override
    {
        window.setSize (200, 100);
        button.setBounds (50, 30, 100, 40);
        window.addAndMakeVisible (button);
        return outside;
    }

    const juce::Point<float> outside { 10.0f, 10.0f };
    // The button's centre: (50 + 100 / 2, 30 + 40 / 2).
    const juce::Point<float> onButton { 100.0f, 50.0f };

    juce::TextButton button { "Save" };
};

TEST_F (ShadowOffsetTest, ShadowDropsLowerUnderTheMouseAndLiesUnderAPressedControl)
{
    EXPECT_EQ (SavuLookAndFeel::getShadowOffset (button), juce::Point<int> (1, 1));

    mouse->moveTo (onButton);
    // Hovering drops the shadow a further pixel, to (1, 2).
    EXPECT_EQ (SavuLookAndFeel::getShadowOffset (button), juce::Point<int> (1, 2));

    mouse->press (onButton);
    // Pressing removes the offset, so the shadow lies directly under the control.
    EXPECT_EQ (SavuLookAndFeel::getShadowOffset (button), juce::Point<int> (0, 0));

    mouse->release (onButton);
    // Releasing with the mouse still over the button returns it to the hover offset, not the
    // resting one.
    EXPECT_EQ (SavuLookAndFeel::getShadowOffset (button), juce::Point<int> (1, 2));

    // The window is not the button: only the control under the mouse moves its shadow.
    mouse->moveTo (outside);
    EXPECT_EQ (SavuLookAndFeel::getShadowOffset (button), juce::Point<int> (1, 1));
    // The mouse now rests over the window itself, which therefore gets the hover offset.
    EXPECT_EQ (SavuLookAndFeel::getShadowOffset (window), juce::Point<int> (1, 2));
}

TEST_F (ShadowOffsetTest, RightButtonAndCtrlAltPressesLeaveTheShadowAtRest)
{
    for (const auto mods : { juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier
                                                 | juce::ModifierKeys::altModifier) })
    {
        SCOPED_TRACE (mods.getRawFlags());
        mouse->press (onButton, mods);
        // Neither a right-button press nor a left press with both Ctrl and Alt counts as a press,
        // so the shadow stays at rest.
        EXPECT_EQ (SavuLookAndFeel::getShadowOffset (button), juce::Point<int> (1, 1));
        mouse->release (onButton);
    }

    // Ctrl alone is an ordinary press.
    mouse->press (onButton, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (SavuLookAndFeel::getShadowOffset (button), juce::Point<int> (0, 0));
    mouse->release (onButton);
}

TEST_F (ShadowOffsetTest, DisabledControlsCastTheirShadowStraightDown)
{
    mouse->moveTo (onButton);
    button.setEnabled (false);
    EXPECT_EQ (SavuLookAndFeel::getShadowOffset (button), juce::Point<int> (0, 0));

    button.setEnabled (true);
    window.setEnabled (false);
    // JUCE's isEnabled also reflects the parents, so disabling the window alone takes the offset
    // to (0, 0).
    EXPECT_EQ (SavuLookAndFeel::getShadowOffset (button), juce::Point<int> (0, 0));
}

TEST_F (ShadowOffsetTest, AHoveredButtonIsDrawnWithItsShadowOnePixelLower)
{
    mouse->moveTo (onButton);
    Recording drawing (100, 40);
    lookAndFeel.drawButtonBackground (drawing.g, button, background, true, false);
    const auto shadows = drawing.recorder.shadows();
    ASSERT_EQ (shadows.size(), 1u);
    // The body (2, 2, 96, 36), moved by the hover offset (1, 2) to (3, 4) and grown by 2 on every
    // side, gives (1, 2, 100, 40).
    EXPECT_TRUE (rectanglesMatch (shadows[0].getBounds(), area (1, 2, 100, 40)));
}

} // namespace
