/*
 * Tests that SavuLookAndFeel gives a set colour to each listed colour ID, sizes its popup menu
 * font and items, text buttons and caret by fixed rules, and that SharedSavuLookAndFeel keeps one
 * instance as the framework default while any SharedResourcePointer holds it. The menu-size
 * expectations are traced from the 11-pixel smallest font. The shared tests depend on no other
 * holder being alive when they start, because the default is process-wide state.
 */
#include "tests/editor/EditorTestSupport.h"

#include "editor/SavuLookAndFeel.h"
#include "editor/SharedSavuLookAndFeel.h"

#include "pluginCore/gui/shell/DisplayTextComponent.h"
#include "pluginCore/gui/shell/PluginFooterComponent.h"
#include "pluginCore/gui/shell/PluginHeaderComponent.h"
#include "pluginCore/gui/shell/PresetsBar.h"
#include "pluginCore/gui/shell/TooltipDisplayComponent.h"
#include "pluginCore/gui/shell/UpdateChangeLogComponent.h"

#include <gtest/gtest.h>

namespace
{
using namespace ov::pluginCore;

// Each test gets a freshly built look-and-feel, so a write to lastEditorWidth in one test cannot
// leak into another.
class SavuLookAndFeelTest : public ::testing::Test
{
protected:
    SavuLookAndFeel lookAndFeel;
};

TEST_F (SavuLookAndFeelTest, BaseColoursAreTheDarkGreyAndThePaleBlue)
{
    EXPECT_EQ (lookAndFeel.backgroundColour, juce::Colour (0xff3a3a3a));
    EXPECT_EQ (lookAndFeel.accentColour, juce::Colour (0xffc4e3ed));
}

TEST_F (SavuLookAndFeelTest, EveryColourIdGetsItsDerivedValue)
{
    // One row per colour ID: the ARGB expected from the look-and-feel and a label that
    // SCOPED_TRACE shows on failure.
    struct Case
    {
        int colourId;
        juce::uint32 argb;
        const char* name;
    };

    const Case cases[] = {
        { juce::Label::backgroundColourId, 0x00000000, "label background" },
        { juce::Label::textColourId, 0xffc4e3ed, "label text" },
        { juce::TextButton::buttonColourId, 0xff3a3a3a, "button" },
        { juce::TextButton::buttonOnColourId, 0xffc4e3ed, "button on" },
        { juce::TextButton::textColourOffId, 0xffc4e3ed, "button text off" },
        { juce::TextButton::textColourOnId, 0xff3a3a3a, "button text on" },
        { juce::ToggleButton::textColourId, 0xffc4e3ed, "toggle text" },
        { juce::Slider::backgroundColourId, 0xff3a3a3a, "slider background" },
        { juce::Slider::trackColourId, 0xff585858, "slider track" },
        { juce::Slider::thumbColourId, 0xffc4e3ed, "slider thumb" },
        { juce::Slider::textBoxOutlineColourId, 0x00000000, "text box outline" },
        { juce::Slider::textBoxHighlightColourId, 0xffc4e3ed, "text box highlight" },
        { juce::ComboBox::backgroundColourId, 0x00000000, "combo background" },
        { juce::ComboBox::textColourId, 0xffffa500, "combo text" },
        { juce::ComboBox::outlineColourId, 0x00000000, "combo outline" },
        { juce::ComboBox::buttonColourId, 0x00000000, "combo button" },
        { juce::ComboBox::arrowColourId, 0x00000000, "combo arrow" },
        { juce::PopupMenu::backgroundColourId, 0xfa373737, "menu background" },
        { juce::PopupMenu::textColourId, 0xffebebeb, "menu text" },
        { juce::PopupMenu::headerTextColourId, 0xff3a3a3a, "menu header" },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xffc4e3ed, "menu highlight" },
        { juce::PopupMenu::highlightedTextColourId, 0xff3a3a3a, "menu highlighted text" },
        { juce::ScrollBar::thumbColourId, 0xff626262, "scrollbar thumb" },
        { UpdateChangeLogComponent::backgroundColourId, 0xff343434, "change-log panel" },
        { DisplayTextComponent::backgroundColourId, 0xff292929, "text panel" },
        { DisplayTextComponent::textColourId, 0xffffffff, "text panel text" },
        { TooltipDisplayComponent::backgroundColourId, 0xff3a3a3a, "tooltip background" },
        { TooltipDisplayComponent::textColourId, 0xffb6b6b6, "tooltip text" },
        { TooltipDisplayComponent::highlightedTextColourId, 0xffffffff, "tooltip emphasis" },
        { TooltipDisplayComponent::defaultTextColourId, 0xfff08080, "tooltip default text" },
        { PluginHeaderComponent::backgroundColourId, 0xff373737, "header" },
        { PresetsBar::colourId, 0xff373737, "presets bar" },
        { PluginFooterComponent::backgroundColourId, 0xff373737, "footer" },
        // Kept from the framework look-and-feel.
        { PluginFooterComponent::textColourId, 0xffb7b7b7, "footer text" },
        { juce::DrawableButton::backgroundColourId, 0x00000000, "drawable button" },
        { juce::DrawableButton::backgroundOnColourId, 0x00000000, "drawable button on" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // ASSERT rather than EXPECT: if an ID is not specified, findColour would return some
        // fallback, and comparing that would only add noise after the real failure.
        ASSERT_TRUE (lookAndFeel.isColourSpecified (c.colourId));
        EXPECT_EQ (lookAndFeel.findColour (c.colourId), juce::Colour (c.argb));
    }
}

TEST_F (SavuLookAndFeelTest, MenuTextGrowsWithTheEditorWidthFromElevenPixels)
{
    struct Case
    {
        int editorWidth;
        float fontHeight;
    };

    // The cases fit a height of editorWidth / 40 with a floor of 11: 440 / 40 = 11 exactly, 441 /
    // 40 = 11.025, 800 / 40 = 20, 1050 / 40 = 26.25.
    for (const auto& c : { Case { 100, 11.0f }, Case { 300, 11.0f }, Case { 440, 11.0f }, Case { 441, 11.025f },
                           Case { 800, 20.0f }, Case { 1050, 26.25f } })
    {
        SCOPED_TRACE (c.editorWidth);
        // lastEditorWidth is a public field written here directly; getPopupMenuFont reads it on
        // each call.
        lookAndFeel.lastEditorWidth = c.editorWidth;
        const auto font = lookAndFeel.getPopupMenuFont();
        EXPECT_FLOAT_EQ (font.getHeight(), c.fontHeight);
        // Only the height changes with width; the typeface stays that of normalFont.
        EXPECT_EQ (font.getTypefacePtr(), lookAndFeel.normalFont.getTypefacePtr());
    }
}

TEST_F (SavuLookAndFeelTest, MenuItemsAskForTheStandardHeightAndRoomForTheirText)
{
    struct Case
    {
        bool separator;
        int standardHeight;
        const char* text;
        int width;
        int height;
    };

    // At the smallest menu font (11 px) an item without a standard height is
    // round(0.8 * 11) = 9 pixels high.
    for (const auto& c : { Case { true, 0, "", 50, 10 }, Case { true, 25, "", 50, 2 }, Case { true, 9, "", 50, 0 },
                           Case { false, 25, "", 50, 25 }, Case { false, 0, "", 18, 9 } })
    {
        SCOPED_TRACE (juce::String (c.separator ? "separator " : "item ") + juce::String (c.standardHeight));
        // The -1 starting values show that the call writes both outputs, even when the answer is
        // 0.
        int width = -1, height = -1;
        lookAndFeel.getIdealPopupMenuItemSize (c.text, c.separator, c.standardHeight, width, height);
        EXPECT_EQ (width, c.width);
        EXPECT_EQ (height, c.height);
    }

    // A named item: its height plus its text at three quarters of the height.
    const juce::String name ("+1 Octave + 5th");
    int width = 0, height = 0;
    lookAndFeel.getIdealPopupMenuItemSize (name, false, 24, width, height);
    // Text is measured at 0.75 * 24 = 18 pixels, the same height the width rule uses.
    const auto textWidth = lookAndFeel.normalFont.withHeight (18.0f).getStringWidthFloat (name);
    EXPECT_EQ (height, 24);
    // The width is the item height as room beside the text, plus the text width rounded up.
    EXPECT_EQ (width, 24 + (int) std::ceil (textWidth));
    EXPECT_GT (textWidth, 48.0f); // wider than the 2 * height minimum

    EXPECT_EQ (lookAndFeel.getPopupMenuBorderSize(), 3);
}

TEST_F (SavuLookAndFeelTest, TextButtonsAskForTheirTextPlusFourFifthsOfTheirHeight)
{
    juce::TextButton button ("Save As");
    button.setLookAndFeel (&lookAndFeel);
    button.setSize (200, 30);

    // The font is asked for at the same 30-pixel height that the width query gets.
    const auto font = lookAndFeel.getTextButtonFont (button, 30);
    // 24 is four fifths of the 30-pixel height, added to the text width rounded up.
    const auto expected = (int) std::ceil (font.getStringWidthFloat ("Save As")) + 24;
    EXPECT_EQ (lookAndFeel.getTextButtonWidthToFitText (button, 30), expected);
    EXPECT_GT (expected, 24 + 30); // the text really counts

    button.setLookAndFeel (nullptr);
}

TEST_F (SavuLookAndFeelTest, CaretIsTwoPixelsWideAndShowsOnTheHighlightAndOnHighlightedText)
{
    juce::TextEditor owner;
    owner.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffc4e3ed));
    owner.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xff101010));

    // The caller owns the returned caret; the unique_ptr deletes it at scope end.
    const std::unique_ptr<juce::CaretComponent> caret (lookAndFeel.createCaretComponent (&owner));
    ASSERT_NE (dynamic_cast<LookAndFeel::MyCaretComponent*> (caret.get()), nullptr);

    caret->setCaretPosition ({ 10, 3, 5, 14 });
    // The 5-pixel width passed in is replaced by 2, while the position and the 14-pixel height are
    // kept.
    EXPECT_EQ (caret->getBounds(), juce::Rectangle<int> (10, 3, 2, 14));

    const auto colour = caret->findColour (juce::CaretComponent::caretColourId);
    // The caret colour comes from the owner's highlight and highlighted-text colours together, so
    // it stays visible over both.
    EXPECT_EQ (colour, juce::Colour::contrasting (juce::Colour (0xffc4e3ed), juce::Colour (0xff101010)));

    // Without an owner the caret keeps the scheme's colour.
    const std::unique_ptr<juce::CaretComponent> free (lookAndFeel.createCaretComponent (nullptr));
    // With a null owner nothing is set on the caret itself, so it falls back to whatever its
    // look-and-feel supplies.
    EXPECT_FALSE (free->isColourSpecified (juce::CaretComponent::caretColourId));
}

