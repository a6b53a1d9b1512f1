#include "pluginCore/gui/controls/ParameterValueHandover.h"
#include "pluginCore/gui/controls/TwoValueSliderAttachment.h"
#include "tests/pluginCore/support/ControlTestProcessor.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/MessagePump.h"
#include "tests/pluginCore/support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using ov::pluginCore::TwoValueSliderAttachment;
using savu::test::makeMouseEvent;

namespace
{
class TwoValueSliderAttachmentTest : public savu::test::ControlFixture
{
protected:
    TwoValueSliderAttachmentTest()
    {
        slider.setBounds (0, 0, 400, 20);
        slider.setVisible (true);
    }

    /** Drags one thumb with the mouse from its position to the position of a value. */
    /** Presses a thumb and drags it to a value; releases it unless told not to. */
    void dragThumb (int thumb, double toValue, bool thenRelease = true)
    {
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        const juce::Point<float> from (slider.getPositionOfValue (thumb == 1 ? slider.getMinValue() : slider.getMaxValue()), 10.0f);
        const juce::Point<float> to (slider.getPositionOfValue (toValue), 10.0f);

        slider.mouseDown (makeMouseEvent (slider, from, left));
        ASSERT_EQ (slider.getThumbBeingDragged(), thumb);
        slider.mouseDrag (makeMouseEvent (slider, to, left));

        if (thenRelease)
            slider.mouseUp (makeMouseEvent (slider, to, {}));
    }

    /** A host's automation on a thread of its own: both parameters change
        over and over, the max always above the min, until stopped. */
    void startAutomation()
    {
        automating = true;
        automationThread = std::thread ([this]
        {
            for (int i = 0; automating.load(); ++i)
            {
                processor.setValue ("low", (float) (20 + (i * 37) % 9000));
                processor.setValue ("high", (float) (10000 + (i * 91) % 9000));
            }
        });
    }

    void stopAutomation()
    {
        automating = false;

        if (automationThread.joinable())
            automationThread.join();
    }

    void TearDown() override { stopAutomation(); }

    juce::Slider slider { juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox };
    std::atomic<bool> automating { false };
    std::thread automationThread;
};
} // namespace

TEST_F (TwoValueSliderAttachmentTest, BothThumbsTakeTheMinParametersRangeAndTexts)
{
    TwoValueSliderAttachment attachment (processor.apvts, { "low", "high" }, slider);

    EXPECT_EQ (slider.getMinimum(), 20.0);
    EXPECT_EQ (slider.getMaximum(), 20000.0);
    EXPECT_EQ (slider.getInterval(), 1.0);
    EXPECT_NEAR (slider.getSkewFactor(), 0.3, 1e-6);
    EXPECT_EQ (slider.getMinValue(), 200.0);
    EXPECT_EQ (slider.getMaxValue(), 5000.0);

    EXPECT_EQ (slider.getTextFromValue (1234.4), "1234");
    EXPECT_EQ (slider.getValueFromText ("1500"), 1500.0);
    EXPECT_EQ (slider.getValueFromText ("1500.4"), 1500.0); // snapped to whole hertz
    EXPECT_EQ (slider.getValueFromText ("99999"), 20000.0); // clamped to the range
    EXPECT_EQ (slider.getValueFromText ("-5"), 20.0);

    // Placing the thumbs wrote nothing back.
    EXPECT_EQ (processor.value ("low"), 200.0f);
    EXPECT_EQ (processor.value ("high"), 5000.0f);
}

TEST_F (TwoValueSliderAttachmentTest, ParameterChangesMoveTheThumbsAndPushTheOtherAlong)
{
    TwoValueSliderAttachment attachment (processor.apvts, { "low", "high" }, slider);

    processor.setValue ("low", 300.0f);
    EXPECT_EQ (slider.getMinValue(), 300.0);

    // A max below the min pushes the min thumb down, and the min parameter follows.
    processor.setValue ("high", 100.0f);
    EXPECT_EQ (slider.getMaxValue(), 100.0);
    EXPECT_EQ (slider.getMinValue(), 100.0);
    EXPECT_EQ (processor.value ("low"), 100.0f);

    processor.setValue ("low", 8000.0f);
    EXPECT_EQ (slider.getMaxValue(), 8000.0);
    EXPECT_EQ (processor.value ("high"), 8000.0f);
}

