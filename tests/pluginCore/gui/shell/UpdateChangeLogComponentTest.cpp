/*
 * Tests the update panel: its layout at two sizes and at cramped ones, its translated texts and
 * child order, its read-only wrapping change-log editor, the colours derived from a panel
 * background colour, and what its two buttons do. Layout is measured in a unit that grows with the
 * panel, and expected button widths come from the look-and-feel's fit-to-text width at that unit
 * height. A click is delivered through the message loop, so each check waits for the handler to
 * run. The download button hands its address to ExternalOpener, which the test overrides so calls
 * are only logged.
 */
#include "pluginCore/gui/platform/ExternalOpener.h"
#include "pluginCore/gui/look/LookAndFeel.h"
#include "pluginCore/gui/shell/UpdateChangeLogComponent.h"

#include "tests/support/MessagePump.h"
#include "tests/support/JucePrinting.h"

#include <gtest/gtest.h>

using ov::pluginCore::DisplayTextComponent;
using ov::pluginCore::ExternalOpener;
using ov::pluginCore::UpdateChangeLogComponent;

namespace
{
class UpdateChangeLogComponentTest : public ::testing::Test
{
protected:
    /** Clicks as a user would; the click arrives through the message loop. */
    static void click (juce::Button& button)
    {
        // Wraps onClick to set a flag and still run the panel's own handler, then restores it.
        // triggerClick posts the click instead of running it, so checking without pumping would
        // see nothing. previous is called without a null check, so the button must already have a
        // handler.
        bool clicked = false;
        const auto previous = button.onClick;
        button.onClick = [&] { clicked = true; previous(); };
        button.triggerClick();
        ASSERT_TRUE (savu::test::pumpMessagesUntil ([&] { return clicked; }));
        button.onClick = previous;
    }

    // The width the panel's look-and-feel asks for to fit the button's text at the given height.
    // The layout test builds expected rectangles from it instead of fixed numbers.
    int buttonWidthFor (juce::TextButton& button, int height)
    {
        return panel.getLookAndFeel().getTextButtonWidthToFitText (button, height);
    }

    UpdateChangeLogComponent panel;
};
} // namespace

// At 1050 x 900 the panel area starts 15% in (157, 135) and spans 70% (735 x 630). The title and
// text sit 50 in from the area, the unit is 63 (the title's height), and the text lies 21 below
// the title and 21 above the buttons. At double the size every figure roughly doubles: margin 100,
// unit 127, gaps 42.
TEST_F (UpdateChangeLogComponentTest, LaysItselfOutOnFractionsOfItsSize)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> panelArea, title, text;
        int buttonTop, unit;
    };

    for (const auto& c : { Case { 1050, 900, { 157, 135, 735, 630 }, { 207, 185, 635, 63 }, { 207, 269, 635, 362 }, 652, 63 },
                           Case { 2100, 1800, { 315, 270, 1470, 1260 }, { 415, 370, 1270, 127 }, { 415, 539, 1270, 722 }, 1303, 127 } })
    {
        panel.setSize (c.width, c.height);
        const auto at = juce::String (c.width) + " x " + juce::String (c.height);

        EXPECT_EQ (panel.getPanelArea(), c.panelArea) << at;
        EXPECT_EQ (panel.getTitleLabel().getBounds(), c.title) << at;
        EXPECT_EQ (panel.getDisplayText().getBounds(), c.text) << at;
        // The change-log font is half a unit high, 31.5 at the first size and 63.5 at the second.
        EXPECT_FLOAT_EQ (panel.getDisplayText().getTextEditor().getFont().getHeight(), (float) c.unit * 0.5f) << at;

        // Both buttons a unit high on the bottom row, right-aligned, a unit apart.
        const auto close = panel.getCloseButton().getBounds();
        const auto download = panel.getDownloadButton().getBounds();
        // The close button's right edge is the title's right edge, 207 + 635 = 842 at the first
        // size.
        EXPECT_EQ (close, juce::Rectangle<int> (c.title.getRight() - buttonWidthFor (panel.getCloseButton(), c.unit),
                                                c.buttonTop, buttonWidthFor (panel.getCloseButton(), c.unit), c.unit)) << at;
        EXPECT_EQ (download, juce::Rectangle<int> (close.getX() - c.unit - buttonWidthFor (panel.getDownloadButton(), c.unit),
                                                   c.buttonTop, buttonWidthFor (panel.getDownloadButton(), c.unit), c.unit)) << at;
    }
}

