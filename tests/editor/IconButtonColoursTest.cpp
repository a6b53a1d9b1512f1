/*
 * Checks the colour of each icon button in the main view in each of its four states: off, on,
 * under the pointer, and on under the pointer. The fixture puts a processor's main view in a
 * window driven by a synthetic mouse. Each case turns its button on or off, through a parameter
 * or, for the lock, through the lock list, and then moves the pointer. It then snapshots the
 * button and compares the colour of most of its opaque pixels with the expected one.
 */
#include "editor/MainComponent.h"
#include "editor/SharedSavuLookAndFeel.h"
#include "processor/ParameterIds.h"
#include "processor/SavuAudioProcessor.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/SnapshotFiles.h"
#include "tests/support/TemporaryDataFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

namespace
{
using ov::pluginCore::LookAndFeel;

/** A main view at twice the default editor's size, so that even the small
    icons have an inside, in a window under the test pointer. */
class IconButtonColoursTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DISPLAY();

        view.sendLookAndFeelChange();
        view.setSize (1840, 616);
        mouse = std::make_unique<savu::test::SyntheticMouseWindow> (view);
        // Without a peer the window cannot be driven, so the test stops here.
        ASSERT_NE (mouse->getPeer(), nullptr);
    }

    void TearDown() override { mouse.reset(); }

    void setSwitch (const juce::String& id, bool on)
    {
        // A switch is off at a normalised 0 and on at 1, and notifying the host also sends the
        // change to the parameter's listeners.
        processor.apvts.getParameter (id)->setValueNotifyingHost (on ? 1.0f : 0.0f);
    }

    savu::test::TemporaryDataFolders dataFolders;
    SavuAudioProcessor processor;
    juce::SharedResourcePointer<SharedSavuLookAndFeel> lookAndFeel;
    // Declared after the processor and the look-and-feel, so both exist when the view is built and
    // both outlive it.
    MainComponent view { processor };
    // TearDown removes this window before any other member is destroyed.
    std::unique_ptr<savu::test::SyntheticMouseWindow> mouse;
};

/** The colour of most fully opaque pixels: the inside of a one-colour icon,
    whose anti-aliased rim and soft shadow are never opaque. */
std::optional<juce::Colour> iconColour (const juce::Image& image)
{
    std::map<juce::uint32, int> counts;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto colour = pixels.getPixelColour (x, y); colour.getAlpha() == 255)
                ++counts[colour.getARGB()];

    // An image with no opaque pixel gives no colour, and the test treats that as a failure.
    if (counts.empty())
        return std::nullopt;

    // On a tie, max_element keeps the first largest count, which in the ordered map is the lower
    // ARGB value.
    const auto most = std::max_element (counts.begin(), counts.end(),
                                        [] (const auto& a, const auto& b) { return a.second < b.second; });
    return juce::Colour (most->first);
}
} // namespace

TEST_F (IconButtonColoursTest, EachIconButtonShowsItsFourStatesInTheirColours)
{
    // The icon colours come from the knobs' track and value colours.
    auto& productLookAndFeel = lookAndFeel->getLookAndFeel();
    const auto off = productLookAndFeel.findColour (juce::Slider::trackColourId);
    const auto on = productLookAndFeel.findColour (juce::Slider::thumbColourId);
    const auto over = LookAndFeel::lightenedTowardsWhite (off, 0.8333333f);
    const auto overOn = LookAndFeel::scaledTowardsBlack (on, 0.9259259f);

    struct Case
    {
        const char* name;
        juce::Button& button;
        std::function<void (bool)> turn;
    };

    // Returns a setter that captures its own parameter id by value, so each case keeps its own
    // switch.
    const auto parameterSwitch = [this] (const juce::String& id) { return [this, id] (bool turnOn) { setSwitch (id, turnOn); }; };

    const Case cases[] = {
        { "sync", view.getSyncButton().getButton(), parameterSwitch (ParameterIds::predelaySyncOption) },
        { "freeze", view.getFreezeButton().getButton(), parameterSwitch (ParameterIds::freeze) },
        { "reverse-1", view.getShift1ReverseButton().getButton(), parameterSwitch (ParameterIds::pitchShift1Reverse) },
        { "reverse-2", view.getShift2ReverseButton().getButton(), parameterSwitch (ParameterIds::pitchShift2Reverse) },
        { "reverse-3", view.getShift3ReverseButton().getButton(), parameterSwitch (ParameterIds::freqShiftReverse) },
        { "lock", view.getLockButton(), [this] (bool locked)
          {
              MainComponent::setDryWetLocked (processor, locked);
              view.timerCallback(); // the lock button follows the lock list at the tick
          } },
    };

    struct State
    {
        const char* name;
        bool on, hovered;
        juce::Colour expected;
    };

    const State states[] = {
        { "off", false, false, off },
        { "on", true, false, on },
        { "over", false, true, over },
        { "over-on", true, true, overOn },
    };

    const juce::Point<float> nowhere { 2.0f, 2.0f };

    for (const auto& c : cases)
    {
        ASSERT_GT (c.button.getWidth(), 8) << c.name;
        // Converted into the view's coordinates, like the nowhere point, for the pointer moves.
        const auto centre = view.getLocalPoint (&c.button, c.button.getLocalBounds().getCentre()).toFloat();

        for (const auto& s : states)
        {
            SCOPED_TRACE (juce::String (c.name) + " " + s.name);
            // The state is set before the pointer moves, and both are asserted before the
            // snapshot, so a wrong colour points at the drawing alone.
            c.turn (s.on);
            ASSERT_EQ (c.button.getToggleState(), s.on);
            mouse->moveTo (s.hovered ? centre : nowhere);
            ASSERT_EQ (c.button.isOver(), s.hovered);

            const auto image = c.button.createComponentSnapshot (c.button.getLocalBounds());
            savu::test::saveSnapshot (image, juce::String ("icon-") + c.name + "-" + s.name + ".png");

            const auto colour = iconColour (image);
            ASSERT_TRUE (colour.has_value());
            EXPECT_TRUE (savu::test::coloursMatch (*colour, s.expected, 2));
        }

        // The button is left off before the next button's case begins.
        c.turn (false);
    }
}
