/*
 * Tests the plugin's look-and-feel: its compiled-in typefaces and how instances share them, its
 * colour defaults, and how it sizes fonts for labels, buttons and menus. They also cover how it
 * draws labels, scrollbars, file browser rows, tree view boxes and text carets, and two colour
 * shade helpers. Most drawing tests paint into an image, often through a GlyphRecorder passed to
 * juce::Graphics, then check glyph positions, fonts and colours or probe single pixels.
 * LookAndFeelTest gives each test a fresh LookAndFeel, and derived fixtures add the components and
 * draw helpers a group of tests needs. The one caret test that needs real keyboard focus skips
 * itself without a display and pumps messages until the editor holds the focus.
 */
#include "tests/support/GlyphRecorder.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PixelProbes.h"
#include "tests/pluginCore/support/TestProcessor.h"
#include "tests/support/TemporaryDataFolders.h"
#include "tests/support/TestDisplay.h"

#include "pluginCore/gui/shell/DisplayTextComponent.h"
#include "pluginCore/gui/look/ComponentPropertyKeys.h"
#include "pluginCore/gui/look/LookAndFeel.h"
#include "pluginCore/gui/shell/PluginFooterComponent.h"
#include "pluginCore/gui/shell/PluginHeaderComponent.h"
#include "pluginCore/gui/shell/PresetsBar.h"
#include "pluginCore/gui/shell/TooltipDisplayComponent.h"
#include "pluginCore/gui/shell/UpdateChangeLogComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using ov::pluginCore::ComponentPropertyKeys;
using ov::pluginCore::LookAndFeel;
using savu::test::coloursMatch;
using savu::test::GlyphRecorder;

namespace
{
// Makes an ARGB image of one known colour, so a test can find every pixel the drawing code changed
// by comparing against that colour.
juce::Image filledImage (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}

// Compares typeface objects by address, not by name, so two different typefaces that report the
// same family still count as different.
bool sameTypeface (const juce::Font& a, const juce::Font& b)
{
    return a.getTypefacePtr() == b.getTypefacePtr();
}

// Each test gets its own LookAndFeel, which stays alive for the whole test body; the sharing tests
// below rely on that lifetime.
class LookAndFeelTest : public ::testing::Test
{
protected:
    LookAndFeel lookAndFeel;
};

//==============================================================================
TEST_F (LookAndFeelTest, EachCompiledInTypefaceLoadsWithTheFamilyAndStyleInItsFile)
{
    // A pointer-to-member lets one loop check all four font members of the look-and-feel with the
    // same assertions.
    struct Case
    {
        juce::Font LookAndFeel::*font;
        const char* family;
        const char* style;
    };

    for (const auto& c : { Case { &LookAndFeel::regularFont, "Barlow", "Regular" },
                           Case { &LookAndFeel::semiBoldFont, "Barlow", "SemiBold" },
                           Case { &LookAndFeel::boldFont, "Barlow", "Bold" },
                           Case { &LookAndFeel::monoFont, "League Mono", "Medium" } })
    {
        // Labels each failure with the family and style of the case that produced it.
        SCOPED_TRACE (c.family + juce::String (" ") + c.style);
        const auto& font = lookAndFeel.*c.font;
        const auto typeface = font.getTypefacePtr();

        // ASSERT_NE leaves the whole test on a null typeface, so the dereferences below never run
        // on null.
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), c.family);
        EXPECT_EQ (typeface->getStyle(), c.style);
        // All four compiled-in fonts share the same starting height of 14.
        EXPECT_FLOAT_EQ (font.getHeight(), 14.0f);

        // The outlines really come from the data: a letter has a shape.
        juce::GlyphArrangement letter;
        // Lays out one glyph at the origin and gathers its outline; an empty path would mean the
        // typeface has a name but no glyph data.
        letter.addLineOfText (font, "S", 0.0f, 0.0f);
        juce::Path outline;
        letter.createPath (outline);
        EXPECT_FALSE (outline.isEmpty());
    }

    // The regular and semi-bold faces differ in their outlines, not only in name.
    EXPECT_GT (lookAndFeel.semiBoldFont.getStringWidthFloat ("Savu reverb"),
               lookAndFeel.regularFont.getStringWidthFloat ("Savu reverb"));
}

TEST_F (LookAndFeelTest, NormalAndStrongFontsAreTheRegularAndSemiBoldFaces)
{
    // The general-purpose fonts must be the same typeface objects as the compiled-in faces, not
    // separate loads.
    EXPECT_TRUE (sameTypeface (lookAndFeel.normalFont, lookAndFeel.regularFont));
    EXPECT_TRUE (sameTypeface (lookAndFeel.strongFont, lookAndFeel.semiBoldFont));

    // A copy at another height keeps the face made from memory; one looked up
    // by name would not find it and fall back to JUCE's default face.
    const auto larger = lookAndFeel.normalFont.withHeight (31.0f);
    // A copy made with withHeight still points at the same typeface object, which is what keeps it
    // off the default face.
    EXPECT_TRUE (sameTypeface (larger, lookAndFeel.regularFont));
    EXPECT_EQ (larger.getTypefacePtr()->getName(), "Barlow");
}

TEST_F (LookAndFeelTest, EveryLookAndFeelOfTheProcessSharesOneTypefaceRecordUntilTheLastGoes)
{
    // A reference-counted pointer; holding it keeps the typeface alive after the scope below ends.
    juce::Typeface::Ptr firstFace;

    {
        // A second look-and-feel made while the fixture's is alive must reuse the fixture's
        // typefaces instead of loading its own.
        const LookAndFeel second;
        EXPECT_TRUE (sameTypeface (second.regularFont, lookAndFeel.regularFont));
        EXPECT_TRUE (sameTypeface (second.monoFont, lookAndFeel.monoFont));
        firstFace = lookAndFeel.regularFont.getTypefacePtr();
    }

    // The fixture's look-and-feel still holds the record.
    const LookAndFeel third;
    // Equal addresses show the third instance picked up the very record the first one made.
    EXPECT_EQ (third.regularFont.getTypefacePtr(), firstFace);
}

// A plain TEST, so no fixture's look-and-feel is alive while this one is built and destroyed.
TEST (LookAndFeelLifetimeTest, TheLastLookAndFeelToGoDeletesTheTypefaces)
{
    juce::Typeface::Ptr earlierFace;

    {
        const LookAndFeel only;
        // earlierFace keeps the old typeface alive, so its memory cannot be reused; an unequal
        // address below therefore proves a fresh typeface was made.
        earlierFace = only.semiBoldFont.getTypefacePtr();
    }

    const LookAndFeel later;
    EXPECT_NE (later.semiBoldFont.getTypefacePtr(), earlierFace);
    // The fresh record must still load the right face.
    EXPECT_EQ (later.semiBoldFont.getTypefacePtr()->getStyle(), "SemiBold");
}

