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
    lane moves a step at a time, round after round, until stopped. Before
    each step it checks that the parameter still holds the value it left
    there, as nothing but the host may move an automated parameter. */
class HostAutomation
{
public:
    HostAutomation (savu::test::ControlTestProcessor& processorToAutomate, std::vector<Lane> lanesToPlay,
                    std::chrono::microseconds pauseBetweenRounds = std::chrono::microseconds (500))
        : processor (processorToAutomate), lanes (std::move (lanesToPlay))
    {
        thread = std::thread ([this, pauseBetweenRounds]
        {
            std::vector<float> leftAt (lanes.size());

            for (int round = 1; playing.load(); ++round)
            {
                const auto position = (float) (round % 97) / 96.0f;

                for (size_t i = 0; i < lanes.size(); ++i)
                {
                    const auto& parameter = *processor.apvts.getParameter (lanes[i].parameterID);

                    if (round > 1 && parameter.getValue() != leftAt[i])
                        ++valuesSetBack;

                    processor.setValue (lanes[i].parameterID, lanes[i].from + (lanes[i].to - lanes[i].from) * position);
                    leftAt[i] = parameter.getValue();
                }

                rounds.store (round);

                // Without a pause, still lets a thread waiting on the same core go on.
                if (pauseBetweenRounds.count() > 0)
                    std::this_thread::sleep_for (pauseBetweenRounds);
                else
                    std::this_thread::yield();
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

    /** Returns once the host has finished this many more rounds. */
    void waitForRounds (int count) const
    {
        for (const auto seen = rounds.load(); rounds.load() < seen + count;)
            std::this_thread::yield();
    }

    /** How often a parameter no longer held the value the host had left it at. */
    int getValuesSetBack() const noexcept { return valuesSetBack.load(); }

private:
    savu::test::ControlTestProcessor& processor;
    const std::vector<Lane> lanes;
    std::atomic<bool> playing { true };
    std::atomic<int> rounds { 0 };
    std::atomic<int> valuesSetBack { 0 };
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
        automation.waitForRounds (1); // however little time a busy machine gave it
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

/** Counts the calls a tree makes to its listeners, on any thread. */
class TreeListenerCalls : private juce::ValueTree::Listener
{
public:
    explicit TreeListenerCalls (const juce::ValueTree& treeToWatch) : tree (treeToWatch) { tree.addListener (this); }
    ~TreeListenerCalls() override { tree.removeListener (this); }

    int count() const noexcept { return calls.load(); }

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++calls; }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { ++calls; }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { ++calls; }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { ++calls; }
    void valueTreeParentChanged (juce::ValueTree&) override { ++calls; }

    juce::ValueTree tree;
    std::atomic<int> calls { 0 };
};

/** A listener of a parameter's own entry in the tree hears a write before
    the tree's own listener, which listens to the whole tree. Holding every
    write there until the host has moved the parameter on puts the host's
    move between the recorder's read of the value and the tree's listener,
    every time instead of by chance. */
class HostMovesOnDuringEachWrite : private juce::ValueTree::Listener
{
public:
    HostMovesOnDuringEachWrite (const juce::ValueTree& state, const HostAutomation& hostToWaitFor) : host (hostToWaitFor)
    {
        for (const auto& entry : state)
            entries.push_back (entry);

        for (auto& entry : entries)
            entry.addListener (this);
    }

    ~HostMovesOnDuringEachWrite() override
    {
        for (auto& entry : entries)
            entry.removeListener (this);
    }

    int count() const noexcept { return writesHeld.load(); }

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
    {
        // The round under way may have set this parameter before the write:
        // the one after it sets it after.
        host.waitForRounds (2);
        ++writesHeld;
    }

    const HostAutomation& host;
    std::vector<juce::ValueTree> entries;
    std::atomic<int> writesHeld { 0 };
};

/** Counts the parameter changes the processor reports to the host on the
    message thread. While the host automates from a thread of its own, only
    the recorder runs there. */
class ChangesReportedOnTheMessageThread : private juce::AudioProcessorListener
{
public:
    explicit ChangesReportedOnTheMessageThread (juce::AudioProcessor& processorToHear) : processor (processorToHear) { processor.addListener (this); }
    ~ChangesReportedOnTheMessageThread() override { processor.removeListener (this); }

    int count() const noexcept { return changes.load(); }

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            ++changes;
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    std::atomic<int> changes { 0 };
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

TEST_F (ParameterTreeRecorderTest, SavingOnTheHostsThreadDuringAutomationLeavesTheLiveTreeAlone)
{
    processor.getTreeRecorder().flushParameterValues();

    // After the tree's last copy: the saves have a value that the live tree lacks.
    processor.setValue ("amount", 12.0f);

    const auto before = processor.apvts.state.createCopy();
    const TreeListenerCalls listenerCalls (processor.apvts.state);

    {
        HostAutomation automation (processor, lanesOfEveryParameter);

        std::thread ([this]
        {
            for (int save = 0; save < 20; ++save)
            {
                juce::MemoryBlock chunk;
                processor.getStateInformation (chunk);
            }
        }).join();
    }

    EXPECT_EQ (listenerCalls.count(), 0) << "saving called the tree's listeners";
    EXPECT_TRUE (processor.apvts.state.isEquivalentTo (before))
        << "saving changed the live tree from\n" << before.toXmlString() << "to\n" << processor.apvts.state.toXmlString();
}

TEST_F (ParameterTreeRecorderTest, CopyingWhileTheHostSweepsNeitherSetsAParameterBackNorReportsAChange)
{
    const ChangesReportedOnTheMessageThread reported (processor);
    HostAutomation automation (processor, lanesOfEveryParameter, std::chrono::microseconds (0));

    {
        const HostMovesOnDuringEachWrite hostMovesOn (processor.apvts.state, automation);

        for (int copy = 0; copy < 100; ++copy)
        {
            automation.waitForRounds (1);
            processor.getTreeRecorder().flushParameterValues();
        }

        ASSERT_GT (hostMovesOn.count(), 0) << "the recorder wrote nothing";
    }

    automation.stop();

    EXPECT_EQ (automation.getValuesSetBack(), 0) << "the recorder set parameters back to values it had read before the host moved them";
    EXPECT_EQ (reported.count(), 0) << "the recorder's copies reached the host as parameter changes";
}

TEST_F (ParameterTreeRecorderTest, UndoingAGestureBegunBeforeTheNextCopyReturnsToTheValueTheHostLeft)
{
    auto& undoManager = processor.getUndoManager();
    auto& amount = *processor.apvts.getParameter ("amount");

    processor.setValue ("amount", 20.0f);
    processor.getTreeRecorder().flushParameterValues();
    undoManager.clearUndoHistory();

    // The host moves it; the recorder has not copied that yet when the user grabs the control.
    std::thread ([this] { processor.setValue ("amount", 50.0f); }).join();

    juce::ParameterAttachment control (amount, [] (float) {}, &undoManager);
    control.beginGesture();
    control.setValueAsPartOfGesture (80.0f);
    control.endGesture();
    ASSERT_EQ (processor.value ("amount"), 80.0f);

    ASSERT_TRUE (undoManager.undo());
    EXPECT_EQ (processor.value ("amount"), 50.0f) << "undo must return to where the host left the parameter, not to an older value";
}
