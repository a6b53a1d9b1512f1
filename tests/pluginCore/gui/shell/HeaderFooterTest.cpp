/*
 * Checks the plugin shell's header and footer: their layouts at the editor's 1050 px width, how
 * the header's buttons reach an undo manager and a logo callback, how colour changes reach icons
 * and children, and, on a real display, how the footer's tooltip display follows the pointer.
 * HeaderTest builds each header on a TestProcessor's presets manager over temporary folders, with
 * the shell's LookAndFeel. HeaderAndFooter stacks a 135-high header over a 72-high footer, with
 * one control that carries a tooltip in the gap between them. The pointer tests force the process
 * to count as in front, because the footer's tooltip poll depends on it.
 */
#include "pluginCore/gui/shell/PluginFooterComponent.h"
#include "pluginCore/gui/shell/PluginHeaderComponent.h"

#include "pluginCore/gui/look/LookAndFeel.h"
#include "pluginCore/gui/platform/ScopedForegroundOverride.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/SnapshotFiles.h"
#include "tests/pluginCore/support/TestProcessor.h"
#include "tests/support/SyntheticMouseWindow.h"
#include "tests/support/TemporaryDataFolders.h"
#include "tests/support/TestDisplay.h"

#include <gtest/gtest.h>

#include <memory>

using ov::pluginCore::PluginFooterComponent;
using ov::pluginCore::PluginHeaderComponent;
using ov::pluginCore::TooltipDisplayComponent;

namespace
{
// Only a DrawablePath has a single fill to read; any other drawable, or null, gives the default
// transparent black, so the comparison fails instead of crashing.
juce::Colour fillOf (juce::Drawable* image)
{
    auto* path = dynamic_cast<juce::DrawablePath*> (image);
    return path != nullptr ? path->getFill().colour : juce::Colour();
}

/** A stand-in for the product's logo: letters in outline. */
juce::Path letters (const juce::String& text, const juce::Font& font = juce::Font (40.0f))
{
    // The glyphs are laid out from (0, 0), and their outlines are merged into one path.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    return path;
}

class HeaderTest : public ::testing::Test
{
protected:
    // dataFolders is declared before folders and processor, so the temporary root exists when they
    // are built from its "presets" child.
    HeaderTest()
        : folders (TestProcessor::foldersBelow (dataFolders.getRoot().getChildFile ("presets"))),
          processor (folders)
    {
    }

    std::unique_ptr<PluginHeaderComponent> makeHeader (juce::UndoManager* undoManager)
    {
        // undoManager may be null; the tests below check that the undo and redo buttons then do
        // nothing.
        auto header = std::make_unique<PluginHeaderComponent> (processor.getPresetsManager(), undoManager);
        header->setLookAndFeel (&lookAndFeel);
        return header;
    }

    using TestProcessor = savu::test::TestProcessor;

    savu::test::TemporaryDataFolders dataFolders;
    ov::pluginCore::PresetFolders folders;
    TestProcessor processor;
    ov::pluginCore::LookAndFeel lookAndFeel;
};

/** A value changed from 1 to 2 in a transaction of its own: undo takes it back to 1. */
struct UndoableEdit
{
    UndoableEdit()
    {
        // The transaction break keeps 1 to 2 as a change of its own, so one undo returns to 1 and
        // one redo to 2.
        tree.setProperty ("value", 1, &undoManager);
        undoManager.beginNewTransaction();
        tree.setProperty ("value", 2, &undoManager);
    }

    int getValue() const { return tree["value"]; }

    juce::UndoManager undoManager;
    juce::ValueTree tree { "T" };
};

/** Clicks a button as the mouse would and lets the click arrive. */
void press (juce::Button& button)
{
    // triggerClick delivers the click through the message queue, so the press is pumped for 20 ms
    // before any effect is checked.
    button.triggerClick();
    savu::test::pumpMessagesFor (20);
}
} // namespace