TEST_F (LookAndFeelTest, EditorSizeStartsAt100By100)
{
    // Both remembered editor dimensions start at 100 before any editor has stored its own size.
    EXPECT_EQ (lookAndFeel.lastEditorWidth, 100);
    EXPECT_EQ (lookAndFeel.lastEditorHeight, 100);
}

//==============================================================================
TEST_F (LookAndFeelTest, FrameworkColourIdsHaveTheirDefaults)
{
    using namespace ov::pluginCore;

    // Pairs a component colour ID with the exact ARGB value the look-and-feel must hold for it.
    struct Case
    {
        int colourId;
        juce::uint32 argb;
    };

    // The DrawableButton entries are fully transparent (alpha 0); every other entry is opaque.
    for (const auto& c : { Case { UpdateChangeLogComponent::backgroundColourId, 0xff111111 },
                           Case { DisplayTextComponent::backgroundColourId, 0xff0c0c0c },
                           Case { DisplayTextComponent::textColourId, 0xffeeeeee },
                           Case { TooltipDisplayComponent::backgroundColourId, 0xff111111 },
                           Case { TooltipDisplayComponent::textColourId, 0xffaaaaaa },
                           Case { TooltipDisplayComponent::highlightedTextColourId, 0xfff2f2f2 },
                           Case { TooltipDisplayComponent::defaultTextColourId, 0xfff08080 },
                           Case { juce::DrawableButton::backgroundColourId, 0x00000000 },
                           Case { juce::DrawableButton::backgroundOnColourId, 0x00000000 },
                           Case { PluginHeaderComponent::backgroundColourId, 0xff111111 },
                           Case { PluginFooterComponent::backgroundColourId, 0xff111111 },
                           Case { PluginFooterComponent::textColourId, 0xffb7b7b7 },
                           Case { PresetsBar::colourId, 0xff111111 } })
    {
        // Prints the failing colour ID in hex, the form JUCE uses to declare them.
        SCOPED_TRACE (juce::String::toHexString (c.colourId));
        // isColourSpecified checks that the colour was set on this look-and-feel itself, not
        // inherited from a fallback.
        EXPECT_TRUE (lookAndFeel.isColourSpecified (c.colourId));
        EXPECT_EQ (lookAndFeel.findColour (c.colourId).getARGB(), c.argb);
    }
}

TEST_F (LookAndFeelTest, OtherColourIdsKeepJuceDarkScheme)
{
    // A default-constructed LookAndFeel_V4 provides the dark scheme that every colour not
    // overridden must still match.
    const juce::LookAndFeel_V4 dark;

    for (const auto colourId : { (int) juce::ScrollBar::thumbColourId, (int) juce::Label::textColourId,
                                 (int) juce::TextButton::buttonColourId, (int) juce::TreeView::backgroundColourId,
                                 (int) juce::ResizableWindow::backgroundColourId })
        EXPECT_EQ (lookAndFeel.findColour (colourId), dark.findColour (colourId)) << juce::String::toHexString (colourId);
}

//==============================================================================
class FontHeightForWidthTest : public LookAndFeelTest
{
protected:
    // Chosen so that its width in Barlow Regular at height 20 is a multiple
    // of 4, which keeps the expected fractions exact.
    const juce::String text { "Savu reverb, all wet" };

    // Rounds the measured width up to a whole pixel, the same unit getFontHeightForWidth receives
    // as its available width.
    int widthAt20() const
    {
        return (int) std::ceil (lookAndFeel.normalFont.withHeight (20.0f).getStringWidthFloat (text));
    }
};

TEST_F (FontHeightForWidthTest, ShrinksTheHeightInProportionToTheMissingWidth)
{
    const auto width = widthAt20();
    // The expected heights below are exact only when this width divides by 4; if the font's
    // metrics change, the text has to change with it.
    ASSERT_EQ (width % 4, 0) << width;

    struct Case
    {
        int availableWidth;
        int expectedHeight;
    };

    // Twice the room still gives 20, so the result never exceeds the requested height. width - 1
    // gives 19, not 20, so the result is rounded down: for a width of 200, 20 × 199 / 200 = 19.9
    // becomes 19.
    for (const auto& c : { Case { width * 2, 20 },
                           Case { width, 20 },
                           Case { width / 2, 10 },
                           Case { width / 4, 5 },
                           Case { width * 3 / 4, 15 },
                           Case { width - 1, 19 },
                           Case { 0, 0 } })
    {
        SCOPED_TRACE (c.availableWidth);
        // Each case asks for height 20 and checks how much of it fits in the given width.
        EXPECT_EQ (lookAndFeel.getFontHeightForWidth (lookAndFeel.normalFont, c.availableWidth, 20, text), c.expectedHeight);
    }
}

TEST_F (FontHeightForWidthTest, MeasuresAtTheRequestedHeightWithoutHorizontalScale)
{
    const auto width = widthAt20();
    // A font at height 50 that is also squeezed to half width; the results below match the
    // unsqueezed height-20 case, so the font's own height and horizontal scale are ignored.
    const auto squeezedAndLarge = lookAndFeel.normalFont.withHeight (50.0f).withHorizontalScale (0.5f);

    EXPECT_EQ (lookAndFeel.getFontHeightForWidth (squeezedAndLarge, width / 2, 20, text), 10);
    EXPECT_EQ (lookAndFeel.getFontHeightForWidth (squeezedAndLarge, width, 20, text), 20);
}

// Guards both divisions: by the text's width, which is 0 for empty text, and by a width of 0 or
// less.
TEST_F (FontHeightForWidthTest, NoWidthOrNoTextNeverDividesByZero)
{
    // Empty text measures 0 wide: it fits anywhere, even where nothing is available.
    EXPECT_EQ (lookAndFeel.getFontHeightForWidth (lookAndFeel.normalFont, -5, 20, {}), 20);
    EXPECT_EQ (lookAndFeel.getFontHeightForWidth (lookAndFeel.normalFont, 0, 20, {}), 20);

    // A negative width gives no height rather than a negative one.
    EXPECT_EQ (lookAndFeel.getFontHeightForWidth (lookAndFeel.normalFont, -30, 20, text), 0);
}

//==============================================================================
/** A label placed inside a given parent, sized as asked. */
struct PlacedLabel
{
    // With a parent, the parent is made 400 × 400 and the label is added to it, so getLabelFont
    // can inspect the label's parent. Without one, the label stands alone.
    PlacedLabel (std::unique_ptr<juce::Component> parentToUse, int width, int height)
        : parent (std::move (parentToUse))
    {
        if (parent != nullptr)
        {
            parent->setBounds (0, 0, 400, 400);
            parent->addAndMakeVisible (label);
        }

        label.setBounds (0, 0, width, height);
    }

