#include "pluginCore/gui/controls/TwoValueSliderAttachment.h"
#include "tests/pluginCore/support/ControlTestProcessor.h"
#include "tests/support/JucePrinting.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MouseWindowTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

using savu::test::ControlFixture;
using savu::test::pumpMessagesFor;

namespace
{
/** A host's automation lane: a parameter swept over a range of plain values. */
struct Lane
{
    juce::String parameterID;
    float from, to;
};

/** Host automation on a thread of its own, as an audio thread plays it: every
    lane moves a step at a time, round after round, until stopped. */
class HostAutomation
{
public:
    HostAutomation (savu::test::ControlTestProcessor& processorToAutomate, std::vector<Lane> lanesToPlay)
        : processor (processorToAutomate), lanes (std::move (lanesToPlay))
    {
        thread = std::thread ([this]
        {
            for (int round = 1; playing.load(); ++round)
            {
                const auto position = (float) (round % 97) / 96.0f;

                for (const auto& lane : lanes)
                    processor.setValue (lane.parameterID, lane.from + (lane.to - lane.from) * position);

                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }
        });
    }

    ~HostAutomation() { stop(); }

    void stop()
    {
        playing = false;

        if (thread.joinable())
            thread.join();
    }

private:
    savu::test::ControlTestProcessor& processor;
    const std::vector<Lane> lanes;
    std::atomic<bool> playing { true };
    std::thread thread;
};

/** One control of the editor, dragged by the pointer, and the parameter its drag changes. */
struct GestureCase
{
    const char* name;
    bool twoValueSlider;
    juce::String draggedParameterID;
    std::vector<Lane> automation;
};

void PrintTo (const GestureCase& gestureCase, std::ostream* os)
{
    *os << gestureCase.name;
}

const std::vector<Lane> lanesOfEveryParameter {
    { "low", 30.0f, 900.0f },
    { "high", 2000.0f, 19000.0f },
    { "amount", 0.0f, 100.0f },
    { "toggle", 0.0f, 1.0f },
};

class UndoAfterAGestureTest : public savu::test::MouseWindowTest<ControlFixture>,
                              public ::testing::WithParamInterface<GestureCase>
{
protected:
    juce::Point<float> placeComponents() override
    {
        window.setSize (600, 60);
        slider.setBounds (window.getLocalBounds());
        window.addAndMakeVisible (slider);

        if (GetParam().twoValueSlider)
        {
            slider.setSliderStyle (juce::Slider::TwoValueHorizontal);
            twoValueAttachment = std::make_unique<ov::pluginCore::TwoValueSliderAttachment> (processor.apvts, juce::StringArray { "low", "high" }, slider);
        }
        else
        {
            slider.setSliderStyle (juce::Slider::LinearHorizontal);
            attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.apvts, "amount", slider);
        }

        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        return { 5.0f, 5.0f };
    }

    void TearDown() override
    {
        MouseWindowTest::TearDown();
        attachment.reset();
        twoValueAttachment.reset();
    }

    /** Drags the control's (max) thumb by the pointer to the left. */
    void dragThumb()
    {
        const auto thumbValue = GetParam().twoValueSlider ? slider.getMaxValue() : slider.getValue();
        const juce::Point<float> thumb ((float) slider.getPositionOfValue (thumbValue), 30.0f);
        mouse->drag (thumb, { -120.0f, 0.0f });
    }

    std::map<juce::String, float> valuesOfEveryParameter() const
    {
        std::map<juce::String, float> values;

        for (const auto& lane : lanesOfEveryParameter)
            values[lane.parameterID] = processor.value (lane.parameterID);

        return values;
    }

    juce::Slider slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    std::unique_ptr<ov::pluginCore::TwoValueSliderAttachment> twoValueAttachment;
};
} // namespace