TEST_F (HeaderTest, LayoutAtItsEditorSize)
{
    auto header = makeHeader (nullptr);
    // Expected layout: the logo starts 31 px from the left, and the icon ends at 822 + 197 = 1019,
    // 31 px from the right. The presets bar is centred, (1050 - 342) / 2 = 354, and inside it the
    // presets button is centred, (342 - 188) / 2 = 77. Undo and redo get no bounds at this size.
    header->setSize (1050, 135);

    EXPECT_EQ (header->getLogoButton().getBounds(), juce::Rectangle<int> (31, 13, 98, 109));
    EXPECT_EQ (header->getIconButton().getBounds(), juce::Rectangle<int> (822, 13, 197, 109));
    EXPECT_EQ (header->getPresetsBar().getBounds(), juce::Rectangle<int> (354, 29, 342, 77));
    EXPECT_TRUE (header->getUndoButton().getBounds().isEmpty());
    EXPECT_TRUE (header->getRedoButton().getBounds().isEmpty());
    EXPECT_TRUE (header->isOpaque());

    // The bar inside lays itself out at the size the header gave it.
    EXPECT_EQ (header->getPresetsBar().getPresetsButton().getBounds(), juce::Rectangle<int> (77, 0, 188, 77));

    header->setLookAndFeel (nullptr);
}

TEST_F (HeaderTest, ALookAndFeelThatLaysTheHeaderOutIsTheOnlyLayout)
{
    // The header finds these methods on its look-and-feel and calls them instead of its own
    // layout. Only the undo button gets bounds, so the empty logo and bar show that the default
    // layout did not run.
    struct LayingOut : public ov::pluginCore::LookAndFeel, public PluginHeaderComponent::LookAndFeelMethods
    {
        void layoutPluginHeader (PluginHeaderComponent& header, ov::pluginCore::PresetsBar& bar, juce::Button& undo,
                                 juce::Button& redo, juce::Button& icon, juce::Button& logo) override
        {
            ++calls;
            EXPECT_EQ (&bar, &header.getPresetsBar());
            EXPECT_EQ (&undo, &header.getUndoButton());
            EXPECT_EQ (&redo, &header.getRedoButton());
            EXPECT_EQ (&icon, &header.getIconButton());
            EXPECT_EQ (&logo, &header.getLogoButton());
            undo.setBounds (1, 1, 20, 20);
        }

        int calls = 0;
    } layingOut;

    auto header = makeHeader (nullptr);
    header->setLookAndFeel (&layingOut);
    header->setSize (1050, 135);

    // At least once, since both the look-and-feel change and the resize may lay the header out.
    EXPECT_GE (layingOut.calls, 1);
    EXPECT_EQ (header->getUndoButton().getBounds(), juce::Rectangle<int> (1, 1, 20, 20));
    EXPECT_TRUE (header->getLogoButton().getBounds().isEmpty());
    EXPECT_TRUE (header->getPresetsBar().getBounds().isEmpty());
    header->setLookAndFeel (nullptr);
}

TEST_F (HeaderTest, ButtonsFireOnMouseDownAndActOnTheUndoManager)
{
    UndoableEdit edit;

    auto header = makeHeader (&edit.undoManager);
    int logoClicks = 0;
    header->onLogoClicked = [&] { ++logoClicks; };

    for (auto* button : { &header->getUndoButton(), &header->getRedoButton(), &header->getIconButton(), &header->getLogoButton() })
    {
        EXPECT_TRUE (button->getTriggeredOnMouseDown());
        EXPECT_TRUE (button->isVisible());
        EXPECT_EQ (button->getParentComponent(), header.get());
    }

    // Undo takes the edit to 1, and redo takes it back to 2.
    press (header->getUndoButton());
    EXPECT_EQ (edit.getValue(), 1);
    press (header->getRedoButton());
    EXPECT_EQ (edit.getValue(), 2);

    press (header->getIconButton());
    // The icon and the logo both call onLogoClicked, so the two presses count 2.
    press (header->getLogoButton());
    EXPECT_EQ (logoClicks, 2);

    header->setLookAndFeel (nullptr);
}

TEST_F (HeaderTest, WithoutUndoManagerOrCallbackTheButtonsDoNothing)
{
    UndoableEdit edit;

    // Built without the undo manager, and with no logo callback: pressing
    // anything reaches nothing (an empty std::function would throw).
    auto header = makeHeader (nullptr);

    for (auto* button : { &header->getUndoButton(), &header->getRedoButton(), &header->getIconButton(), &header->getLogoButton() })
        EXPECT_NO_THROW (press (*button));

    // The edit's undo manager was never reached: the value is still 2 and undo is still possible.
    EXPECT_EQ (edit.getValue(), 2);
    EXPECT_TRUE (edit.undoManager.canUndo());
    header->setLookAndFeel (nullptr);
}