    // Declared before label, so label is destroyed first, while its parent still exists.
    std::unique_ptr<juce::Component> parent;
    juce::Label label { {}, "Text" };
};

// NoTextBox keeps the slider from adding a Label of its own, so the test's label is the only one
// inside it.
std::unique_ptr<juce::Component> sliderWithStyle (juce::Slider::SliderStyle style)
{
    return std::make_unique<juce::Slider> (style, juce::Slider::NoTextBox);
}

TEST_F (LookAndFeelTest, LabelFontHeightFollowsScalePlaceAndOrientation)
{
    // Which kind of component, if any, holds the label under test.
    enum class Parent { none, horizontalSlider, verticalSlider, tooltipDisplay };

    struct Case
    {
        const char* description;
        Parent parent;
        int width, height;
        // A void var means the fontScale property is not set at all, which differs from setting it
        // to 0.
        juce::var fontScale;
        bool vertical;
        float expectedHeight;
    };

    // The expected heights follow from the label size. A plain label of height 20 gets 16, and
    // fontScale 0.5 at height 30 gets 15. A scale of 0 or less counts as unset, giving 24 at
    // height 30. Slider text boxes of height 20 get 18 when horizontal and 12 when vertical. A
    // vertical label inside a slider is measured by its width of 50 (45 or 30); outside sliders
    // the flag is ignored and height 100 gives 80. A tooltip display at height 20 gets 12.
    const Case cases[] = {
        { "plain label", Parent::none, 100, 20, {}, false, 16.0f },
        { "fontScale 0.5", Parent::none, 100, 30, 0.5, false, 15.0f },
        { "fontScale 0 is absent", Parent::none, 100, 30, 0.0, false, 24.0f },
        { "negative fontScale is absent", Parent::none, 100, 30, -1.0, false, 24.0f },
        { "fontScale wins inside a slider", Parent::verticalSlider, 100, 30, 0.5, false, 15.0f },
        { "horizontal slider text box", Parent::horizontalSlider, 80, 20, {}, false, 18.0f },
        { "vertical slider text box", Parent::verticalSlider, 80, 20, {}, false, 12.0f },
        { "vertical label in horizontal slider", Parent::horizontalSlider, 50, 100, {}, true, 45.0f },
        { "vertical label in vertical slider", Parent::verticalSlider, 50, 100, {}, true, 30.0f },
        { "vertical ignored outside sliders", Parent::none, 50, 100, {}, true, 80.0f },
        { "tooltip display", Parent::tooltipDisplay, 300, 20, {}, false, 12.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);

        std::unique_ptr<juce::Component> parent;

        // Builds the parent for this case; Parent::none leaves it null, so PlacedLabel does not
        // add the label anywhere.
        switch (c.parent)
        {
            case Parent::none: break;
            case Parent::horizontalSlider: parent = sliderWithStyle (juce::Slider::LinearHorizontal); break;
            case Parent::verticalSlider: parent = sliderWithStyle (juce::Slider::LinearVertical); break;
            case Parent::tooltipDisplay: parent = std::make_unique<ov::pluginCore::TooltipDisplayComponent>(); break;
        }

        PlacedLabel placed (std::move (parent), c.width, c.height);

        // Sets the property only when the case gives one, so unset cases really have no such
        // property.
        if (! c.fontScale.isVoid())
            placed.label.getProperties().set (ComponentPropertyKeys::fontScale, c.fontScale);

        if (c.vertical)
            placed.label.getProperties().set (ComponentPropertyKeys::vertical, true);

        // The label's own font is not what it is drawn in.
        placed.label.setFont (juce::Font (40.0f, juce::Font::italic));

        // Whatever the case changes, the height comes from the label's placement and properties,
        // and the typeface is always the normal font.
        const auto font = lookAndFeel.getLabelFont (placed.label);
        EXPECT_FLOAT_EQ (font.getHeight(), c.expectedHeight);
        EXPECT_TRUE (sameTypeface (font, lookAndFeel.normalFont));
    }
}

TEST_F (LookAndFeelTest, LabelFontFollowsEverySliderStyle)
{
    using S = juce::Slider;

    // Every slider style is listed, so a newly handled style cannot be missed.
    for (const auto style : { S::LinearHorizontal, S::LinearVertical, S::LinearBar, S::LinearBarVertical,
                              S::Rotary, S::RotaryHorizontalDrag, S::RotaryVerticalDrag,
                              S::RotaryHorizontalVerticalDrag, S::IncDecButtons, S::TwoValueHorizontal,
                              S::TwoValueVertical, S::ThreeValueHorizontal, S::ThreeValueVertical })
    {
        // Only the four vertical linear styles count as vertical; rotary, inc/dec and horizontal
        // styles all get the horizontal height.
        const auto vertical = style == S::LinearVertical || style == S::LinearBarVertical
                           || style == S::TwoValueVertical || style == S::ThreeValueVertical;
        PlacedLabel placed (sliderWithStyle (style), 80, 20);
        // An 80 × 20 text box gets 12 in a vertical slider and 18 in any other.
        EXPECT_FLOAT_EQ (lookAndFeel.getLabelFont (placed.label).getHeight(), vertical ? 12.0f : 18.0f) << (int) style;
    }
}

TEST_F (LookAndFeelTest, BoldLabelsUseTheStrongFont)
{
    PlacedLabel plain (nullptr, 100, 20);
    PlacedLabel bold (nullptr, 100, 20);
    // Only this label carries the bold property; the plain one beside it checks that the normal
    // font stays the default.
    bold.label.getProperties().set (ComponentPropertyKeys::bold, true);

    const auto boldFont = lookAndFeel.getLabelFont (bold.label);
    EXPECT_TRUE (sameTypeface (boldFont, lookAndFeel.strongFont));
    EXPECT_EQ (boldFont.getTypefacePtr()->getStyle(), "SemiBold");
    // Bold changes only the typeface; the height stays at the plain label's 16 for a 100 × 20
    // label.
    EXPECT_FLOAT_EQ (boldFont.getHeight(), 16.0f);
    EXPECT_TRUE (sameTypeface (lookAndFeel.getLabelFont (plain.label), lookAndFeel.normalFont));

    // The strong font can be swapped, by a product look-and-feel for instance.
    lookAndFeel.strongFont = lookAndFeel.boldFont;
    // getLabelFont reads strongFont when it is called, so assigning a new font takes effect on the
    // next call.
    EXPECT_EQ (lookAndFeel.getLabelFont (bold.label).getTypefacePtr()->getStyle(), "Bold");
}