//==============================================================================
TEST (SharedSavuLookAndFeelTest, EditorsShareOneLookAndFeelThatIsJucesDefaultUntilTheLastGoes)
{
    // Precondition: no Savu look-and-feel is the default before any holder exists.
    ASSERT_EQ (dynamic_cast<SavuLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);

    // A weak reference watches the shared instance without keeping it alive, so the test can see
    // when it is destroyed.
    juce::WeakReference<juce::LookAndFeel> created;

    {
        juce::SharedResourcePointer<SharedSavuLookAndFeel> first;
        auto& instance = first->getLookAndFeel();
        // Capturing the instance at this point lets the later checks compare each state against
        // it.
        created = &instance;
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &instance);

        {
            // A second holder inside the first one's lifetime gets the same object rather than
            // building another.
            juce::SharedResourcePointer<SharedSavuLookAndFeel> second;
            EXPECT_EQ (&second->getLookAndFeel(), &instance);
        }

        // Closing one editor keeps it.
        EXPECT_EQ (created.get(), &instance);
        // The default stays on the instance while the first holder lives.
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &instance);

        // A component made now draws with it.
        juce::Label label;
        // A label built at this point picks the default up, with no look-and-feel set on it.
        EXPECT_EQ (&label.getLookAndFeel(), &instance);
    }

    // The last holder is gone, so the instance has been destroyed and the default no longer points
    // at any SavuLookAndFeel.
    EXPECT_EQ (created.get(), nullptr);
    EXPECT_EQ (dynamic_cast<SavuLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);

    // A later editor gets a fresh one.
    juce::SharedResourcePointer<SharedSavuLookAndFeel> later;
    // The count reached zero, so a new holder builds and installs a new instance.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &later->getLookAndFeel());
}

TEST (SharedSavuLookAndFeelTest, TheLastReleaseClearsTheDefaultEvenWhenTheFrameworkLookAndFeelOutlivesIt)
{
    // The pluginCore LookAndFeel (from the using-directive) is made default before any shared
    // holder exists.
    auto framework = std::make_unique<LookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel (framework.get());

    {
        juce::SharedResourcePointer<SharedSavuLookAndFeel> product;
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &product->getLookAndFeel());
    }

    // Releasing the last holder does not restore the earlier default.
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), framework.get());
    EXPECT_EQ (dynamic_cast<LookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    // The framework object is destroyed only after the checks, and the default no longer refers to
    // it at that point.
    framework.reset();
}

} // namespace