TEST_F (HeaderTest, AColourChangeRecolorsAllButTheLogo)
{
    auto header = makeHeader (nullptr);
    header->setLogoPath (letters ("LOGO"));

    // The header's starting background; icons take its contrast at 0.8 when normal, 0.65 under the
    // pointer and 0.75 while pressed.
    const auto first = juce::Colour (0xff111111);
    EXPECT_EQ (fillOf (header->getLogoButton().getNormalImage()), first.contrasting (0.8f));
    EXPECT_EQ (fillOf (header->getIconButton().getNormalImage()), first.contrasting (0.8f));
    EXPECT_EQ (fillOf (header->getIconButton().getOverImage()), first.contrasting (0.65f));
    EXPECT_EQ (fillOf (header->getIconButton().getDownImage()), first.contrasting (0.75f));

    const auto second = juce::Colour (0xffe0e0e0);
    header->setColour (PluginHeaderComponent::backgroundColourId, second);

    for (auto* button : { &header->getUndoButton(), &header->getRedoButton(), &header->getIconButton() })
    {
        EXPECT_EQ (fillOf (button->getNormalImage()), second.contrasting (0.8f));
        EXPECT_EQ (fillOf (button->getOverImage()), second.contrasting (0.65f));
        EXPECT_EQ (fillOf (button->getDownImage()), second.contrasting (0.75f));
    }

    // A colour change does not redraw the logo; setting its path again picks up the current
    // background.
    EXPECT_EQ (fillOf (header->getLogoButton().getNormalImage()), first.contrasting (0.8f)) << "kept until set again";
    header->setLogoPath (letters ("LOGO"));
    EXPECT_EQ (fillOf (header->getLogoButton().getNormalImage()), second.contrasting (0.8f));

    header->setLookAndFeel (nullptr);
}

TEST (Footer, LayoutAtItsEditorSize)
{
    PluginFooterComponent footer;
    footer.setSize (1050, 72);

    // The 72 x 72 square at the right leaves the display 1050 - 72 = 978 wide, and the label is
    // inset 10 px on each side: 958 x 52.
    EXPECT_EQ (footer.getTooltipDisplay().getBounds(), juce::Rectangle<int> (0, 0, 978, 72));
    EXPECT_EQ (footer.getLabel().getBounds(), juce::Rectangle<int> (10, 10, 958, 52));
    EXPECT_EQ (footer.getLabel().getJustificationType(), juce::Justification (juce::Justification::centredRight));
    EXPECT_TRUE (footer.getLabel().getText().isEmpty());

    // Taller than wide: the square at the right takes all the width.
    footer.setSize (40, 72);
    // At 40 px the square still wants 72, so the display is 0 wide and the label's width stops at
    // 0 instead of going negative.
    EXPECT_EQ (footer.getTooltipDisplay().getBounds(), juce::Rectangle<int> (0, 0, 0, 72));
    EXPECT_EQ (footer.getLabel().getBounds(), juce::Rectangle<int> (10, 10, 0, 52));
}

TEST (Footer, HandsItsColoursToTheDisplayAndTheLabel)
{
    PluginFooterComponent footer;

    // The footer hands its background to the tooltip display and its text colour to the label.
    footer.setColour (PluginFooterComponent::backgroundColourId, juce::Colour (0xff202830));
    footer.setColour (PluginFooterComponent::textColourId, juce::Colour (0xffc0c8d0));

    EXPECT_EQ (footer.getTooltipDisplay().findColour (TooltipDisplayComponent::backgroundColourId), juce::Colour (0xff202830));
    EXPECT_EQ (footer.getLabel().findColour (juce::Label::textColourId), juce::Colour (0xffc0c8d0));
    EXPECT_TRUE (footer.isOpaque());

    // With alpha 0x40 neither the footer nor the display is opaque, so whatever lies behind must
    // be painted too.
    footer.setColour (PluginFooterComponent::backgroundColourId, juce::Colour (0x40202830));
    EXPECT_FALSE (footer.isOpaque());
    EXPECT_FALSE (footer.getTooltipDisplay().isOpaque());
}