TEST_F (LookAndFeelTest, SliderTextBoxesGetTheirFontFromTheSliderStyle)
{
    for (const auto& [style, expected] : { std::pair { juce::Slider::LinearHorizontal, 18.0f },
                                           std::pair { juce::Slider::LinearVertical, 12.0f } })
    {
        // Unlike PlacedLabel, this uses the label the slider makes for its own text box.
        juce::Slider slider (style, juce::Slider::TextBoxBelow);
        slider.setLookAndFeel (&lookAndFeel);
        // An 80 × 20 text box, so the expected 18 and 12 match the heights of the horizontal and
        // vertical cases above.
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 20);
        slider.setBounds (0, 0, 100, 200);

        juce::Label* textBox = nullptr;

        // Takes the last Label among the slider's children as its text box.
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                textBox = label;

        ASSERT_NE (textBox, nullptr);
        // Guards the expected heights: they hold only for a text box 20 pixels high.
        ASSERT_EQ (textBox->getHeight(), 20);
        EXPECT_FLOAT_EQ (lookAndFeel.getLabelFont (*textBox).getHeight(), expected);
        // Detaches the slider before it leaves scope at the end of each iteration.
        slider.setLookAndFeel (nullptr);
    }
}

TEST_F (LookAndFeelTest, LabelsHaveNoBorder)
{
    juce::Label label;
    // The label's own border of 5 is ignored; the look-and-feel always reports none.
    label.setBorderSize (juce::BorderSize<int> (5));
    EXPECT_EQ (lookAndFeel.getLabelBorderSize (label), juce::BorderSize<int> (0));
}

//==============================================================================
class LabelDrawingTest : public LookAndFeelTest
{
protected:
    // Places an opaque label in a parent, so the disabled-drawing test can also disable it through
    // the parent. It sets distinct background, text and outline colours so pixels and glyphs can
    // be told apart.
    LabelDrawingTest()
    {
        parent.setBounds (0, 0, 200, 100);
        parent.addAndMakeVisible (label);
        label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff000040));
        label.setColour (juce::Label::textColourId, textColour);
        label.setColour (juce::Label::outlineColourId, outlineColour);
    }

    /** Draws the label into a black image and records its glyphs. */
    std::vector<GlyphRecorder::Glyph> draw()
    {
        // Keeps the image at least 1 × 1, so labels with no width or height can still be drawn.
        image = filledImage (std::max (1, label.getWidth()), std::max (1, label.getHeight()), juce::Colours::black);
        GlyphRecorder recorder (image);
        // The Graphics draws through the recorder, which collects every glyph drawn while still
        // painting into image.
        juce::Graphics g (recorder);
        lookAndFeel.drawLabel (g, label);
        return recorder.getGlyphs();
    }

    const juce::Colour textColour { 0xffff0000 };
    const juce::Colour outlineColour { 0xff00ff00 };
    juce::Component parent;
    juce::Label label { {}, "Text" };
    juce::Image image;
};

TEST_F (LabelDrawingTest, LongTextWrapsOntoTwoLinesAndIsNeverSqueezed)
{
    // At 100 wide, the text cannot fit on one line at the label font's height.
    label.setBounds (0, 0, 100, 20);
    label.setText ("A text much too long for one line", juce::dontSendNotification);

    const auto glyphs = draw();
    ASSERT_FALSE (glyphs.empty());
    // The text must wrap to two lines rather than shrink onto one.
    EXPECT_EQ (GlyphRecorder::countLines (glyphs), 2);

    for (const auto& glyph : glyphs)
    {
        // A horizontal scale of 1 on each glyph shows the text was wrapped, not squeezed to fit.
        EXPECT_FLOAT_EQ (glyph.font.getHorizontalScale(), 1.0f);
        EXPECT_TRUE (sameTypeface (glyph.font, lookAndFeel.normalFont));
    }
}

TEST_F (LabelDrawingTest, ShortTextStaysOnOneLineAtTheLabelFontHeight)
{
    label.setBounds (0, 0, 150, 20);
    label.setJustificationType (juce::Justification::centredLeft);

    const auto glyphs = draw();
    // "Text" gives four glyphs, all on one line, at 16, which is 0.8 of the label's 20-pixel
    // height.
    ASSERT_EQ (glyphs.size(), 4u);
    EXPECT_EQ (GlyphRecorder::countLines (glyphs), 1);
    EXPECT_FLOAT_EQ (glyphs.front().font.getHeight(), 16.0f);
    EXPECT_FLOAT_EQ (glyphs.front().position.x, 0.0f); // no border
}

TEST_F (LabelDrawingTest, DisabledLabelsDrawTextAndOutlineAtFortyPercentAlpha)
{
    label.setBounds (0, 0, 100, 20);

    // The enabled draw shows the full colours: red glyphs, a green outline at the left edge, and
    // the dark blue background just inside the 1-pixel outline.
    const auto enabledGlyphs = draw();
    ASSERT_FALSE (enabledGlyphs.empty());
    EXPECT_EQ (enabledGlyphs.front().colour, textColour);
    EXPECT_EQ (image.getPixelAt (0, 10), outlineColour);
    EXPECT_EQ (image.getPixelAt (50, 1), juce::Colour (0xff000040)); // background inside the outline

    // The cast gives the initializer list a single element type. Disabling the parent disables the
    // label too, so both paths must fade it.
    for (auto* disabled : { (juce::Component*) &label, &parent })
    {
        disabled->setEnabled (false);
        const auto glyphs = draw();
        ASSERT_FALSE (glyphs.empty());
        // 102 is 40 % of 255.
        EXPECT_EQ (glyphs.front().colour, textColour.withAlpha ((juce::uint8) 102));
        // The green outline at alpha 102 over the background 0xff000040 blends to green 102 and
        // blue 64 × 0.6 = 38.4, so 38.
        EXPECT_TRUE (coloursMatch (image.getPixelAt (0, 10), juce::Colour (0, 102, 38)));
        EXPECT_TRUE (coloursMatch (image.getPixelAt (99, 10), juce::Colour (0, 102, 38)));
        // Re-enables before the next iteration, so only one component is disabled at a time.
        disabled->setEnabled (true);
    }
}

TEST_F (LabelDrawingTest, ALabelBeingEditedDrawsOnlyItsBackgroundAndOutline)
{
    label.setBounds (0, 0, 100, 20);
    // The label must be editable before showEditor can open its editor.
    label.setEditable (true);
    label.showEditor();
    ASSERT_TRUE (label.isBeingEdited());

    // The editor shows the text, so drawLabel draws no glyphs while it is open, but the outline is
    // still drawn at the left edge.
    EXPECT_TRUE (draw().empty());
    EXPECT_EQ (image.getPixelAt (0, 10), outlineColour);

    label.setEnabled (false);
    EXPECT_TRUE (draw().empty());
    // Disabled while editing, the left edge shows the background, so no outline is drawn there.
    EXPECT_EQ (image.getPixelAt (0, 10), juce::Colour (0xff000040));
}