TEST_F (TwoValueSliderAttachmentTest, DraggingAThumbWritesItsParameterInsideOneGestureAndOneUndoStep)
{
    TwoValueSliderAttachment attachment (processor.apvts, { "low", "high" }, slider);
    savu::test::HostGestureCounter host;
    processor.addListener (&host);
    const auto lowIndex = processor.apvts.getParameter ("low")->getParameterIndex();
    const auto highIndex = processor.apvts.getParameter ("high")->getParameterIndex();

    dragThumb (2, 10000.0);
    ASSERT_TRUE (savu::test::pumpMessagesUntil ([this] { return processor.value ("high") > 9000.0f; }));
    EXPECT_EQ (processor.value ("high"), (float) slider.getMaxValue());
    EXPECT_EQ (processor.value ("low"), 200.0f);
    EXPECT_EQ (host.begins[highIndex], 1);
    EXPECT_EQ (host.ends[highIndex], 1);
    EXPECT_EQ (host.begins[lowIndex], 0);

    // Let the tree record the first drag before the second one starts.
    savu::test::pumpMessagesFor (300);
    dragThumb (1, 1000.0);
    ASSERT_TRUE (savu::test::pumpMessagesUntil ([this] { return processor.value ("low") > 900.0f; }));
    EXPECT_EQ (host.begins[lowIndex], 1);
    EXPECT_EQ (host.ends[lowIndex], 1);
    savu::test::pumpMessagesFor (300);

    // Undo takes back the second drag only.
    ASSERT_TRUE (processor.getUndoManager().undo());
    ASSERT_TRUE (savu::test::pumpMessagesUntil ([this] { return processor.value ("low") == 200.0f; }));
    EXPECT_GT (processor.value ("high"), 9000.0f);
    EXPECT_EQ (slider.getMinValue(), 200.0);

    processor.removeListener (&host);
}

TEST_F (TwoValueSliderAttachmentTest, AThumbJustMovedByTheUserIsNotPulledBackByTheOtherParametersChange)
{
    TwoValueSliderAttachment attachment (processor.apvts, { "low", "high" }, slider);

    // A drag tells the slider's listeners asynchronously, so for a moment the
    // thumb is ahead of its parameter; the max parameter changes just then.
    dragThumb (1, 1000.0, false);
    const auto dragged = slider.getMinValue();
    ASSERT_GT (dragged, 900.0);
    EXPECT_EQ (processor.value ("low"), 200.0f);

    processor.setValue ("high", 7000.0f);
    EXPECT_EQ (slider.getMinValue(), dragged);
    EXPECT_EQ (slider.getMaxValue(), 7000.0);

    ASSERT_TRUE (savu::test::pumpMessagesUntil ([this] { return processor.value ("low") != 200.0f; }));
    EXPECT_EQ (processor.value ("low"), (float) dragged);
    EXPECT_EQ (processor.value ("high"), 7000.0f);

    slider.mouseUp (makeMouseEvent (slider, { slider.getPositionOfValue (dragged), 10.0f }, {}));
    EXPECT_EQ (processor.value ("low"), (float) dragged);
}

TEST_F (TwoValueSliderAttachmentTest, ABurstOfChangesFromAnotherThreadLandsTheLatestValueOfEachParameter)
{
    TwoValueSliderAttachment attachment (processor.apvts, { "low", "high" }, slider);

    // The last pair lies wholly above the slider's current range, so placing
    // the min thumb first pushes the max thumb along on the way.
    std::thread automation ([this]
    {
        for (int i = 0; i < 2000; ++i)
        {
            processor.setValue ("low", (float) (20 + (i * 37) % 15000));
            processor.setValue ("high", (float) (20 + (i * 91) % 19000));
        }

        processor.setValue ("low", 6000.0f);
        processor.setValue ("high", 9000.0f);
    });
    automation.join();

    ASSERT_TRUE (savu::test::pumpMessagesUntil ([this] { return slider.getMinValue() == 6000.0 && slider.getMaxValue() == 9000.0; }));
    savu::test::pumpMessagesFor (100);
    EXPECT_EQ (slider.getMinValue(), 6000.0);
    EXPECT_EQ (slider.getMaxValue(), 9000.0);
    EXPECT_EQ (processor.value ("low"), 6000.0f);
    EXPECT_EQ (processor.value ("high"), 9000.0f);
}

