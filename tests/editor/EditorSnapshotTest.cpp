#include "tests/editor/EditorFixture.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/SnapshotFiles.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using EditorSnapshotTest = savu::test::EditorFixture;

/** The whole editor as the host shows it, once the main view's timer has
    applied the switches, written into the build tree's snapshots. */
juce::Image snapshotOf (SavuAudioProcessorEditor& editor, const juce::String& name)
{
    auto& view = editor.getMainComponent();
    savu::test::pumpMessagesUntil ([&view] { return ! view.getPreDelayNoteSlider().isVisible(); }, 1000);

    auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (savu::test::saveSnapshot (image, name + ".png"));
    return image;
}

/** A point of a component, in the editor's coordinates. */
juce::Point<int> pointIn (SavuAudioProcessorEditor& editor, juce::Component& component, juce::Point<int> local)
{
    return editor.getLocalPoint (&component, local);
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
        const auto inView = pointIn (*editor, view, { 4, view.getHeight() / 2 });
        EXPECT_EQ (image.getPixelAt (inView.x, inView.y), background) << size.name;
        EXPECT_EQ (image.getPixelAt (size.width / 2, editor->getHeader().getBottom() + 2), background) << size.name;

        // The dry fader's value bar in the accent colour, near the foot of its track.
        auto& dry = view.getDrySlider().getSlider();
        const auto track = dry.getLookAndFeel().getSliderLayout (dry).sliderBounds;
        const auto onBar = pointIn (*editor, dry, { track.getCentreX(), track.getBottom() - 6 });
        EXPECT_TRUE (savu::test::coloursMatch (image.getPixelAt (onBar.x, onBar.y), accent, 2)) << size.name;

        // Beside the track the fader shows the background.
        const auto besideBar = pointIn (*editor, dry, { track.getX() + 2, track.getBottom() - 6 });
        EXPECT_EQ (image.getPixelAt (besideBar.x, besideBar.y), background) << size.name;

        // The ring of the feedback knob, half filled: accent at its start
        // (lower left), track grey at its end (lower right).
        auto& feedback = view.getFeedbackSlider().getSlider();
        const auto knob = feedback.getLocalBounds().toFloat();
        const auto radius = (juce::jmin (knob.getWidth(), knob.getHeight()) - 4.0f) / 2.0f * 0.92f;
        const auto at = [&] (float degrees)
        {
            const auto angle = juce::degreesToRadians (degrees);
            const auto local = knob.getCentre() + juce::Point<float> (radius * std::sin (angle), -radius * std::cos (angle));
            const auto p = pointIn (*editor, feedback, local.roundToInt());
            return image.getPixelAt (p.x, p.y);
        };

        EXPECT_TRUE (savu::test::coloursMatch (at (240.0f), accent, 8)) << size.name << " " << at (240.0f).toDisplayString (true);
        EXPECT_TRUE (savu::test::coloursMatch (at (470.0f), juce::Colour (0xff585858), 12)) << size.name << " " << at (470.0f).toDisplayString (true);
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

    const auto countIn = [&image] (juce::Rectangle<int> area, juce::Colour colour)
    {
        auto count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += image.getPixelAt (x, y) == colour ? 1 : 0;

        return count;
    };

    // The title's and the address's letters are solid accent inside; the
    // version line is in the grey that contrasts with the background.
    EXPECT_GT (countIn (about.getTitleLabel().getBounds(), productLookAndFeel.accentColour), 500);
    EXPECT_GT (countIn (about.getWebLabel().getBounds(), productLookAndFeel.accentColour), 50);
    EXPECT_EQ (countIn (about.getVersionLabel().getBounds(), productLookAndFeel.accentColour), 0);
    EXPECT_GT (countIn (about.getVersionLabel().getBounds(), productLookAndFeel.backgroundColour.contrasting (0.75f)), 20);
}
