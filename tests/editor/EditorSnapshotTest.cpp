#include "tests/editor/EditorFixture.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/SnapshotFiles.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using EditorSnapshotTest = savu::test::EditorFixture;
using savu::test::coloursMatch;
using savu::test::countPixels;
using savu::test::pixelOf;
using savu::test::pointOnCircle;

/** The whole editor as the host shows it, once the main view's timer has
    applied the switches, written into the build tree's snapshots. */
juce::Image snapshotOf (SavuAudioProcessorEditor& editor, const juce::String& name)
{
    auto& view = editor.getMainComponent();
    savu::test::pumpMessagesUntil ([&view] { return ! view.getPreDelayNoteSlider().isVisible(); });

    auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (savu::test::saveSnapshot (image, name + ".png"));
    return image;
}
} // namespace

TEST_F (EditorSnapshotTest, WholeEditorAtItsDefaultAndALargeSizeShowsTheProductColours)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);

    auto& productLookAndFeel = editor->getProductLookAndFeel();
    const auto background = productLookAndFeel.backgroundColour;
    const auto header = juce::Colour (0xff373737);
    const auto accent = productLookAndFeel.accentColour;
    EXPECT_EQ (background, juce::Colour (0xff3a3a3a));
    EXPECT_EQ (accent, juce::Colour (0xffc4e3ed));

    struct Size
    {
        int width, height;
        const char* name;
    };

    for (const auto size : { Size { 1050, 457, "editor-default" }, Size { 1840, 800, "editor-large" } })
    {
        editor->setSize (size.width, size.height);
        ASSERT_EQ (editor->getWidth(), size.width);
        const auto image = snapshotOf (*editor, size.name);
        auto& view = editor->getMainComponent();

        // Header and footer bands in their shade, the main view in the background.
        EXPECT_EQ (image.getPixelAt (4, 4), header) << size.name;
        EXPECT_EQ (image.getPixelAt (4, size.height - 4), header) << size.name;
        EXPECT_EQ (pixelOf (image, *editor, view, { 4, view.getHeight() / 2 }), background) << size.name;
        EXPECT_EQ (image.getPixelAt (size.width / 2, editor->getHeader().getBottom() + 2), background) << size.name;

        // The dry fader's value bar in the accent colour, near the foot of its track.
        auto& dry = view.getDrySlider().getSlider();
        const auto track = dry.getLookAndFeel().getSliderLayout (dry).sliderBounds;
        EXPECT_TRUE (coloursMatch (pixelOf (image, *editor, dry, { track.getCentreX(), track.getBottom() - 6 }), accent, 2))
            << size.name;

        // Beside the track the fader shows the background.
        EXPECT_EQ (pixelOf (image, *editor, dry, { track.getX() + 2, track.getBottom() - 6 }), background) << size.name;

        // The ring of the feedback knob, half filled: accent at its start
        // (lower left), track grey at its end (lower right).
        auto& feedback = view.getFeedbackSlider().getSlider();
        const auto knob = feedback.getLocalBounds().toFloat();
        const auto radius = (juce::jmin (knob.getWidth(), knob.getHeight()) - 4.0f) / 2.0f * 0.92f;
        const auto at = [&] (float degrees)
        {
            const auto local = pointOnCircle (knob.getCentre(), radius, juce::degreesToRadians (degrees));
            return pixelOf (image, *editor, feedback, local.roundToInt());
        };

        EXPECT_TRUE (coloursMatch (at (240.0f), accent, 8)) << size.name << " " << at (240.0f).toDisplayString (true);
        EXPECT_TRUE (coloursMatch (at (470.0f), juce::Colour (0xff585858), 12)) << size.name << " " << at (470.0f).toDisplayString (true);
    }
}

TEST_F (EditorSnapshotTest, TheAboutPanelCoversTheEditorWithItsTitleInTheAccentColour)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    editor->showAboutPanel();

    const auto image = snapshotOf (*editor, "editor-about");
    auto& about = editor->getAboutPanel();
    const auto& productLookAndFeel = editor->getProductLookAndFeel();

    // Over the header and the footer too.
    EXPECT_EQ (image.getPixelAt (4, 4), productLookAndFeel.backgroundColour);
    EXPECT_EQ (image.getPixelAt (4, image.getHeight() - 4), productLookAndFeel.backgroundColour);

    const auto countIn = [&image] (juce::Rectangle<int> area, juce::Colour colour) { return countPixels (image, area, colour); };

    // The title's and the address's letters are solid accent inside; the
    // version line is in the grey that contrasts with the background.
    EXPECT_GT (countIn (about.getTitleLabel().getBounds(), productLookAndFeel.accentColour), 500);
    EXPECT_GT (countIn (about.getWebLabel().getBounds(), productLookAndFeel.accentColour), 50);
    EXPECT_EQ (countIn (about.getVersionLabel().getBounds(), productLookAndFeel.accentColour), 0);
    EXPECT_GT (countIn (about.getVersionLabel().getBounds(), productLookAndFeel.backgroundColour.contrasting (0.75f)), 20);
}
