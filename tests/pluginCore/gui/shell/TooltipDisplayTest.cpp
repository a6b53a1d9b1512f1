/*
 * Tests how tooltips are split into normal and emphasised runs at double-asterisk markers, how the
 * display turns those runs into an attributed text with the look-and-feel's fonts and colours,
 * when it falls back to its default text, and that it polls on a 40 ms timer. The fixture gives
 * the display a plain and a bold font. It stops the timer so each test drives showTooltipOf,
 * timerCallback or pollPointer itself. Two buttons carry the same tooltip, so a change of control
 * alone can be observed. A derived fixture puts the controls in a window under a synthetic mouse,
 * so the timer's own poll can be exercised end to end.
 */
#include "pluginCore/gui/shell/TooltipDisplayComponent.h"

#include "pluginCore/gui/look/LookAndFeel.h"
#include "pluginCore/gui/platform/ScopedForegroundOverride.h"
#include "tests/support/MouseWindowTest.h"

#include <gtest/gtest.h>

using ov::pluginCore::TooltipDisplayComponent;

namespace
{
using Segments = std::vector<TooltipDisplayComponent::Segment>;

TooltipDisplayComponent::Segment normal (const char* text) { return { text, false }; }
TooltipDisplayComponent::Segment emphasised (const char* text) { return { text, true }; }

// Renders segments as a string such as N[a ]E[b]. EXPECT_EQ then prints readable differences, and
// an empty run still shows as N[] instead of vanishing.
juce::String describe (const Segments& segments)
{
    juce::String result;

    for (const auto& s : segments)
        result << (s.emphasised ? "E[" : "N[") << s.text << "]";

    return result;
}

/** A display with fonts and colours that tell the attributes apart. */
class TooltipDisplayTest : public ::testing::Test
{
protected:
    // The fonts are 20 high, but the attributes checked below are 15 high, half the display's
    // 30-pixel height. So only their bold flag is relied on to carry through.
    TooltipDisplayTest()
    {
        display.setLookAndFeel (&lookAndFeel);
        display.setFonts (juce::Font (20.0f), juce::Font (20.0f, juce::Font::bold));
        display.setSize (600, 30);
        // Without this, the 40 ms poll started by the constructor could replace the text between a
        // test's own calls.
        display.stopTimer(); // polled by hand here

        control.setTooltip ("Adjusts the pitch shift amount - **drag** verticaly or **click** for a menu");
        // twin copies the exact tooltip string, so switching from control to twin changes the
        // control but not the text.
        twin.setTooltip (control.getTooltip());
    }

    // Detaches the look-and-feel so the display no longer refers to it while the members are torn
    // down.
    ~TooltipDisplayTest() override { display.setLookAndFeel (nullptr); }

    // Returns the colour of the first attribute whose range contains the character index. An index
    // covered by no attribute gives a default Colour, which is transparent black and matches none
    // of the colours the tests expect.
    juce::Colour colourOfCharacter (int index) const
    {
        const auto& text = display.getDisplayedText();

        for (int i = 0; i < text.getNumAttributes(); ++i)
            if (text.getAttribute (i).range.contains (index))
                return text.getAttribute (i).colour;

        return {};
    }

    // The display picks up its colours from here when it builds its text; the rebuild test relies
    // on this by changing one.
    ov::pluginCore::LookAndFeel lookAndFeel;
    TooltipDisplayComponent display;
    juce::TextButton control { "control" }, twin { "twin" };
    // Has no tooltip, so hovering it must bring back the default text.
    juce::Component withoutTooltip;
};

/** The controls in a window on the test display, under a pointer driven by
    synthetic events through the window's peer, as JUCE delivers real ones. */
class TooltipPollTest : public savu::test::MouseWindowTest<TooltipDisplayTest>
{
protected:
    // Puts the control at x 10 to 130 and the tooltip-less component at x 150 to 270, both 30 high
    // at the top, with the display along the bottom. The returned start point (140, 80) lies in
    // the 20-pixel gap between the two and above the display.
    juce::Point<float> placeComponents() override
    {
        // The display shows the tooltips of its own window only.
        window.setSize (300, 130);
        control.setBounds (10, 10, 120, 30);
        withoutTooltip.setBounds (150, 10, 120, 30);
        display.setBounds (0, 100, 300, 30);
        window.addAndMakeVisible (control);
        window.addAndMakeVisible (withoutTooltip);
        window.addAndMakeVisible (display);
        display.setDefaultText ("Hover over a control");
        return { 140.0f, 80.0f }; // on the window, on neither control
    }

