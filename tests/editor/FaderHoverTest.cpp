#include "tests/editor/EditorTestSupport.h"

#include "editor/SavuLookAndFeel.h"
#include "pluginCore/gui/controls/ParameterSlider.h"
#include "tests/support/SnapshotFiles.h"

#include <gtest/gtest.h>

namespace
{
/** Two faders at their minimum, so that their upper track shows no value
    bar: one without a hover animator (always fully hovered under the mouse)
    and one with the animator that the editor's faders have. */
class FaderHoverTest : public savu::test::LookAndFeelWindowTest
{
protected:
    juce::Point<float> placeComponents() override
    {
        window.setSize (200, 240);
        plain.setBounds (20, 20, 60, 200);
        animated.setBounds (120, 20, 60, 200);

        for (auto* fader : { &plain, static_cast<juce::Slider*> (&animated) })
        {
            fader->setRange (0.0, 1.0);
            fader->setValue (0.0, juce::dontSendNotification);
            window.addAndMakeVisible (*fader);
        }

        animated.animator.attachTo (&animated);
        return away;
    }

    /** The middle of the track, near the fader's top. */
    juce::Colour trackProbe (juce::Slider& fader)
    {
        const auto image = fader.createComponentSnapshot (fader.getLocalBounds());
        return image.getPixelAt (fader.getWidth() / 2, 30);
    }

    const juce::Point<float> away { 100.0f, 5.0f };
    juce::Slider plain { juce::Slider::LinearVertical, juce::Slider::NoTextBox };
    ov::pluginCore::ParameterSlider animated { juce::Slider::LinearVertical, juce::Slider::NoTextBox };
};
} // namespace

TEST_F (FaderHoverTest, AFaderTrackBrightensUnderTheMouse)
{
    const auto track = lookAndFeel.findColour (juce::Slider::trackColourId);
    const auto hovered = ov::pluginCore::LookAndFeel::lightenedTowardsWhite (track, 1.0f / 1.15f);
    ASSERT_NE (hovered, track);

    struct Case
    {
        const char* name;
        juce::Slider& fader;
        int animatorTicks; // a fade of four ticks comes to its end
    };

    const Case cases[] = { { "plain", plain, 0 }, { "animated", animated, 4 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        mouse->moveTo (away);
        EXPECT_TRUE (savu::test::coloursMatch (trackProbe (c.fader), track)) << "at rest";

        mouse->moveTo (window.getLocalPoint (&c.fader, juce::Point<int> (c.fader.getWidth() / 2, 100)).toFloat());
        ASSERT_TRUE (c.fader.isMouseOverOrDragging (true));

        for (int tick = 0; tick < c.animatorTicks; ++tick)
            animated.animator.timerCallback();

        const auto image = window.createComponentSnapshot (window.getLocalBounds());
        savu::test::saveSnapshot (image, juce::String ("fader-hover-") + c.name + ".png");
        EXPECT_TRUE (savu::test::coloursMatch (trackProbe (c.fader), hovered)) << "under the mouse";

        mouse->moveTo (away);

        for (int tick = 0; tick < c.animatorTicks; ++tick)
            animated.animator.timerCallback();
    }
}