TEST_P (UndoAfterAGestureTest, UndoRestoresTheDraggedValueAloneAndKeepsTheAutomationThatFollowed)
{
    const auto& dragged = GetParam().draggedParameterID;
    auto& undoManager = processor.getUndoManager();
    undoManager.clearUndoHistory();

    const auto beforeDrag = processor.value (dragged);
    dragThumb();
    pumpMessagesFor (100);
    const auto afterDrag = processor.value (dragged);
    ASSERT_LT (afterDrag, beforeDrag * 0.9f) << "the drag did not reach the parameter";

    // The host automates while the recorder's timer runs, the dragged parameter too.
    {
        HostAutomation automation (processor, GetParam().automation);
        pumpMessagesFor (600);
    }

    pumpMessagesFor (300);
    const auto automated = valuesOfEveryParameter();
    ASSERT_NE (automated.at (dragged), afterDrag) << "the automation did not reach the dragged parameter";

    // After undo and after redo: the dragged parameter where that step
    // leaves it, every other one where the automation left it.
    const auto expectOnlyTheDraggedParameterAt = [&] (float expected, const char* step)
    {
        for (const auto& [id, value] : valuesOfEveryParameter())
        {
            if (id == dragged)
                EXPECT_NEAR (value, expected, std::abs (expected) * 1.0e-5f) << step << " must set " << id << " as the drag found or left it";
            else
                EXPECT_EQ (value, automated.at (id)) << step << " must leave the automated " << id << " alone";
        }
    };

    EXPECT_EQ (undoManager.getUndoDescriptions().size(), 1) << "the drag and nothing else is one undo step";
    ASSERT_TRUE (undoManager.undo());
    pumpMessagesFor (300);
    expectOnlyTheDraggedParameterAt (beforeDrag, "undo");

    ASSERT_TRUE (undoManager.redo());
    pumpMessagesFor (300);
    expectOnlyTheDraggedParameterAt (afterDrag, "redo");
}

INSTANTIATE_TEST_SUITE_P (
    EditorControls, UndoAfterAGestureTest,
    ::testing::Values (GestureCase { "SliderAttachment", false, "amount", lanesOfEveryParameter },
                       // The lanes keep the two thumbs apart, so that neither pushes the other.
                       GestureCase { "TwoValueSliderAttachment", true, "high", lanesOfEveryParameter }),
    [] (const ::testing::TestParamInfo<GestureCase>& testInfo) { return std::string (testInfo.param.name); });

namespace
{
class ParameterTreeRecorderTest : public ControlFixture
{
};
} // namespace

TEST_F (ParameterTreeRecorderTest, TheTreeFollowsAutomationWithoutRecordingIt)
{
    auto& undoManager = processor.getUndoManager();
    undoManager.clearUndoHistory();

    {
        HostAutomation automation (processor, lanesOfEveryParameter);
        pumpMessagesFor (400);
    }

    processor.getTreeRecorder().flushParameterValues();

    for (const auto& lane : lanesOfEveryParameter)
    {
        const auto stored = (float) processor.apvts.state.getChildWithProperty ("id", lane.parameterID)["value"];
        EXPECT_EQ (stored, processor.value (lane.parameterID)) << lane.parameterID;
    }

    EXPECT_FALSE (undoManager.canUndo());
    EXPECT_EQ (undoManager.getNumberOfUnitsTakenUpByStoredCommands(), 0);
}

TEST_F (ParameterTreeRecorderTest, AStateSavedDuringAutomationHoldsTheCurrentValuesAndRecordsNothing)
{
    auto& undoManager = processor.getUndoManager();
    undoManager.clearUndoHistory();

    // Set after the tree's last copy: the saved state must not wait for its timer.
    processor.setValue ("amount", 12.0f);
    processor.setValue ("high", 7000.0f);

    const auto xml = processor.createStateXml (false);
    const auto* parameters = xml->getChildByName ("PARAMS");
    ASSERT_NE (parameters, nullptr);

    const auto stored = [parameters] (const juce::String& id)
    {
        return (float) parameters->getChildByAttribute ("id", id)->getDoubleAttribute ("value");
    };

    EXPECT_EQ (stored ("amount"), 12.0f);
    EXPECT_EQ (stored ("high"), processor.value ("high"));
    EXPECT_FALSE (undoManager.canUndo());
}

TEST_F (ParameterTreeRecorderTest, LoadingAStateWithALockedParameterIsNoUndoStep)
{
    auto& undoManager = processor.getUndoManager();
    processor.setValue ("amount", 40.0f);
    const auto state = processor.createStateXml (false);

    processor.setParameterLocked ("low", true);
    processor.setValue ("low", 300.0f);
    processor.setValue ("amount", 90.0f);

    ASSERT_TRUE (processor.loadStateXml (*state, false));
    pumpMessagesFor (300);

    EXPECT_EQ (processor.value ("amount"), 40.0f);
    EXPECT_EQ (processor.value ("low"), 300.0f);
    EXPECT_FALSE (undoManager.canUndo()) << "setting the locked value back is no step of the user's";
}