TEST_F (LabelDrawingTest, LabelsWithoutRoomDrawNoText)
{
    // No width, no height, and neither; each must draw no glyphs.
    for (const auto& size : { juce::Rectangle<int> (0, 0, 0, 0), juce::Rectangle<int> (0, 0, 100, 0),
                              juce::Rectangle<int> (0, 0, 0, 20) })
    {
        label.setBounds (size);
        EXPECT_TRUE (draw().empty()) << size.toString();
    }

    // One pixel high still draws, in a font JUCE keeps above zero.
    label.setBounds (0, 0, 100, 1);
    // Fails only if draw raises a fatal failure, so the text's exact appearance at this size is
    // not checked.
    EXPECT_NO_FATAL_FAILURE (draw());
}

//==============================================================================
TEST_F (LookAndFeelTest, TextButtonFontFitsTheButton)
{
    // The short caption fits easily, so its height comes from the button height alone.
    juce::TextButton button ("OK");
    button.setBounds (0, 0, 100, 30);

    auto font = lookAndFeel.getTextButtonFont (button, 30);
    // 21 is 0.7 of the 30-pixel height passed in.
    EXPECT_FLOAT_EQ (font.getHeight(), 21.0f);
    EXPECT_TRUE (sameTypeface (font, lookAndFeel.normalFont));

    // A text wider than the button shrinks until it fills 90 % of the width.
    button.setButtonText ("A caption far wider than its button");
    font = lookAndFeel.getTextButtonFont (button, 30);
    // Asks the same fitting function for the height at which the caption fills the full 100
    // pixels.
    const auto fitting = lookAndFeel.getFontHeightForWidth (lookAndFeel.normalFont, 100, 30, button.getButtonText());
    EXPECT_LT (fitting, 21);
    // The font is 0.9 of that fitting height, so the caption fills about 90 pixels. The bounds
    // below allow half a pixel of rounding above 90 and a wide margin below it.
    EXPECT_FLOAT_EQ (font.getHeight(), 0.9f * (float) fitting);
    EXPECT_LE (font.getStringWidthFloat (button.getButtonText()), 90.5f);
    EXPECT_GT (font.getStringWidthFloat (button.getButtonText()), 80.0f);

    // Squeezed to no width at all, the button has no text height left.
    button.setBounds (0, 0, 0, 30);
    // With no width, the fitting height is 0, and the smallest font height JUCE allows, 0.1, is
    // what remains.
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 30).getHeight(), 0.1f); // JUCE's smallest font
}

TEST_F (LookAndFeelTest, TextButtonsInThePluginHeaderUseMostOfTheirHeight)
{
    // The header needs a presets manager, which a test processor provides. The processor keeps its
    // data in temporary folders that dataFolders removes afterwards.
    savu::test::TemporaryDataFolders dataFolders;
    savu::test::TestProcessor processor (savu::test::TestProcessor::foldersBelow (dataFolders.getRoot()));
    ov::pluginCore::PluginHeaderComponent header (processor.getPresetsManager(), nullptr);
    juce::Component row;
    juce::TextButton button ("A caption far wider than its button");
    // The button sits in a row inside the header, not directly in it, so the header is found as an
    // ancestor rather than only as the direct parent.
    header.addAndMakeVisible (row);
    row.addAndMakeVisible (button);
    button.setBounds (0, 0, 20, 30);

    // In the header, button fonts take 0.8 of the height passed in (30 gives 24), even though the
    // caption is far wider than the 20-pixel button, and never less than 8 (10 and 5 both give 8).
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 30).getHeight(), 24.0f);
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 10).getHeight(), 8.0f);
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 5).getHeight(), 8.0f);
    EXPECT_TRUE (sameTypeface (lookAndFeel.getTextButtonFont (button, 30), lookAndFeel.normalFont));
}

TEST_F (LookAndFeelTest, PopupMenusUseTheNormalFont)
{
    // The popup menu font matches the normal font in both typeface and height.
    const auto font = lookAndFeel.getPopupMenuFont();
    EXPECT_TRUE (sameTypeface (font, lookAndFeel.normalFont));
    EXPECT_FLOAT_EQ (font.getHeight(), lookAndFeel.normalFont.getHeight());
}

//==============================================================================
class ScrollbarDrawingTest : public LookAndFeelTest
{
protected:
    ScrollbarDrawingTest()
    {
        // A current range of 0..50 within limits 0..100 leaves part of the content hidden, so the
        // thumb is drawn.
        scrollbar.setRangeLimits (0.0, 100.0);
        scrollbar.setCurrentRange (0.0, 50.0);
        scrollbar.setColour (juce::ScrollBar::thumbColourId, thumbColour);
    }

    // Draws a 10 × 40 vertical or 40 × 10 horizontal bar with the thumb slot at offset 5, length
    // 20, on a transparent image.
    juce::Image draw (bool vertical, bool mouseOver, bool mouseDown)
    {
        const auto width = vertical ? 10 : 40;
        const auto height = vertical ? 40 : 10;
        auto image = filledImage (width, height, juce::Colours::transparentBlack);
        juce::Graphics g (image);
        lookAndFeel.drawScrollbar (g, scrollbar, 0, 0, width, height, vertical, 5, 20, mouseOver, mouseDown);
        return image;
    }

    static juce::Rectangle<int> paintedArea (const juce::Image& image)
    {
        // Any pixel with some alpha counts as painted, because the image starts fully transparent.
        return savu::test::boundsOfPixelsWhere (image, [] (juce::Colour pixel) { return pixel.getAlpha() > 0; });
    }

    const juce::Colour thumbColour { 0xff336699 };
    juce::ScrollBar scrollbar { true };
};

TEST_F (ScrollbarDrawingTest, ThumbIsARoundedRectangleOnePixelInsideItsSlot)
{
    const auto vertical = draw (true, false, false);
    // The slot spans x 0..10 and y 5..25; one pixel in from each side gives (1, 6, 8, 18).
    EXPECT_EQ (paintedArea (vertical), juce::Rectangle<int> (1, 6, 8, 18));
    EXPECT_EQ (vertical.getPixelAt (5, 15), thumbColour);
    EXPECT_EQ (vertical.getPixelAt (1, 15), thumbColour);
    EXPECT_EQ (vertical.getPixelAt (5, 7), thumbColour);
    EXPECT_LT (vertical.getPixelAt (1, 6).getAlpha(), 128); // rounded corner
    EXPECT_LT (vertical.getPixelAt (8, 23).getAlpha(), 128);

    const auto horizontal = draw (false, false, false);
    EXPECT_EQ (paintedArea (horizontal), juce::Rectangle<int> (6, 1, 18, 8));
    EXPECT_EQ (horizontal.getPixelAt (15, 5), thumbColour);
    EXPECT_LT (horizontal.getPixelAt (6, 1).getAlpha(), 128);
}