// When space runs out, the close button keeps its place on the bottom row and is cut to the whole
// inner width, leaving the download button to its left with nothing.
TEST_F (UpdateChangeLogComponentTest, TightSpaceShrinksTheButtonsAndATinyPanelGivesEverythingToTheText)
{
    // 120 wide: an inner width of 72, less than the close button wants.
    panel.setSize (120, 900);
    EXPECT_EQ (panel.getCloseButton().getBounds(), juce::Rectangle<int> (24, 685, 72, 74));
    EXPECT_EQ (panel.getDownloadButton().getWidth(), 0);

    // 12 high: an inner height of 8, so the unit is 0.
    panel.setSize (1050, 12);
    EXPECT_EQ (panel.getTitleLabel().getHeight(), 0);
    EXPECT_EQ (panel.getCloseButton().getHeight(), 0);
    EXPECT_EQ (panel.getDownloadButton().getHeight(), 0);
    // The text then takes the whole panel area of 157, 1, 735 x 8, and the title and buttons have
    // no height.
    EXPECT_EQ (panel.getDisplayText().getBounds(), juce::Rectangle<int> (157, 1, 735, 8));
}

// With no language installed, each text equals its key, and each button's name equals its text.
TEST_F (UpdateChangeLogComponentTest, ShowsItsTextsThroughTheTranslation)
{
    EXPECT_EQ (panel.getTitleLabel().getText(), "An update is available:");
    EXPECT_EQ (panel.getDownloadButton().getButtonText(), "proceed to download page");
    EXPECT_EQ (panel.getDownloadButton().getName(), "proceed to download page");
    EXPECT_EQ (panel.getCloseButton().getButtonText(), "close");
    EXPECT_EQ (panel.getCloseButton().getName(), "close");

    // Drawn over the editor: see-through, and its children in a known order.
    EXPECT_FALSE (panel.isOpaque());
    // The children are added as close, download, title and text. JUCE paints later children over
    // earlier ones, so the text is on top.
    ASSERT_EQ (panel.getNumChildComponents(), 4);
    EXPECT_EQ (panel.getChildComponent (0), &panel.getCloseButton());
    EXPECT_EQ (panel.getChildComponent (1), &panel.getDownloadButton());
    EXPECT_EQ (panel.getChildComponent (2), &panel.getTitleLabel());
    EXPECT_EQ (panel.getChildComponent (3), &panel.getDisplayText());
}

// Forty sentences without a line break must wrap to fit. A read-only editor with a hidden caret is
// for reading only.
TEST_F (UpdateChangeLogComponentTest, TheChangeLogIsReadOnlyWrappedAndScrolls)
{
    panel.setSize (1050, 900);
    juce::String text;

    for (int line = 0; line < 40; ++line)
        text << "Line " << line << ": a change that is described in enough words to need more than one line of this panel's width. ";

    panel.setChangeLogText (text);
    auto& editor = panel.getDisplayText().getTextEditor();

    EXPECT_EQ (editor.getText(), text);
    EXPECT_TRUE (editor.isReadOnly());
    EXPECT_TRUE (editor.isMultiLine());
    EXPECT_FALSE (editor.isCaretVisible());

    // No line breaks in the text, so its height comes from wrapping alone,
    // and it is taller than the area: it scrolls.
    EXPECT_GT (editor.getTextHeight(), editor.getHeight());
    EXPECT_GT (editor.getTextWidth(), 0);
    // A text width no greater than the editor's shows that no line runs past the right edge.
    EXPECT_LE (editor.getTextWidth(), editor.getWidth());
}

// Until backgroundColourId is specified on the panel or its look-and-feel, the editor keeps the
// look-and-feel's own colours. Once it is specified, the display and its editor derive every
// colour from it.
TEST_F (UpdateChangeLogComponentTest, TheTextTakesItsColoursFromThePanelColourOnceOneIsGiven)
{
    auto& display = panel.getDisplayText();
    auto& editor = display.getTextEditor();

    // Nothing specified anywhere: the text area keeps the look-and-feel's own colours.
    const auto ownBackground = panel.getLookAndFeel().findColour (juce::TextEditor::backgroundColourId);
    ASSERT_FALSE (panel.getLookAndFeel().isColourSpecified (UpdateChangeLogComponent::backgroundColourId));
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId), ownBackground);

    const juce::Colour panelColour (0xff336699);
    panel.setColour (UpdateChangeLogComponent::backgroundColourId, panelColour);

    // darker(0.1f) divides each channel by 1.1, and the cast truncates: 0x33, which is 51, becomes
    // 46.36 and then 46.
    const auto darker = juce::Colour ((juce::uint8) (0x33 / 1.1), (juce::uint8) (0x66 / 1.1), (juce::uint8) (0x99 / 1.1), (juce::uint8) 0xff);
    EXPECT_EQ (display.findColour (DisplayTextComponent::backgroundColourId), darker);
    EXPECT_EQ (display.findColour (DisplayTextComponent::textColourId), panelColour.contrasting (0.8f));
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId), darker);
    EXPECT_EQ (editor.findColour (juce::TextEditor::highlightColourId), darker.contrasting (0.1f));
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), panelColour.contrasting (0.8f));
    // The outline is made fully transparent, so no frame is drawn around the text.
    EXPECT_EQ (editor.findColour (juce::TextEditor::outlineColourId), juce::Colours::transparentBlack);

    // A look-and-feel that specifies the colour counts as well.
    UpdateChangeLogComponent themed;
    juce::LookAndFeel_V4 lookAndFeel;
    lookAndFeel.setColour (UpdateChangeLogComponent::backgroundColourId, juce::Colour (0xff111111));
    themed.setLookAndFeel (&lookAndFeel);
    EXPECT_EQ (themed.getDisplayText().findColour (DisplayTextComponent::backgroundColourId), juce::Colour (0xff111111).darker (0.1f));
    // lookAndFeel is declared after themed and so is destroyed first, so themed must let go of it
    // here.
    themed.setLookAndFeel (nullptr);
}