    // The displayed text carries no markers, so the expected string is the tooltip with every **
    // removed.
    bool showsTooltip() const { return display.getDisplayedText().getText() == "Adjusts the pitch shift amount - drag verticaly or click for a menu"; }
    bool showsDefault() const { return display.getDisplayedText().getText() == "Hover over a control"; }

};
} // namespace

// Each case compares the described result, so run boundaries, the emphasised flag and empty runs
// all count. Runs alternate normal and emphasised from each pair of markers. A marker without a
// partner is dropped and the text after it stays normal. An empty tooltip gives no runs, while a
// lone marker gives one empty normal run. A single asterisk is kept as text.
TEST (TooltipSegments, SplitAtEmphasisMarkers)
{
    struct Case
    {
        const char* tooltip;
        Segments expected;
    };

    const Case cases[] = {
        { "Adjusts the pitch shift amount - **drag** verticaly or **click** for a menu",
          { normal ("Adjusts the pitch shift amount - "), emphasised ("drag"), normal (" verticaly or "),
            emphasised ("click"), normal (" for a menu") } },
        { "plain text", { normal ("plain text") } },
        { "", {} },
        // An unpaired marker disappears; both sides stay normal.
        { "before ** after", { normal ("before "), normal (" after") } },
        { "a **b** c **d", { normal ("a "), emphasised ("b"), normal (" c "), normal ("d") } },
        // A leading marker gives an empty normal run first.
        { "**Freeze** the tail", { normal (""), emphasised ("Freeze"), normal (" the tail") } },
        { "**", { normal ("") } },
        { "ends with **", { normal ("ends with ") } },
        { "****", { normal (""), emphasised ("") } },
        { "one * star", { normal ("one * star") } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (describe (TooltipDisplayComponent::splitAtEmphasisMarkers (c.tooltip)), describe (c.expected)) << c.tooltip;
}

// The pitch tooltip splits into five runs, so five attributes are expected. Runs 1 and 3 are the
// two emphasised words and take the bold font and the highlight colour; the other three take the
// normal colour.
TEST_F (TooltipDisplayTest, EmphasisedWordsTakeTheHighlightFontAndColour)
{
    display.showTooltipOf (&control, true);
    EXPECT_EQ (display.getCurrentTooltip(), control.getTooltip());

    const auto& text = display.getDisplayedText();
    EXPECT_EQ (text.getText(), "Adjusts the pitch shift amount - drag verticaly or click for a menu");
    ASSERT_EQ (text.getNumAttributes(), 5);

    const auto normalColour = juce::Colour (0xffaaaaaa), highlightColour = juce::Colour (0xfff2f2f2);

    for (int i = 0; i < 5; ++i)
    {
        const auto& attribute = text.getAttribute (i);
        const auto isEmphasised = i == 1 || i == 3;
        EXPECT_EQ (attribute.colour, isEmphasised ? highlightColour : normalColour) << i;
        EXPECT_EQ (attribute.font.isBold(), isEmphasised) << i;
        // Fonts follow the height: half of it.
        EXPECT_FLOAT_EQ (attribute.font.getHeight(), 15.0f) << i;
    }

    // Attribute ranges index the text with the markers already removed, so range 1 must select
    // exactly drag.
    EXPECT_EQ (text.getText().substring (text.getAttribute (1).range.getStart(), text.getAttribute (1).range.getEnd()), "drag");
    EXPECT_EQ (text.getJustification(), juce::Justification (juce::Justification::centredLeft));
}

// Each showTooltipOf call acts as one poll, given the component under the pointer and a flag
// saying whether this process is in front. The default text comes back for a component without a
// tooltip, for no component, for a false flag, and while a modal component is active. The tooltip
// returns once the modal state ends.
TEST_F (TooltipDisplayTest, ClearsForNothingWithATooltipAnotherProcessInFrontOrAModalBlock)
{
    display.setDefaultText ("Hover over a control");

    auto showsTooltip = [this] { return display.getDisplayedText().getText() == "Adjusts the pitch shift amount - drag verticaly or click for a menu"; };
    // The default text is one attribute in a colour of its own, distinct from the normal and
    // highlight colours.
    auto showsDefault = [this]
    {
        const auto& text = display.getDisplayedText();
        return text.getText() == "Hover over a control" && text.getNumAttributes() == 1
            && text.getAttribute (0).colour == juce::Colour (0xfff08080);
    };

    display.showTooltipOf (&control, true);
    ASSERT_TRUE (showsTooltip());

    display.showTooltipOf (&withoutTooltip, true);
    EXPECT_TRUE (showsDefault());

    display.showTooltipOf (&control, true);
    display.showTooltipOf (nullptr, true);
    EXPECT_TRUE (showsDefault());

    display.showTooltipOf (&control, true);
    display.showTooltipOf (&control, false);
    EXPECT_TRUE (showsDefault()) << "another process owns the foreground window";

    juce::Component dialog;
    display.showTooltipOf (&control, true);
    // The dialog is never shown or added anywhere; entering modal state alone is expected to block
    // the control.
    dialog.enterModalState (false);
    display.showTooltipOf (&control, true);
    EXPECT_TRUE (showsDefault()) << "a modal component blocks the control";
    dialog.exitModalState (0);

    display.showTooltipOf (&control, true);
    EXPECT_TRUE (showsTooltip());
}

// A poll with the same control and tooltip leaves the built text alone. The same tooltip coming
// from twin builds it again, so the display must track the control as well as the string.
TEST_F (TooltipDisplayTest, AnotherControlWithTheSameTooltipRebuildsTheText)
{
    display.showTooltipOf (&control, true);
    ASSERT_EQ (colourOfCharacter (0), juce::Colour (0xffaaaaaa));

    // Colours are taken when the text is rebuilt, so a new colour shows
    // whether a poll rebuilt it.
    lookAndFeel.setColour (TooltipDisplayComponent::textColourId, juce::Colour (0xff00ff00));

    display.showTooltipOf (&control, true);
    EXPECT_EQ (colourOfCharacter (0), juce::Colour (0xffaaaaaa)) << "nothing changed: no rebuild";

    display.showTooltipOf (&twin, true);
    EXPECT_EQ (colourOfCharacter (0), juce::Colour (0xff00ff00)) << "same text, other control: rebuilt";
}

// Opacity follows the alpha of backgroundColourId. The default background is opaque, a colour with
// alpha 0x80 makes the display non-opaque, and a full-alpha colour makes it opaque again.
TEST_F (TooltipDisplayTest, OpaqueOnlyOverAnOpaqueBackground)
{
    EXPECT_TRUE (display.isOpaque());
    display.setColour (TooltipDisplayComponent::backgroundColourId, juce::Colour (0x80111111));
    EXPECT_FALSE (display.isOpaque());
    display.setColour (TooltipDisplayComponent::backgroundColourId, juce::Colour (0xff222222));
    EXPECT_TRUE (display.isOpaque());
}

// Constructed on its own, the display starts its timer at 40 ms, which is why the fixture stops
// it.
TEST (TooltipDisplay, PollsEveryFortyMilliseconds)
{
    TooltipDisplayComponent display;
    EXPECT_TRUE (display.isTimerRunning());
    EXPECT_EQ (display.getTimerInterval(), 40);
}

TEST_F (TooltipPollTest, APollClearsTheTooltipWhileAnotherProcessIsInFrontAndForTouchInput)
{
    // Starts with the process reported in front; setInFront later flips the answer the poll sees.
    ov::pluginCore::ScopedForegroundOverride foreground (true);

    // The mouse rests on the control.
    mouse->moveTo ({ 50.0f, 25.0f });
    // Makes sure the synthetic move really put the control under the main mouse source before the
    // poll relies on it.
    ASSERT_EQ (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(), &control);
    display.timerCallback();
    ASSERT_TRUE (showsTooltip());

    foreground.setInFront (false);
    display.timerCallback();
    EXPECT_TRUE (showsDefault()) << "another process owns the foreground window";

    foreground.setInFront (true);
    display.timerCallback();
    EXPECT_TRUE (showsTooltip()) << "back in front";

    // A finger on the same control (JUCE makes no touch source on Linux,
    // hence the pointer's part of the poll): a touch has no hover to explain.
    display.pollPointer (&control, true);
    EXPECT_TRUE (showsDefault()) << "touch input";

    display.pollPointer (&control, false);
    EXPECT_TRUE (showsTooltip()) << "the mouse again";
}