TEST_F (ScrollbarDrawingTest, ThumbLightensUnderTheMouseButNotWhenPressed)
{
    // 255 - (255 - c) * 0.8, truncated: 0x33 -> 91, 0x66 -> 132, 0x99 -> 173.
    EXPECT_EQ (draw (true, true, false).getPixelAt (5, 15), juce::Colour (91, 132, 173));
    // Mouse over with the button down is still lightened, and pressing alone (below) keeps the
    // plain colour.
    EXPECT_EQ (draw (true, true, true).getPixelAt (5, 15), juce::Colour (91, 132, 173));
    EXPECT_EQ (draw (true, false, true).getPixelAt (5, 15), thumbColour);

    // A translucent thumb keeps its alpha of 0x80 when lightened; only the colour channels move.
    scrollbar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0x80000000));
    const auto translucent = draw (true, true, false).getPixelAt (5, 15);
    EXPECT_EQ (translucent.getAlpha(), 0x80);
}

TEST_F (ScrollbarDrawingTest, NothingIsDrawnWhileEverythingIsVisible)
{
    // When the current range covers all of the limits, there is nothing to scroll and no thumb is
    // drawn.
    scrollbar.setCurrentRange (0.0, 100.0);
    EXPECT_TRUE (paintedArea (draw (true, true, false)).isEmpty());

    // The current range then spans all of the narrower limits, so again nothing is drawn, this
    // time horizontally.
    scrollbar.setRangeLimits (10.0, 20.0);
    EXPECT_TRUE (paintedArea (draw (false, false, false)).isEmpty());
}

//==============================================================================
class FileRowDrawingTest : public LookAndFeelTest
{
protected:
    // drawFileBrowserRow takes its colours from the list passed to it, so they are set on a real
    // FileListComponent. That component needs a contents list, which in turn needs a thread.
    FileRowDrawingTest()
        : list (contents)
    {
        list.setColour (juce::TreeView::backgroundColourId, background);
        list.setColour (juce::DirectoryContentsDisplayComponent::textColourId, textColour);
        list.setColour (juce::DirectoryContentsDisplayComponent::highlightedTextColourId, highlightedTextColour);
        list.setColour (juce::DirectoryContentsDisplayComponent::highlightColourId, highlight);
        iconImage.clear (iconImage.getBounds(), iconColour);
    }

    // Draws one 20-pixel row for a file named "Preset" with size and date texts. The empty File
    // argument is not needed for these checks.
    std::vector<GlyphRecorder::Glyph> draw (int width, bool isDirectory, bool selected, juce::Image* icon)
    {
        image = filledImage (width, rowHeight, juce::Colours::transparentBlack);
        GlyphRecorder recorder (image);
        juce::Graphics g (recorder);
        lookAndFeel.drawFileBrowserRow (g, width, rowHeight, {}, "Preset", icon, "12 KB", "1 Mar 2024",
                                        isDirectory, selected, 0, list);
        return recorder.getGlyphs();
    }

    /** Where the first glyph of a text right-aligned at rightEdge starts. */
    float rightAlignedStart (const juce::String& text, float rightEdge) const
    {
        // Right-aligned detail text ends at rightEdge, so its first glyph starts one string width
        // to the left of that edge at the detail height of 10.
        return rightEdge - lookAndFeel.normalFont.withHeight (10.0f).getStringWidthFloat (text);
    }

    static constexpr int rowHeight = 20;
    // detailColour is never set on the list; it is the colour the look-and-feel itself must use
    // for the size and date texts.
    const juce::Colour background { 0xff202020 }, textColour { 0xffff0000 }, highlightedTextColour { 0xff00ff00 },
        highlight { 0xff0000ff }, iconColour { 0xff00ffff }, detailColour { 0xff555555 };

    juce::TimeSliceThread thread { "file list test" };
    juce::DirectoryContentsList contents { nullptr, thread };
    juce::FileListComponent list;
    juce::Image iconImage { juce::Image::ARGB, 8, 8, true };
    juce::Image image;
};

TEST_F (FileRowDrawingTest, RowsUpTo450PixelsShowOnlyTheName)
{
    const auto glyphs = draw (450, false, false, nullptr);
    // Six glyphs are the six letters of "Preset", all in the normal text colour, with no size or
    // date drawn.
    EXPECT_EQ (glyphs.size(), 6u);
    EXPECT_TRUE (std::all_of (glyphs.begin(), glyphs.end(), [this] (const auto& glyph) { return glyph.colour == textColour; }));
    EXPECT_FLOAT_EQ (glyphs.front().position.x, 10.0f); // half the row height without an icon
    EXPECT_FLOAT_EQ (glyphs.front().font.getHeight(), 14.0f);
    EXPECT_TRUE (sameTypeface (glyphs.front().font, lookAndFeel.normalFont));
}

TEST_F (FileRowDrawingTest, WiderRowsAddSizeAndDateOfFilesAlignedRight)
{
    // 451 wide: size column from 316 (0.7 w), date column from 361 (0.8 w), 8 pixels kept free on the right.
    const auto glyphs = draw (451, false, false, nullptr);

    std::vector<GlyphRecorder::Glyph> nameGlyphs, detailGlyphs;

    for (const auto& glyph : glyphs)
        (glyph.colour == textColour ? nameGlyphs : detailGlyphs).push_back (glyph);

    ASSERT_EQ (nameGlyphs.size(), 6u);
    // Spaces draw no glyph, so "12 KB" and "1 Mar 2024" give 4 + 8 = 12 detail glyphs.
    ASSERT_EQ (detailGlyphs.size(), juce::String ("12KB1Mar2024").length());
    EXPECT_FLOAT_EQ (nameGlyphs.front().position.x, 10.0f);

    for (const auto& glyph : detailGlyphs)
    {
        EXPECT_EQ (glyph.colour, detailColour);
        EXPECT_FLOAT_EQ (glyph.font.getHeight(), 10.0f);
        EXPECT_TRUE (sameTypeface (glyph.font, lookAndFeel.normalFont));
    }

    const auto& sizeStart = detailGlyphs[0];
    // The size text gives the first four detail glyphs, so index 4 is the first glyph of the date.
    const auto& dateStart = detailGlyphs[4];
    // The size ends 8 pixels before the date column at 361, so at 353; the date ends at 451 − 8 =
    // 443. A 1-pixel tolerance absorbs rounding.
    EXPECT_NEAR (sizeStart.position.x, rightAlignedStart ("12 KB", 353.0f), 1.0f);
    EXPECT_NEAR (dateStart.position.x, rightAlignedStart ("1 Mar 2024", 443.0f), 1.0f);

    // A directory shows only its name, however wide the row.
    const auto directory = draw (451, true, false, nullptr);
    // Only the six name glyphs are drawn for a directory, even at the width where files show
    // details.
    EXPECT_EQ (directory.size(), 6u);
}

