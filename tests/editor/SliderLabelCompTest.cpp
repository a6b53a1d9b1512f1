/*
 * Checks how slider text boxes route mouse input, driving a knob and a fader in a window through
 * its peer. Drags and wheel moves over a knob's text turn the knob. A click opens the editor.
 * Right clicks and ctrl-alt presses are ignored. A fader's text does not drag the fader.
 * placeComponents lays out both sliders and re-sends the look-and-feel so their boxes are rebuilt
 * through it. textBox and centreOfText find each box and give its centre in window coordinates for
 * the mouse.
 */
#include "tests/editor/EditorTestSupport.h"

#include "editor/SavuLookAndFeel.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
/** A knob and a fader with their text boxes, in a window driven through its peer. */
class SliderLabelCompTest : public savu::test::LookAndFeelWindowTest
{
protected:
    juce::Point<float> placeComponents() override
    {
        window.setSize (400, 200);

        for (auto* slider : { &knob, &fader })
        {
            slider->setRange (0.0, 100.0);
            slider->setValue (50.0, juce::dontSendNotification);
            window.addAndMakeVisible (*slider);
        }

        knob.setBounds (20, 20, 120, 120);
        fader.setBounds (200, 20, 180, 40);
        // This propagates the look-and-feel change to both sliders, so their text boxes are
        // created by the look-and-feel set on the window.
        window.sendLookAndFeelChange();
        return outside;
    }

    static juce::Label& textBox (juce::Slider& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return *label;

        // Throwing fails the test that asked for the box instead of returning a reference to
        // nothing.
        throw std::runtime_error ("the slider has no text box");
    }

    juce::Point<float> centreOfText (juce::Slider& slider)
    {
        // The box's bounds are relative to the slider, so they are mapped into window coordinates
        // before the mouse uses them.
        return window.getLocalArea (&slider, textBox (slider).getBounds()).toFloat().getCentre();
    }

    // This point is below both sliders. Tests start there, and it is never over a text box.
    const juce::Point<float> outside { 5.0f, 190.0f };

    juce::Slider knob { juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow };
    juce::Slider fader { juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight };
};

TEST_F (SliderLabelCompTest, DraggingAKnobsTextTurnsTheKnob)
{
    const auto text = centreOfText (knob);
    mouse->moveTo (text);
    // Dragging 60 pixels upward over the text raises the value instead of opening the editor.
    mouse->drag (text, { 0.0f, -60.0f });

    EXPECT_GT (knob.getValue(), 50.0);
    EXPECT_FALSE (textBox (knob).isBeingEdited());

    // A pointer over the text is over the knob.
    mouse->moveTo (text);
    // (1, 2) is the shadow offset expected while the pointer is over the knob, even though it is
    // really over the text.
    EXPECT_EQ (SavuLookAndFeel::getShadowOffset (knob), juce::Point<int> (1, 2));
}

TEST_F (SliderLabelCompTest, TheWheelOverAKnobsTextTurnsTheKnob)
{
    const auto text = centreOfText (knob);
    mouse->moveTo (text);

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.5f;
    mouse->turnWheel (text, wheel);
    EXPECT_GT (knob.getValue(), 50.0);
}

TEST_F (SliderLabelCompTest, AClickOnAKnobsEditableTextOpensTheEditorAndEndsTheKnobsDrag)
{
    // Counts drag starts and ends so the click below can be seen to open and close exactly one
    // drag.
    struct DragCounter : public juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider*) override {}
        void sliderDragStarted (juce::Slider*) override { ++started; }
        void sliderDragEnded (juce::Slider*) override { ++ended; }
        int started = 0, ended = 0;
    } drags;

    knob.addListener (&drags);
    const auto text = centreOfText (knob);
    mouse->moveTo (text);
    mouse->click (text);

    EXPECT_TRUE (textBox (knob).isBeingEdited());
    EXPECT_EQ (knob.getValue(), 50.0);
    EXPECT_EQ (drags.started, 1);
    // The click starts and ends the knob's drag once and leaves the value at 50.
    EXPECT_EQ (drags.ended, 1);
    knob.removeListener (&drags);
}

TEST_F (SliderLabelCompTest, RightClicksAndCtrlAltPressesOnTheTextDoNothing)
{
    const auto text = centreOfText (knob);
    mouse->moveTo (text);

    // A right-button press, and a left press with both ctrl and alt, are each dragged 40 pixels
    // up. Neither may move the knob or open the editor.
    for (const auto mods : { juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier
                                                 | juce::ModifierKeys::altModifier) })
    {
        SCOPED_TRACE (mods.getRawFlags());
        mouse->press (text, mods);
        mouse->send (text + juce::Point<float> (0.0f, -40.0f), mods);
        mouse->release (text + juce::Point<float> (0.0f, -40.0f));

        EXPECT_EQ (knob.getValue(), 50.0);
        EXPECT_FALSE (textBox (knob).isBeingEdited());
    }

    // Ctrl alone is an ordinary press.
    mouse->press (text, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    mouse->release (text);
    EXPECT_TRUE (textBox (knob).isBeingEdited());
}

TEST_F (SliderLabelCompTest, TextEditableOnlyOnADoubleClickOpensOnTheSecondClick)
{
    auto& box = textBox (knob);
    // Editable only on a double-click, so the first click must leave the box closed.
    box.setEditable (false, true);
    const auto text = centreOfText (knob);
    mouse->moveTo (text);

    mouse->click (text);
    EXPECT_FALSE (box.isBeingEdited());

    mouse->click (text);
    EXPECT_TRUE (box.isBeingEdited());
}

TEST_F (SliderLabelCompTest, AFadersTextIsNotADragHandle)
{
    const auto text = centreOfText (fader);
    mouse->moveTo (text);
    // A 60-pixel drag left over the fader's text leaves its value at 50.
    mouse->drag (text, { -60.0f, 0.0f });

    EXPECT_EQ (fader.getValue(), 50.0);
}

} // namespace
