/*
 * Checks the processor's about panel: its texts, its layout at 920 by 400 and when squeezed, its
 * colours under JUCE's and the product look-and-feel, and that every click hides it while only the
 * web address reaches the external opener. The fixture owns the processor and the panel inside a
 * plain window, and records each URL given to the opener. The window gets the product
 * look-and-feel and a synthetic mouse only when a test calls openWindow.
 */
#include "editor/AboutComponent.h"
#include "editor/SavuLookAndFeel.h"
#include "pluginCore/gui/platform/ExternalOpener.h"
#include "processor/SavuAudioProcessor.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/TemporaryDataFolders.h"

#include <gtest/gtest.h>

namespace
{
class AboutComponentTest : public ::testing::Test
{
protected:
    AboutComponentTest()
    {
        // The panel fills the window, so the bounds expected below are measured in a 920 by 400
        // area.
        window.setSize (920, 400);
        window.addAndMakeVisible (panel);
        panel.setBounds (window.getLocalBounds());
    }

    ~AboutComponentTest() override
    {
        // Releases the synthetic mouse while the window it drives still exists.
        mouse.reset();
        window.setLookAndFeel (nullptr);
    }

    /** Puts the window on the desktop, so that clicks go through JUCE's own
        hit testing and event dispatch. */
    savu::test::SyntheticMouseWindow& openWindow()
    {
        window.setLookAndFeel (&productLookAndFeel);
        mouse = std::make_unique<savu::test::SyntheticMouseWindow> (window);
        return *mouse;
    }

    // Constructed before processor, whose constructor creates the preset folders.
    savu::test::TemporaryDataFolders dataFolders;
    SavuAudioProcessor processor;
    SavuLookAndFeel productLookAndFeel;
    juce::Component window;
    // Initialised from processor, which is declared, and so constructed, earlier.
    AboutComponent panel { processor };
    std::unique_ptr<savu::test::SyntheticMouseWindow> mouse;

    juce::Array<juce::URL> opened;
    // Every URL handed to the opener is added to opened, which the click tests read.
    ov::pluginCore::ExternalOpener::ScopedOverride opener { {}, [this] (const juce::URL& url) { opened.add (url); } };
};
} // namespace

TEST_F (AboutComponentTest, ShowsTheTitleTheVersionLineAndTheMakersHost)
{
    EXPECT_EQ (panel.getTitleLabel().getText(), "SAVU");
    EXPECT_EQ (panel.getVersionLabel().getText(), processor.getVersionInfoText());
    // In the test build the format part of the version line reads Undefined.
    EXPECT_EQ (panel.getVersionLabel().getText(), "v1.0.6 - Undefined");

    // The host part of the address only: no scheme, no path.
    const auto web = panel.getWebLabel().getText();
    // Prefixing the scheme gives back the whole maker address.
    EXPECT_EQ ("https://" + web, SavuAudioProcessor::getMakerWebAddress());
    EXPECT_FALSE (web.containsChar ('/'));
}

TEST_F (AboutComponentTest, TheLegalLinesNameTheProcessorsMakerAndCopyrightYear)
{
    // Children in creation order: title, version, blank, the two legal lines, web.
    auto* trademark = dynamic_cast<juce::Label*> (panel.getChildComponent (3));
    auto* copyright = dynamic_cast<juce::Label*> (panel.getChildComponent (4));
    ASSERT_NE (trademark, nullptr);
    ASSERT_NE (copyright, nullptr);

    // An empty maker name would leave the texts without a name, so it is ruled out first.
    const auto maker = processor.getCompanyName();
    ASSERT_FALSE (maker.isEmpty());
    EXPECT_EQ (trademark->getText(), "Savu and its logo are trademarks of " + maker + ".");
    EXPECT_EQ (copyright->getText(), juce::String::charToString (0x00a9) + " " + juce::String (processor.getCopyrightYear())
                                         + " " + maker + ". All rights reserved.");
}

TEST_F (AboutComponentTest, LaysOutTheTextsInTheMiddleOfThePanel)
{
    // Width 896 is the 920 panel less 12 on each side, and the version row starts at 185 = 74 +
    // 111, directly under the title.
    EXPECT_EQ (panel.getTitleLabel().getBounds(), juce::Rectangle<int> (12, 74, 896, 111));
    EXPECT_EQ (panel.getVersionLabel().getBounds(), juce::Rectangle<int> (12, 185, 896, 29));

    // The web label shrinks to its text, centred in its row, so that only
    // the text itself opens the address.
    const auto web = panel.getWebLabel().getBounds();
    EXPECT_EQ (web.getY(), 232);
    EXPECT_EQ (web.getHeight(), 29);
    EXPECT_GT (web.getWidth(), 20);
    EXPECT_LT (web.getWidth(), 300);
    // 460 = 12 + 896 / 2 is the middle of the text column, allowed one pixel for rounding.
    EXPECT_NEAR (web.getCentreX(), 12 + 896 / 2, 1);

    const auto font = panel.getLookAndFeel().getLabelFont (panel.getWebLabel());
    // Even shrunk, the label stays wide enough for the whole address in its own font.
    EXPECT_GE ((float) web.getWidth(), font.getStringWidthFloat (panel.getWebLabel().getText()));
}