TEST_F (TwoValueSliderAttachmentTest, AutomationAndTheUserMovingThumbsAtOnceNeverDeadlock)
{
    TwoValueSliderAttachment attachment (processor.apvts, { "low", "high" }, slider);
    startAutomation();

    // The message thread writes both parameters back whenever a thumb moves,
    // while applying what the automation thread sends.
    const auto end = juce::Time::getMillisecondCounter() + 500;

    for (int i = 0; juce::Time::getMillisecondCounter() < end; ++i)
    {
        slider.setMinValue (20.0 + (i * 53) % 15000, juce::sendNotificationSync, true);
        slider.setMaxValue (20.0 + (i * 71) % 19000, juce::sendNotificationSync, true);
        savu::test::pumpMessagesFor (1);
    }

    stopAutomation();
    EXPECT_TRUE (savu::test::pumpMessagesUntil ([this]
    {
        return (float) slider.getMinValue() == processor.value ("low") && (float) slider.getMaxValue() == processor.value ("high");
    })) << slider.getMinValue() << " to " << slider.getMaxValue() << " for " << processor.value ("low") << " to " << processor.value ("high");
}

TEST_F (TwoValueSliderAttachmentTest, AttachmentsComingAndGoingWhileAutomationRunsNeverCrash)
{
    // Under automation the host thread calls the tree's listeners at any
    // moment, also while an attachment is still being built or is already
    // being destroyed (an editor opening or closing). ThreadSanitizer
    // reports a callback that reaches the attachment while its type is
    // being written.
    juce::Slider staying { juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox };
    TwoValueSliderAttachment stayingAttachment (processor.apvts, { "low", "high" }, staying);
    startAutomation();

    for (int round = 0; round < 60; ++round)
    {
        auto attachment = std::make_unique<TwoValueSliderAttachment> (processor.apvts, juce::StringArray { "low", "high" }, slider);

        if (round % 3 == 0)
            savu::test::pumpMessagesFor (ov::pluginCore::ParameterValueHandover::pollIntervalMs + 5);

        attachment.reset();
    }

    stopAutomation();

    // The one that stayed follows the last values.
    EXPECT_TRUE (savu::test::pumpMessagesUntil ([&]
    {
        return (float) staying.getMinValue() == processor.value ("low") && (float) staying.getMaxValue() == processor.value ("high");
    }));
}

TEST_F (TwoValueSliderAttachmentTest, AMissingParameterGetsTheDefaultRangeAndIsNeverWritten)
{
    {
        TwoValueSliderAttachment attachment (processor.apvts, { "nothing", "high" }, slider);
        EXPECT_EQ (slider.getMinimum(), 0.0);
        EXPECT_EQ (slider.getMaximum(), 1.0);

        dragThumb (1, 0.25);
        EXPECT_EQ (slider.getMinValue(), 0.25);
        EXPECT_EQ (processor.value ("high"), 5000.0f);
    }

    slider.setRange (20.0, 20000.0);
    slider.setMinAndMaxValues (20.0, 20000.0);

    {
        TwoValueSliderAttachment attachment (processor.apvts, { "low", "nothing" }, slider);
        EXPECT_EQ (slider.getMinValue(), 200.0);

        dragThumb (2, 4000.0);
        dragThumb (1, 300.0);
        ASSERT_TRUE (savu::test::pumpMessagesUntil ([this] { return processor.value ("low") != 200.0f; }));
        EXPECT_EQ (processor.value ("low"), (float) slider.getMinValue());
        EXPECT_EQ (processor.value ("high"), 5000.0f);
    }
}