TEST_F (FileRowDrawingTest, IconsMoveTheTextUnlessTheListHidesThem)
{
    // With an icon the text starts at 1.5 row heights and the icon sits
    // centred in (2, 2, 26, 16): an 8 x 8 image covers (11, 6) to (18, 13).
    auto glyphs = draw (300, false, false, &iconImage);
    EXPECT_FLOAT_EQ (glyphs.front().position.x, 30.0f);
    EXPECT_EQ (image.getPixelAt (14, 9), iconColour);
    EXPECT_EQ (image.getPixelAt (11, 6), iconColour);
    // Just left of the icon's first column, the row background shows.
    EXPECT_EQ (image.getPixelAt (10, 9), background);

    // An icon that is not a valid image still moves the text, but draws nothing.
    juce::Image invalid;
    glyphs = draw (300, false, false, &invalid);
    EXPECT_FLOAT_EQ (glyphs.front().position.x, 30.0f);
    // The invalid image drew nothing where the icon would be, yet the text still moved to 30.
    EXPECT_EQ (image.getPixelAt (14, 9), background);

    // With this property on the list, the icon is skipped entirely and the text returns to half
    // the row height.
    list.getProperties().set (ComponentPropertyKeys::noFolderIcon, true);
    glyphs = draw (300, false, false, &iconImage);
    EXPECT_FLOAT_EQ (glyphs.front().position.x, 10.0f);

    // Checks every pixel of the icon area; ASSERT stops at the first stray icon pixel instead of
    // reporting hundreds.
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < rowHeight; ++y)
            ASSERT_NE (image.getPixelAt (x, y), iconColour) << x << ", " << y;
}

TEST_F (FileRowDrawingTest, SelectedRowsGetARoundedHighlightAndTheirTextColour)
{
    const auto glyphs = draw (300, false, true, nullptr);
    ASSERT_FALSE (glyphs.empty());
    EXPECT_EQ (glyphs.front().colour, highlightedTextColour);
    // The highlight reaches the far right of the row and the top edge in the middle.
    EXPECT_EQ (image.getPixelAt (295, 10), highlight);
    EXPECT_EQ (image.getPixelAt (150, 0), highlight);
    // The background is filled across the whole row first; the highlight's rounded corner leaves
    // it showing at (0, 0).
    EXPECT_EQ (image.getPixelAt (0, 0), background); // corner radius 5

    draw (300, false, false, nullptr);
    // Without selection no highlight is drawn, and the same spot shows the background.
    EXPECT_EQ (image.getPixelAt (295, 10), background);
    EXPECT_EQ (image.getPixelAt (0, 0), background);
}

//==============================================================================
class TreeBoxDrawingTest : public LookAndFeelTest
{
protected:
    juce::Image draw (juce::Colour backgroundColour, bool isOpen, bool isMouseOver)
    {
        // Fills the whole 40 × 40 image with the background colour that is also passed to the
        // drawing call, then draws the box in (5, 5, 30, 30).
        auto image = filledImage (40, 40, backgroundColour);
        juce::Graphics g (image);
        lookAndFeel.drawTreeviewPlusMinusBox (g, { 5.0f, 5.0f, 30.0f, 30.0f }, backgroundColour, isOpen, isMouseOver);
        return image;
    }

    static juce::Rectangle<int> changedArea (const juce::Image& image, juce::Colour backgroundColour)
    {
        // The bounds of every pixel the drawing changed from the background.
        return savu::test::boundsOfPixelsWhere (image, [backgroundColour] (juce::Colour pixel) { return pixel != backgroundColour; });
    }

    static int countChanged (const juce::Image& image, juce::Colour backgroundColour, juce::Rectangle<int> area)
    {
        // Counts changed pixels inside one area only, so two strips of the same triangle can be
        // compared.
        return savu::test::countPixelsWhere (image, area, [backgroundColour] (juce::Colour pixel) { return pixel != backgroundColour; });
    }
};

TEST_F (TreeBoxDrawingTest, ClosedBoxIsATrianglePointingRightInTheMiddleThird)
{
    // Fitted into (7, 15, 30, 10): 5 wide and 10 high, centred at x = 22.
    const auto image = draw (juce::Colours::black, false, false);
    EXPECT_EQ (changedArea (image, juce::Colours::black), juce::Rectangle<int> (19, 15, 6, 10));

    // Wide on the left, a point on the right.
    EXPECT_GT (countChanged (image, juce::Colours::black, { 19, 15, 2, 10 }),
               countChanged (image, juce::Colours::black, { 23, 15, 2, 10 }) * 2);

    // White over black at 0.3.
    EXPECT_TRUE (coloursMatch (image.getPixelAt (20, 20), juce::Colour (77, 77, 77)));
    // Under the mouse, white at about half alpha over black gives 128.
    EXPECT_TRUE (coloursMatch (draw (juce::Colours::black, false, true).getPixelAt (20, 20), juce::Colour (128, 128, 128)));
}

TEST_F (TreeBoxDrawingTest, OpenBoxIsATrianglePointingDown)
{
    // Fitted into (7, 15, 30, 10): 20 wide and 10 high, centred at x = 22.
    const auto image = draw (juce::Colours::black, true, false);
    EXPECT_EQ (changedArea (image, juce::Colours::black), juce::Rectangle<int> (12, 15, 20, 10));
    // The top two rows hold more than twice the changed pixels of the bottom two, so the triangle
    // points down.
    EXPECT_GT (countChanged (image, juce::Colours::black, { 12, 15, 20, 2 }),
               countChanged (image, juce::Colours::black, { 12, 23, 20, 2 }) * 2);
}

TEST_F (TreeBoxDrawingTest, OnALightBackgroundTheBoxIsDark)
{
    const auto image = draw (juce::Colours::white, false, false);
    // Black at 0.3 over white gives 255 × 0.7 ≈ 178, so the box darkens a light background.
    EXPECT_TRUE (coloursMatch (image.getPixelAt (20, 20), juce::Colour (178, 178, 178)));
}

//==============================================================================
/** The caret a text editor created through its look-and-feel, wherever it sits inside it. */
LookAndFeel::MyCaretComponent* findCaret (juce::Component& component)
{
    // Depth-first search that returns the first caret found at any depth, or null when there is
    // none.
    for (auto* child : component.getChildren())
    {
        if (auto* caret = dynamic_cast<LookAndFeel::MyCaretComponent*> (child))
            return caret;

        if (auto* caret = findCaret (*child))
            return caret;
    }

    return nullptr;
}