TEST_F (UpdateChangeLogComponentTest, CloseOnlyClosesAndDownloadOpensThePageThroughTheOpenerThenCloses)
{
    juce::StringArray log;
    // Replaces the reveal and open actions for this scope, so no page is opened and the log shows
    // the order of calls.
    const ExternalOpener::ScopedOverride openers ([&] (const juce::File&) { log.add ("reveal"); },
                                                  [&] (const juce::URL& url) { log.add ("open " + url.toString (false)); });
    panel.onClose = [&] { log.add ("onClose"); };
    panel.onDownloadPageOpened = [&] { log.add ("onDownloadPageOpened"); };

    click (panel.getCloseButton());
    EXPECT_EQ (log, juce::StringArray ({ "onClose" }));
    log.clear();

    // No address: nothing to open, but the panel still closes.
    click (panel.getDownloadButton());
    EXPECT_EQ (log, juce::StringArray ({ "onDownloadPageOpened" }));
    log.clear();

    panel.setDownloadPageUrl ("https://example.invalid/product/test");
    click (panel.getDownloadButton());
    // With an address, the page is opened first, then onDownloadPageOpened runs.
    EXPECT_EQ (log, juce::StringArray ({ "open https://example.invalid/product/test", "onDownloadPageOpened" }));

    // Without callbacks the buttons do nothing else.
    log.clear();
    // Null callbacks are allowed. Close then does nothing, and download still opens the page.
    panel.onClose = nullptr;
    panel.onDownloadPageOpened = nullptr;
    click (panel.getCloseButton());
    click (panel.getDownloadButton());
    EXPECT_EQ (log, juce::StringArray ({ "open https://example.invalid/product/test" }));
}

TEST_F (UpdateChangeLogComponentTest, UnderTheFrameworkLookAndFeelTheButtonsFitTheirTextsTheSameAtEveryLayout)
{
    // Its button font follows the button's width, so a button measured at its
    // old width (none before the first layout) would come out unreadable.
    ov::pluginCore::LookAndFeel lookAndFeel;
    panel.setLookAndFeel (&lookAndFeel);
    panel.setSize (1050, 900);

    const auto close = panel.getCloseButton().getBounds();
    const auto download = panel.getDownloadButton().getBounds();

    for (auto* button : { &panel.getCloseButton(), &panel.getDownloadButton() })
    {
        // Measured at 63, the unit at 1050 x 900: the text must be at least 20 high and leave 40
        // pixels of the button free.
        const auto font = lookAndFeel.getTextButtonFont (*button, 63);
        EXPECT_GE (font.getHeight(), 20.0f) << button->getName();
        EXPECT_LE (font.getStringWidth (button->getButtonText()), button->getWidth() - 40) << button->getName();
    }

    EXPECT_EQ (close.getRight(), 842);
    // The download button ends one unit, 63, left of the close button, and must not start left of
    // the title at 207.
    EXPECT_EQ (download.getRight(), close.getX() - 63);
    EXPECT_GE (download.getX(), 207);

    // Laid out again at another size and back: the same buttons.
    panel.setSize (900, 700);
    // Going to another size and back must give the same rectangles, so button widths can't depend
    // on the previous layout.
    panel.setSize (1050, 900);
    EXPECT_EQ (panel.getCloseButton().getBounds(), close);
    EXPECT_EQ (panel.getDownloadButton().getBounds(), download);

    // lookAndFeel is a local that dies before the fixture's panel, so the panel must let go of it
    // first.
    panel.setLookAndFeel (nullptr);
}