namespace
{
/** Header over footer, as the editor stacks them at its default size. */
struct HeaderAndFooter : public juce::Component
{
    HeaderAndFooter (ov::pluginCore::PresetsManager& presets)
        : header (presets, nullptr)
    {
        addAndMakeVisible (header);
        addAndMakeVisible (footer);
        addAndMakeVisible (control);
        // The double asterisks mark strong text; the displayed text drops them.
        control.setTooltip ("Adjusts the pitch shift amount - **drag** verticaly or **click** for a menu");
    }

    // Where the main view would be.
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff555555)); }

    // The control, at y 150 to 190, sits in the gap between the header's bottom at 135 and the
    // footer's top at height - 72.
    void resized() override
    {
        header.setBounds (0, 0, getWidth(), 135);
        footer.setBounds (0, getHeight() - 72, getWidth(), 72);
        control.setBounds (20, 150, 160, 40);
    }

    PluginHeaderComponent header;
    PluginFooterComponent footer;
    juce::TextButton control { "control" };
};
} // namespace

TEST_F (HeaderTest, SnapshotShowsIconsInTheirColoursOnTheBackgrounds)
{
    HeaderAndFooter editor (processor.getPresetsManager());
    editor.setLookAndFeel (&lookAndFeel);
    editor.footer.setColour (PluginFooterComponent::backgroundColourId, juce::Colour (0xff1c1c1c));
    editor.header.setLogoPath (letters ("SAVU", lookAndFeel.boldFont.withHeight (40.0f)));
    // As the editor does: the look-and-feel's fonts for the tooltips.
    editor.footer.getTooltipDisplay().setFonts (lookAndFeel.normalFont, lookAndFeel.strongFont);
    // 135 + 60 + 72 = 267: the footer runs from y 195 to 267.
    editor.setSize (1050, 135 + 60 + 72);
    // The second argument shows the control's tooltip at once, with no pointer involved.
    editor.footer.getTooltipDisplay().showTooltipOf (&editor.control, true);

    // ARGB, so getPixelAt returns the full colours for exact comparison.
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f).convertedToFormat (juce::Image::ARGB);

    EXPECT_TRUE (savu::test::saveSnapshot (image, "header-footer.png"));

    const auto headerBackground = juce::Colour (0xff111111);
    const auto footerBackground = juce::Colour (0xff1c1c1c);

    // Backgrounds: the header's margin, the presets bar, the footer's empty
    // square at the right end and the tooltip display's left margin, which
    // took the footer's colour.
    EXPECT_EQ (image.getPixelAt (5, 5), headerBackground);
    // (360, 31) lies inside the presets bar, which starts at x 354 and y 29, left of its button at
    // 354 + 77.
    EXPECT_EQ (image.getPixelAt (360, 31), headerBackground);
    // x 1040 lies in the footer's square, which starts at 978; (3, 231) is 36 px above the bottom,
    // at the display's left edge.
    EXPECT_EQ (image.getPixelAt (1040, 267 - 5), footerBackground);
    EXPECT_EQ (image.getPixelAt (3, 267 - 36), footerBackground);

    // The maker's logo and the chevrons are drawn in their colours.
    const auto iconColour = headerBackground.contrasting (0.8f);
    // The chevrons take the header background's contrast at 0.3.
    const auto chevronColour = juce::Colour (0xff111111).contrasting (0.3f);
    // The icon's area must hold many icon-coloured pixels, and the strip left of the logo at x 31
    // must hold none.
    EXPECT_GT (savu::test::countPixels (image, { 822, 13, 197, 109 }, iconColour), 500);
    EXPECT_EQ (savu::test::countPixels (image, { 0, 0, 30, 135 }, iconColour), 0);
    // The presets button covers bar x 77 to 265, so the left chevron lies in the bar's first 77 px
    // and the right one from 354 + 265 = 619.
    EXPECT_GT (savu::test::countPixels (image, { 354, 29 + 12, 77, 53 }, chevronColour), 50);
    EXPECT_GT (savu::test::countPixels (image, { 354 + 265, 29, 77, 77 }, chevronColour), 50);

    editor.setLookAndFeel (nullptr);
}

