/*
 * Checks that the buttons of JUCE's own save dialog, and of the alerts it opens, draw their text
 * whole in a legible font under the shared product look-and-feel. The fixture builds a save-mode
 * file browser over a freshly created presets folder and wraps it in a dialog of default size.
 * Each visible text button is painted through a GlyphRecorder, and the glyph numbers it records
 * are compared with the font's glyphs for the button's text.
 */
#include "editor/SharedSavuLookAndFeel.h"
#include "tests/support/GlyphRecorder.h"
#include "tests/support/SnapshotFiles.h"
#include "tests/support/TemporaryDataFolders.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** The save dialog that JUCE shows by itself where the system offers none,
    built as JUCE builds it, under the product look-and-feel. */
class FileChooserDialogTest : public ::testing::Test
{
protected:
    // Gives the dialog its default size, and the first test's width check depends on that size.
    FileChooserDialogTest() { dialog.centreWithDefaultSize (nullptr); }

    static juce::File createdFolder (const juce::File& folder)
    {
        // The result is not checked, so the folder is returned whether or not it was made.
        folder.createDirectory();
        return folder;
    }

    std::vector<juce::TextButton*> visibleTextButtons()
    {
        std::vector<juce::TextButton*> found;
        // Held in a std::function so that the lambda can call itself. The walk is depth first, and
        // the whole subtree of a hidden component is skipped.
        std::function<void (juce::Component&)> collect = [&found, &collect] (juce::Component& parent)
        {
            for (auto* child : parent.getChildren())
            {
                if (! child->isVisible())
                    continue;

                if (auto* button = dynamic_cast<juce::TextButton*> (child))
                    found.push_back (button);

                collect (*child);
            }
        };

        collect (dialog);
        return found;
    }

    savu::test::TemporaryDataFolders dataFolders;
    juce::SharedResourcePointer<SharedSavuLookAndFeel> lookAndFeel;
    // Members are built in order, so the folder exists before the browser opens it and the browser
    // exists before the dialog wraps it.
    juce::File folder { createdFolder (dataFolders.userData().getChildFile ("Presets")) };
    juce::WildcardFileFilter filter { "*.ovpreset", {}, "presets" };
    juce::FileBrowserComponent browser { juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                             | juce::FileBrowserComponent::warnAboutOverwriting,
                                         folder, &filter, nullptr };
    juce::FileChooserDialogBox dialog { "save...", {}, browser, true,
                                        browser.findColour (juce::AlertWindow::backgroundColourId), nullptr };
};

/** The glyphs of the text in that font, without spaces (which are not drawn). */
std::vector<int> glyphsOf (const juce::String& text, const juce::Font& font)
{
    juce::Array<int> numbers;
    juce::Array<float> offsets;
    font.getGlyphPositions (text, numbers, offsets);
    std::vector<int> glyphs;

    // Pairs the i-th glyph with the i-th character, which assumes one glyph per character, and the
    // bound on both sizes keeps the index in range. For "New Folder" the space is dropped and nine
    // glyphs remain.
    for (int i = 0; i < numbers.size() && i < text.length(); ++i)
        if (! juce::CharacterFunctions::isWhitespace (text[i]))
            glyphs.push_back (numbers[i]);

    return glyphs;
}

/** Draws the button through a glyph recorder: its text must be drawn whole
    (every letter, no ellipsis, inside the button) in a legible font. */