TEST_F (LookAndFeelTest, CaretIsOnePixelWideAndShowsOnlyWithTheKeyboardFocus)
{
    juce::TextEditor owner;
    owner.setBounds (0, 0, 100, 20);

    // The returned caret is owned here, since it is never added to a component that would delete
    // it.
    const std::unique_ptr<juce::CaretComponent> caret (lookAndFeel.createCaretComponent (&owner));
    auto* ours = dynamic_cast<LookAndFeel::MyCaretComponent*> (caret.get());
    ASSERT_NE (ours, nullptr);
    EXPECT_EQ (ours->caretWidth, 1);

    // The width of 3 in the position is replaced by the caret's 1-pixel width; x, y and height are
    // kept.
    caret->setCaretPosition ({ 5, 6, 3, 14 });
    EXPECT_EQ (caret->getBounds(), juce::Rectangle<int> (5, 6, 1, 14));
    EXPECT_FALSE (caret->isVisible()); // its owner has no keyboard focus

    // A negative caret width gives a width of 0, never a negative one.
    ours->caretWidth = -3;
    caret->setCaretPosition ({ 7, 2, 3, 10 });
    EXPECT_EQ (caret->getBounds(), juce::Rectangle<int> (7, 2, 0, 10));
}

TEST_F (LookAndFeelTest, CaretWithoutOwnerAlwaysShows)
{
    // With no owner, no focus check can apply, so the caret is visible as soon as it is
    // positioned.
    const std::unique_ptr<juce::CaretComponent> caret (lookAndFeel.createCaretComponent (nullptr));
    caret->setCaretPosition ({ 1, 2, 3, 4 });
    EXPECT_TRUE (caret->isVisible());
    EXPECT_EQ (caret->getBounds(), juce::Rectangle<int> (1, 2, 1, 4));
}

TEST_F (LookAndFeelTest, TextEditorsUnderThisLookAndFeelGetTheNarrowCaret)
{
    juce::TextEditor editor;
    editor.setLookAndFeel (&lookAndFeel);
    editor.setBounds (0, 0, 200, 24);
    editor.setText ("Preset name");

    // The editor creates its caret through its look-and-feel, so the caret found inside it must be
    // this look-and-feel's type.
    auto* caret = findCaret (editor);
    ASSERT_NE (caret, nullptr);
    EXPECT_EQ (caret->getWidth(), 1);
    EXPECT_FALSE (caret->isVisible());
    // Detaches the editor from the fixture's look-and-feel before either is destroyed.
    editor.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelTest, CaretShowsWhileItsEditorHasTheKeyboardFocusAndNoModalComponentBlocksIt)
{
    // Skips the test when no display is available, because keyboard focus needs a window on the
    // desktop.
    SKIP_WITHOUT_DISPLAY();

    juce::Component window;
    juce::TextEditor editor;
    window.setLookAndFeel (&lookAndFeel);
    window.setBounds (100, 100, 300, 60);
    window.addAndMakeVisible (editor);
    editor.setBounds (10, 10, 280, 24);
    editor.setText ("Preset name");
    // Putting the window on the desktop gives the editor a peer, without which it cannot take
    // keyboard focus.
    window.addToDesktop (0);
    window.setVisible (true);

    auto* caret = findCaret (editor);
    ASSERT_NE (caret, nullptr);

    // The X server focuses the window once it is mapped.
    ASSERT_TRUE (savu::test::pumpMessagesUntil ([&editor]
    {
        editor.grabKeyboardFocus();
        return editor.hasKeyboardFocus (false);
    }));

    editor.setCaretPosition (3);
    EXPECT_TRUE (caret->isVisible());
    EXPECT_EQ (caret->getWidth(), 1);

    // A modal component elsewhere hides it at the next move.
    {
        juce::Component modal;
        // false keeps the modal component from taking the keyboard focus, so the editor keeps it
        // while being blocked.
        modal.enterModalState (false);
        editor.setCaretPosition (4);
        EXPECT_FALSE (caret->isVisible());
        // Leaves the modal state before the component is destroyed at the end of this scope.
        modal.exitModalState (0);
    }

    editor.setCaretPosition (5);
    // Once the modal component is gone, the next move shows the caret again.
    EXPECT_TRUE (caret->isVisible());

    // Without the focus it stays hidden.
    editor.giveAwayKeyboardFocus();
    editor.setCaretPosition (2);
    EXPECT_FALSE (caret->isVisible());

    // Removes the window from the desktop and detaches the look-and-feel before the components are
    // destroyed.
    window.removeFromDesktop();
    window.setLookAndFeel (nullptr);
}

} // namespace

// Every editor shade is built from these two; a rounding that went up, or a
// factor outside 0..1 that wrapped a channel around, would shift whole panels.
TEST (LookAndFeelColourShadesTest, ChannelsMoveTowardsWhiteOrBlackRoundedDownAndAlphaStays)
{
    // One colour and factor with the expected results of both helpers.
    struct Case
    {
        juce::Colour colour;
        float k;
        juce::Colour expectedLightened;
        juce::Colour expectedScaled;
    };

    // lightenedTowardsWhite gives 255 − (255 − c) × k, rounded down: 10 at k = 0.5 gives 132.5, so
    // 132. scaledTowardsBlack gives c × k, rounded down: 255 at k = 1 / 1.4 gives 182.1, so 182.
    // Alpha 77 passes through both unchanged.
    const Case cases[] = {
        { juce::Colour::fromRGBA (10, 100, 200, 77), 0.5f, juce::Colour::fromRGBA (132, 177, 227, 77), juce::Colour::fromRGBA (5, 50, 100, 77) },
        { juce::Colour (0, 128, 255), 1.0f / 1.4f,           juce::Colour (72, 164, 255),                      juce::Colour (0, 91, 182) },
        { juce::Colour (33, 66, 99), 1.0f,                   juce::Colour (33, 66, 99),                        juce::Colour (33, 66, 99) },
        { juce::Colour (33, 66, 99), 0.0f,                   juce::Colour (255, 255, 255),                     juce::Colour (0, 0, 0) },
        // Clamped: more than 1 acts as 1, less than 0 as 0.
        { juce::Colour (33, 66, 99), 3.0f,                   juce::Colour (33, 66, 99),                        juce::Colour (33, 66, 99) },
        { juce::Colour (33, 66, 99), -2.0f,                  juce::Colour (255, 255, 255),                     juce::Colour (0, 0, 0) },
    };

    // Both helpers are static, so they are called without an instance.
    for (const auto& c : cases)
    {
        EXPECT_EQ (LookAndFeel::lightenedTowardsWhite (c.colour, c.k), c.expectedLightened)
            << c.colour.toDisplayString (true) << " k=" << c.k;
        EXPECT_EQ (LookAndFeel::scaledTowardsBlack (c.colour, c.k), c.expectedScaled)
            << c.colour.toDisplayString (true) << " k=" << c.k;
    }
}