TEST_F (HeaderTest, InAWindowThePointerOverAControlShowsItsTooltipInTheFooter)
{
    SKIP_WITHOUT_DISPLAY();

    // Which process the display counts as in front depends on the windows
    // that earlier test processes left it with; the tooltip poll's own tests
    // check that rule. This one is about the pointer and the footer.
    ov::pluginCore::ScopedForegroundOverride inFront (true);

    HeaderAndFooter window (processor.getPresetsManager());
    window.setLookAndFeel (&lookAndFeel);
    window.setSize (1050, 135 + 60 + 72);
    // The window is given the point (60, 60); it needs a peer before pointer moves can reach it.
    auto mouse = std::make_unique<savu::test::SyntheticMouseWindow> (window, juce::Point<int> (60, 60));
    ASSERT_NE (mouse->getPeer(), nullptr);

    const auto& display = window.footer.getTooltipDisplay();

    // The display's own pointer may lie where the window appears, and its
    // enter event can come after ours: the pointer is put back at each look.
    auto pointAt = [&] (juce::Component& target, const juce::String& expected)
    {
        // The centre of the target, in the window's coordinates, where the pointer is sent.
        const auto position = window.getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();

        // pumpMessagesUntil is true once the condition holds and false once it gives up.
        return savu::test::pumpMessagesUntil ([&]
        {
            mouse->moveTo (position);
            return display.getCurrentTooltip() == expected;
        });
    };

    EXPECT_TRUE (pointAt (window.control, window.control.getTooltip())) << display.getCurrentTooltip();
    EXPECT_EQ (display.getDisplayedText().getText(), "Adjusts the pitch shift amount - drag verticaly or click for a menu");

    // The footer's label has no tooltip: the display clears.
    EXPECT_TRUE (pointAt (window.footer.getLabel(), {})) << display.getCurrentTooltip();
    EXPECT_TRUE (display.getDisplayedText().getText().isEmpty());

    mouse.reset();
    window.setLookAndFeel (nullptr);
}

TEST_F (HeaderTest, WithTwoEditorsOpenOnlyTheFooterOfTheOneUnderThePointerShowsTheTooltip)
{
    SKIP_WITHOUT_DISPLAY();

    ov::pluginCore::ScopedForegroundOverride inFront (true);

    // Two instances' editors in one host: the same tooltip text in both, so
    // only where it shows tells them apart.
    HeaderAndFooter first (processor.getPresetsManager()), second (processor.getPresetsManager());
    std::unique_ptr<savu::test::SyntheticMouseWindow> mice[2];
    HeaderAndFooter* windows[] = { &first, &second };

    for (int i = 0; i < 2; ++i)
    {
        windows[i]->setLookAndFeel (&lookAndFeel);
        windows[i]->setSize (1050, 135 + 60 + 72);
        // The second window is placed at y 660, below the first window's 267 px height, so the two
        // never overlap.
        mice[i] = std::make_unique<savu::test::SyntheticMouseWindow> (*windows[i], juce::Point<int> (60, 60 + 600 * i));
        ASSERT_NE (mice[i]->getPeer(), nullptr);
    }

    const auto tooltipOf = [] (HeaderAndFooter& window) { return window.footer.getTooltipDisplay().getCurrentTooltip(); };

    // Each editor in turn is under the pointer, and the other editor's display must stay empty.
    for (int pointed = 0; pointed < 2; ++pointed)
    {
        auto& under = *windows[pointed];
        auto& other = *windows[1 - pointed];
        SCOPED_TRACE (pointed == 0 ? "the first editor's control" : "the second editor's control");
        const auto position = under.getLocalPoint (&under.control, under.control.getLocalBounds().getCentre()).toFloat();

        // As in the test above, the pointer is put back at each look.
        EXPECT_TRUE (savu::test::pumpMessagesUntil ([&]
        {
            mice[pointed]->moveTo (position);
            return tooltipOf (under) == under.control.getTooltip() && tooltipOf (other).isEmpty();
        })) << "under the pointer: \"" << tooltipOf (under) << "\", in the other: \"" << tooltipOf (other) << "\"";

        // Several more polls of both displays change nothing.
        savu::test::pumpMessagesFor (200);
        // After 200 ms more of polling, the tooltip stays where it is and the other footer still
        // shows no text.
        EXPECT_EQ (tooltipOf (under), under.control.getTooltip());
        EXPECT_TRUE (tooltipOf (other).isEmpty()) << tooltipOf (other);
        EXPECT_TRUE (other.footer.getTooltipDisplay().getDisplayedText().getText().isEmpty());
    }

    for (auto& mouse : mice)
        mouse.reset();

    for (auto* window : windows)
        window->setLookAndFeel (nullptr);
}