void expectWholeAndLegible (juce::TextButton& button)
{
    const auto text = button.getButtonText();
    SCOPED_TRACE (text);
    ASSERT_GT (button.getWidth(), 0);

    juce::Image drawing (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    savu::test::GlyphRecorder recorder (drawing);
    {
        juce::Graphics g (recorder);
        button.paintEntireComponent (g, false);
    }

    const auto& drawn = recorder.getGlyphs();
    ASSERT_FALSE (drawn.empty());
    // The height check uses the first glyph's font for the whole text.
    const auto font = drawn.front().font;
    EXPECT_GE (font.getHeight(), 12.0f) << "legible";

    std::vector<int> numbers;

    for (const auto& glyph : drawn)
        numbers.push_back (glyph.glyphNumber);

    // A missing letter or an ellipsis changes the sequence, so either one fails here.
    EXPECT_EQ (numbers, glyphsOf (text, font)) << "every letter, no ellipsis";
    EXPECT_GE (drawn.front().position.x, 0.0f);
    // The text, measured from its first glyph, must end within the button's width, with half a
    // pixel of slack.
    EXPECT_LE (drawn.front().position.x + font.getStringWidthFloat (text), (float) button.getWidth() + 0.5f);
}
} // namespace

TEST_F (FileChooserDialogTest, EveryButtonTextIsWholeAndLegible)
{
    // The dialog draws with the default look-and-feel, so the test needs the product look-and-feel
    // to be the default.
    ASSERT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &lookAndFeel->getLookAndFeel());
    ASSERT_GT (dialog.getWidth(), 300);

    const auto image = dialog.createComponentSnapshot (dialog.getLocalBounds());
    EXPECT_TRUE (savu::test::saveSnapshot (image, "file-chooser-dialog.png"));

    juce::StringArray texts;

    for (auto* button : visibleTextButtons())
    {
        texts.add (button->getButtonText());
        expectWholeAndLegible (*button);
    }

    // Sorting makes the comparison independent of where the buttons sit.
    texts.sort (false);
    EXPECT_EQ (texts.joinIntoString ("|"), "Cancel|New Folder|Save");
}

TEST_F (FileChooserDialogTest, TheAlertsItOpensShowTheirButtonsWholeToo)
{
    // As the dialog asks for a new folder's name, and as it asks before
    // replacing a file.
    juce::AlertWindow newFolder ("New Folder", "Please enter the name for the folder", juce::MessageBoxIconType::NoIcon);
    newFolder.addTextEditor ("Folder Name", {}, {}, false);
    newFolder.addButton ("Create Folder", 1);
    newFolder.addButton ("Cancel", 0);

    juce::AlertWindow overwrite ("File already exists", "There's already a file called: Warm Tail.ovpreset",
                                 juce::MessageBoxIconType::WarningIcon);
    overwrite.addButton ("Overwrite", 1);
    overwrite.addButton ("Cancel", 0);

    for (auto* alert : { &newFolder, &overwrite })
    {
        const auto image = alert->createComponentSnapshot (alert->getLocalBounds());
        EXPECT_TRUE (savu::test::saveSnapshot (image, "alert-" + alert->getName().replaceCharacter (' ', '-') + ".png"));

        ASSERT_EQ (alert->getNumButtons(), 2);

        // Only the alert's direct children are checked.
        for (auto* child : alert->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                expectWholeAndLegible (*button);
    }
}

TEST_F (FileChooserDialogTest, ButtonsOutsideTheDialogStillFitTheirTextToTheirWidth)
{
    auto& productLookAndFeel = lookAndFeel->getLookAndFeel();
    juce::TextButton inDialog ("Cancel"), elsewhere ("Cancel");
    dialog.addAndMakeVisible (inDialog);

    for (auto* button : { &inDialog, &elsewhere })
        button->setSize (30, 26);

    // Both buttons are 30 by 26 and carry the same text. Inside the dialog the font is 0.7 of the
    // height, 18.2, whatever the width. Elsewhere the width of 30 lowers it.
    EXPECT_FLOAT_EQ (productLookAndFeel.getTextButtonFont (inDialog, 26).getHeight(), 0.7f * 26.0f);
    EXPECT_LT (productLookAndFeel.getTextButtonFont (elsewhere, 26).getHeight(), 0.7f * 26.0f)
        << "a narrow button keeps a font that fits its width";

    // Taken out again before the local button goes out of scope, which leaves the fixture's dialog
    // as it was.
    dialog.removeChildComponent (&inDialog);
}