TEST_F (AboutComponentTest, AVerySmallPanelLeavesTheTextsNoHeight)
{
    // A panel 9 pixels tall leaves no room for any text row.
    panel.setSize (300, 9);

    EXPECT_EQ (panel.getTitleLabel().getHeight(), 0);
    EXPECT_EQ (panel.getVersionLabel().getHeight(), 0);
    EXPECT_EQ (panel.getWebLabel().getHeight(), 0);

    // At zero size the title's bounds collapse to the empty rectangle, position included.
    panel.setSize (0, 0);
    EXPECT_EQ (panel.getTitleLabel().getBounds(), juce::Rectangle<int>());
}

TEST_F (AboutComponentTest, TakesItsColoursFromTheProductLookAndFeelOnly)
{
    // JUCE's look-and-feel: the panel keeps its own dark grey and the labels
    // their default colours.
    EXPECT_EQ (panel.getBackgroundColour(), juce::Colour (0xff111111));
    EXPECT_FALSE (panel.getTitleLabel().isColourSpecified (juce::Label::textColourId));

    // Setting it on the parent window is enough, since the panel and its labels find it through
    // the window.
    window.setLookAndFeel (&productLookAndFeel);

    EXPECT_EQ (panel.getBackgroundColour(), productLookAndFeel.backgroundColour);
    EXPECT_EQ (panel.getTitleLabel().findColour (juce::Label::textColourId), productLookAndFeel.accentColour);
    EXPECT_EQ (panel.getWebLabel().findColour (juce::Label::textColourId), productLookAndFeel.accentColour);
    // The version line takes a colour contrasting with the background, not the accent.
    EXPECT_EQ (panel.getVersionLabel().findColour (juce::Label::textColourId),
               productLookAndFeel.backgroundColour.contrasting (0.75f));

    const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
    // A pixel near the corner, away from all text, shows the painted background.
    EXPECT_EQ (image.getPixelAt (5, 5), productLookAndFeel.backgroundColour);
}

TEST_F (AboutComponentTest, AnyClickHidesThePanelWithoutOpeningAnything)
{
    // These tests need a real desktop window and skip when there is no display.
    SKIP_WITHOUT_DISPLAY();

    auto& mouseWindow = openWindow();

    struct Case { const char* where; juce::Point<int> point; juce::ModifierKeys buttons; };
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);

    // The cases cover the bare corner, both upper texts, a spot 20 pixels left of the web label
    // and a right click, none of which may open a URL.
    for (const auto& c : { Case { "corner", { 3, 3 }, left },
                           Case { "title", panel.getTitleLabel().getBounds().getCentre(), left },
                           Case { "version line", panel.getVersionLabel().getBounds().getCentre(), left },
                           Case { "beside the web address", panel.getWebLabel().getBounds().getTopLeft() + juce::Point<int> (-20, 5), left },
                           Case { "title, right button", panel.getTitleLabel().getBounds().getCentre(), right } })
    {
        // Each case shows the panel again, since the previous click hid it.
        panel.setVisible (true);
        mouseWindow.click (c.point.toFloat(), c.buttons);
        EXPECT_FALSE (panel.isVisible()) << c.where;
    }

    // No case reached the opener.
    EXPECT_TRUE (opened.isEmpty());
}

TEST_F (AboutComponentTest, TheWebAddressOpensOnceThroughTheOpenerAndHidesThePanel)
{
    SKIP_WITHOUT_DISPLAY();

    auto& mouseWindow = openWindow();

    // Either mouse button opens the address.
    for (const auto buttons : { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier) })
    {
        // Cleared each round, so the count checks one click.
        opened.clear();
        panel.setVisible (true);
        mouseWindow.click (panel.getWebLabel().getBounds().getCentre().toFloat(), buttons);

        // ASSERT stops the test before opened[0] is read on an empty array.
        ASSERT_EQ (opened.size(), 1);
        EXPECT_EQ (opened[0].toString (false), SavuAudioProcessor::getMakerWebAddress());
        EXPECT_FALSE (panel.isVisible());
    }

    EXPECT_EQ (panel.getWebLabel().getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}
