/*
 * Tests the interval knob PitchNoteSlider: its popup menu of 29 intervals, its read-only value
 * text, how a menu choice becomes one host gesture and one undo step, and how parameter changes
 * from other threads reach the menu only on the message thread. The fixture builds a processor and
 * a TestEditor holding two knobs on pitchNote1 and pitchNote2, with a SavuLookAndFeel set as the
 * default. Helpers read menus and run their items through MenuItemIterator without opening them.
 * PitchNoteSliderMouseTest puts the editor in a SyntheticMouseWindow and drives it with real
 * clicks, drags and keys, finding an open menu as an extra child of the editor.
 */
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/LockCounter.h"
#include "tests/support/SnapshotFiles.h"
#include "tests/support/TemporaryDataFolders.h"

#include "editor/PitchNoteSlider.h"
#include "editor/SavuLookAndFeel.h"
#include "editor/SavuPropertyKeys.h"
#include "pluginCore/gui/controls/ParameterValueHandover.h"
#include "processor/SavuAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <new>
#include <set>
#include <stdexcept>
#include <thread>

namespace
{
using savu::test::SyntheticMouseWindow;
using savu::test::pumpMessagesFor;
using savu::test::pumpMessagesUntil;

// A plain copy of one item's text, tick and enabled flags, so tests compare values instead of
// PopupMenu items.
struct MenuEntry
{
    juce::String text;
    bool ticked;
    bool enabled;
};

// Walks the menu in display order, so entry 0 is the top item the user sees.
std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        entries.push_back ({ it.getItem().text, it.getItem().isTicked, it.getItem().isEnabled });

    return entries;
}

/** The text of the one ticked entry; empty when none or several are. */
juce::String tickedEntry (const juce::PopupMenu& menu)
{
    juce::StringArray ticked;

    for (const auto& entry : entriesOf (menu))
        if (entry.ticked)
            ticked.add (entry.text);

    // An empty result for several ticks makes a double tick fail comparisons just as no tick
    // would.
    return ticked.size() == 1 ? ticked[0] : juce::String();
}

// Runs the matching item's action directly without showing the menu, so tests without a display
// can still choose. ASSERT_TRUE and FAIL here return only from this helper, not from the calling
// test.
void choose (juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        if (it.getItem().text == text)
        {
            // The menu calls a copy of the action once it has closed.
            const auto action = it.getItem().action;
            ASSERT_TRUE (action != nullptr);
            action();
            return;
        }
    }

    FAIL() << "no item " << text;
}

/** Counts the change gestures of one parameter and the values set between them. */
struct GestureCounter : public juce::AudioProcessorParameter::Listener
{
    explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCounter() override { parameter.removeListener (this); }

    // Pushes, for each value change, whether a gesture was open at that moment, so a change made
    // outside begin and end shows up as false.
    void parameterValueChanged (int, float) override { valueChangedInsideGesture.push_back (open > 0); }

    // begun and ended only count calls, while open tracks how many gestures are still unfinished.
    void parameterGestureChanged (int, bool starting) override
    {
        if (starting)
        {
            ++begun;
            ++open;
        }
        else
        {
            ++ended;
            --open;
        }
    }

    juce::AudioProcessorParameter& parameter;
    int begun = 0, ended = 0, open = 0;
    std::vector<bool> valueChangedInsideGesture;
};

/** The host's editor window, with the two interval knobs set up as the main
    view sets them up. */
class TestEditor : public juce::AudioProcessorEditor
{
public:
    // Both knobs get the same properties, rotary range and drag sensitivity.
    // setInterceptsMouseClicks (false, true) stops the slider itself from taking clicks but lets
    // its children, such as the text box, take them.
    explicit TestEditor (SavuAudioProcessor& owner)
        : juce::AudioProcessorEditor (owner),
          shift1 (owner, "pitchNote1", "Shift I"),
          shift2 (owner, "pitchNote2", "Shift II")
    {
        for (auto* control : { &shift1, &shift2 })
        {
            auto& knob = control->getSlider();
            knob.getProperties().set (SavuPropertyKeys::centered, true);
            knob.getProperties().set (SavuPropertyKeys::buttonSlider, true);
            knob.setRotaryParameters (3.9444442f, 8.6219263f, true);
            knob.setMouseDragSensitivity (125);
            knob.setInterceptsMouseClicks (false, true);
            knob.animator.attachTo (&knob);
            addAndMakeVisible (*control);
        }

        // Both knobs end at y 170, well above the point where the mouse fixture parks the pointer.
        setSize (420, 640);
        shift1.setBounds (20, 20, 120, 150);
        shift2.setBounds (160, 20, 120, 150);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff3a3a3a)); }

    PitchNoteSlider shift1, shift2;
};

class PitchNoteSliderTest : public ::testing::Test
{
protected:
    // The default look and feel is set before the editor exists, so the knobs use it as they are
    // built.
    PitchNoteSliderTest()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        editor = std::make_unique<TestEditor> (processor);
    }

    ~PitchNoteSliderTest() override
    {
        // The editor goes first, then the default is cleared before lookAndFeel, a member, is
        // destroyed with the fixture.
        editor.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // The id must name a parameter in the processor's tree; the pointer is dereferenced unchecked.
    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.apvts.getParameter (id); }

    // Converts each interval index to the 0..1 range and sets it on a new thread, joining it.
    // Every setValueNotifyingHost call, and the listener calls it makes on that thread, has
    // finished when this returns.
    void setFromAnotherThread (const juce::String& id, std::initializer_list<int> indexes)
    {
        auto& target = parameter (id);
        std::thread automation ([&target, indexes]
                                {
                                    for (const auto index : indexes)
                                        target.setValueNotifyingHost (target.convertTo0to1 ((float) index));
                                });
        automation.join();
    }

    /** The knob's value text box (fails the test when there is none). */
    static juce::Label& textBox (PitchNoteSlider& control)
    {
        // Takes the first Label child of the slider.
        for (auto* child : control.getSlider().getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return *label;

        // An exception rather than an assertion because a reference must be returned; gtest
        // reports the uncaught exception as a failure.
        throw std::runtime_error ("the knob has no text box");
    }

    // Declared before processor, so it is built before it and destroyed after it.
    savu::test::TemporaryDataFolders dataFolders;
    SavuAudioProcessor processor;
    SavuLookAndFeel lookAndFeel;
    std::unique_ptr<TestEditor> editor;
};

//==============================================================================
TEST_F (PitchNoteSliderTest, MenuListsTheTwentyNineIntervalsFromHighestToLowestWithTheCurrentOneTicked)
{
    // The names are numbered like the parameter: index 0 is the lowest interval, 28 the highest.
    const auto names = PitchNoteSlider::getIntervalMenuNames();
    ASSERT_EQ (names.size(), 29);
    EXPECT_EQ (names[0], "-1 Octave");
    EXPECT_EQ (names[27], "+1 Octave + 5th");
    EXPECT_EQ (names[28], "+2 Octave");

    const auto entries = entriesOf (editor->shift1.getMenu());
    ASSERT_EQ (entries.size(), 29u);

    // The menu reverses that order: position p shows names[28 - p], so the top entry is index 28
    // and the bottom one index 0.
    for (size_t position = 0; position < entries.size(); ++position)
    {
        SCOPED_TRACE (position);
        EXPECT_EQ (entries[position].text, names[28 - (int) position]);
        EXPECT_TRUE (entries[position].enabled);
    }

    EXPECT_EQ (entries.front().text, "+2 Octave");
    EXPECT_EQ (entries[1].text, "+1 Octave + 5th");
    EXPECT_EQ (entries.back().text, "-1 Octave");

    // The defaults: 26 and 28.
    EXPECT_EQ (tickedEntry (editor->shift1.getMenu()), "+1 Octave");
    EXPECT_TRUE (entriesOf (editor->shift2.getMenu()).front().ticked);
    EXPECT_EQ (tickedEntry (editor->shift2.getMenu()), "+2 Octave");
}

TEST_F (PitchNoteSliderTest, ValueTextCannotBeTypedInto)
{
    auto& box = textBox (editor->shift1);
    EXPECT_FALSE (editor->shift1.getSlider().isTextBoxEditable());
    EXPECT_FALSE (box.isEditableOnSingleClick());
    EXPECT_FALSE (box.isEditableOnDoubleClick());
    // Shows a shortened form of the name for the default index 26.
    EXPECT_EQ (box.getText(), "+1 Oct.");
}

TEST_F (PitchNoteSliderTest, ChoosingAnIntervalSetsTheParameterAndMovesTheTick)
{
    auto& shift = editor->shift1;
    choose (shift.getMenu(), "-1 Octave");

    // Converting the normalised value back gives the interval index, 0 here, which the slider
    // value matches.
    EXPECT_FLOAT_EQ (parameter ("pitchNote1").convertFrom0to1 (parameter ("pitchNote1").getValue()), 0.0f);
    EXPECT_EQ (shift.getSlider().getValue(), 0.0);
    // Index 0 is the last entry because of the reversed order.
    EXPECT_TRUE (entriesOf (shift.getMenu()).back().ticked);
    EXPECT_EQ (tickedEntry (shift.getMenu()), "-1 Octave");

    choose (shift.getMenu(), "+1 Octave + 5th");
    EXPECT_FLOAT_EQ (parameter ("pitchNote1").convertFrom0to1 (parameter ("pitchNote1").getValue()), 27.0f);
    EXPECT_EQ (tickedEntry (shift.getMenu()), "+1 Octave + 5th");

    // The other knob is untouched.
    EXPECT_EQ (tickedEntry (editor->shift2.getMenu()), "+2 Octave");
}

TEST_F (PitchNoteSliderTest, AChoiceIsOneGestureAroundTheChangeSoHostsRecordIt)
{
    GestureCounter gestures (parameter ("pitchNote1"));
    // One choice must give exactly one begin, one end and one value change made while that gesture
    // was open.
    choose (editor->shift1.getMenu(), "+Perfect 5th");

    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1);
    ASSERT_EQ (gestures.valueChangedInsideGesture.size(), 1u);
    EXPECT_TRUE (gestures.valueChangedInsideGesture[0]);

    // Choosing the current interval again changes nothing.
    choose (editor->shift1.getMenu(), "+Perfect 5th");
    // Only the value changes are checked again; no new one is recorded for the same interval.
    EXPECT_EQ (gestures.valueChangedInsideGesture.size(), 1u);
}

TEST_F (PitchNoteSliderTest, EachChoiceIsOneUndoStep)
{
    auto& undo = processor.getUndoManager();
    auto& target = parameter ("pitchNote1");
    const auto value = [&target] { return juce::roundToInt (target.convertFrom0to1 (target.getValue())); };
    const auto storedValue = [this] { return (int) processor.apvts.state.getChildWithProperty ("id", "pitchNote1")["value"]; };

    // Cleared so the two undo steps below can only be the two choices.
    undo.clearUndoHistory();

    choose (editor->shift1.getMenu(), "+Perfect 5th");
    // +Perfect 5th is index 21 and -minor 3rd is 9. Each wait lets the value stored in the state
    // tree catch up before the next choice.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return storedValue() == 21; }));
    choose (editor->shift1.getMenu(), "-minor 3rd");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return storedValue() == 9; }));

    // The first undo returns to 21, the second to the default 26, and the tick follows each time.
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (value(), 21);
    EXPECT_EQ (tickedEntry (editor->shift1.getMenu()), "+Perfect 5th");

    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (value(), 26);
    EXPECT_EQ (tickedEntry (editor->shift1.getMenu()), "+1 Octave");
}

TEST_F (PitchNoteSliderTest, AChangeFromAnotherThreadReachesTheMenuOnTheMessageThread)
{
    // Index 5 is -Perfect 5th; the tick is only checked after pumping, because the change came
    // from a thread other than the message thread.
    setFromAnotherThread ("pitchNote2", { 5 });
    ASSERT_TRUE (pumpMessagesUntil ([this] { return tickedEntry (editor->shift2.getMenu()) == "-Perfect 5th"; }));

    // A burst ends on its last value.
    setFromAnotherThread ("pitchNote2", { 3, 7, 11 });
    // Of 3, 7 and 11 only 11, -minor 2nd, must end up ticked.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return tickedEntry (editor->shift2.getMenu()) == "-minor 2nd"; }));
    // The extra pump checks that no later update from the earlier values overwrites it and that no
    // entry gets added.
    pumpMessagesFor (100);
    EXPECT_EQ (tickedEntry (editor->shift2.getMenu()), "-minor 2nd");
    EXPECT_EQ (entriesOf (editor->shift2.getMenu()).size(), 29u);
}

TEST_F (PitchNoteSliderTest, TheMenuFollowsTheParameterEvenBeforeTheKnobHasCaughtUp)
{
    // The tree's callback can arrive while the slider still shows the old
    // value (its attachment updates it on its own schedule): the menu must
    // tick the parameter's value, not the slider's.
    auto& target = parameter ("pitchNote1");
    target.setValue (target.convertTo0to1 (14.0f)); // no notification: the slider stays at 26
    ASSERT_EQ (editor->shift1.getSlider().getValue(), 26.0);

    // Calls the callback directly with index 14 (+10 cents) while the slider still reads 26, so
    // the tick can only come from the parameter.
    editor->shift1.parameterChanged ("pitchNote1", 14.0f);
    EXPECT_EQ (tickedEntry (editor->shift1.getMenu()), "+10 cents");
}

TEST_F (PitchNoteSliderTest, ItsCallbackOnAnotherThreadTakesNoLockAndAllocatesNothingAndTheMenuFollowsAtTheNextPoll)
{
    auto& target = parameter ("pitchNote1");
    auto& shift = editor->shift1;
    int allocations = -1, locks = -1;

    std::thread audio ([&]
    {
        const juce::String id ("pitchNote1");
        shift.parameterChanged (id, 26.0f); // first touch of anything lazily made

        // The counters start after the warm-up call, so only the loop is measured.
        savu::test::ScopedAllocationCounter counter;
        savu::test::ScopedLockCounter lockCounter;

        for (const auto index : { 3, 17, 9 })
        {
            // As the tree would: the parameter holds the value before its
            // listeners hear of it.
            target.setValue (target.convertTo0to1 ((float) index));
            shift.parameterChanged (id, (float) index);
        }

        // Read while the counters are still in scope; -1 remains if the thread never reaches this
        // point.
        allocations = counter.getCount();
        locks = lockCounter.getCount();
    });
    audio.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);

    // The menu is the message thread's: the other thread left it alone.
    EXPECT_EQ (tickedEntry (shift.getMenu()), "+1 Octave");
    // The last value, 9, shows as -minor 3rd only once the message thread has polled.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return tickedEntry (shift.getMenu()) == "-minor 3rd"; }));
    EXPECT_EQ (entriesOf (shift.getMenu()).size(), 29u);
}

TEST_F (PitchNoteSliderTest, KnobsComingAndGoingWhileAutomationRunsNeverCrash)
{
    // Under automation the host thread calls the tree's listeners at any
    // moment, also while a knob is being built or destroyed (an editor
    // opening or closing).
    std::atomic<bool> running { true };
    // Sets both parameters in a tight loop until the message thread has built and destroyed all 60
    // knobs. pitchNote2 steps by 7 modulo 29, so both cycle through every index at different
    // rates.
    std::thread automation ([this, &running]
    {
        auto& first = parameter ("pitchNote1");
        auto& second = parameter ("pitchNote2");

        for (int i = 0; running; ++i)
        {
            first.setValueNotifyingHost (first.convertTo0to1 ((float) (i % 29)));
            second.setValueNotifyingHost (second.convertTo0to1 ((float) ((i * 7) % 29)));
        }
    });

    for (int round = 0; round < 60; ++round)
    {
        // Knobs alternate between the two parameters. Every third round pumps for a little longer
        // than one poll interval, so a poll can run while automation still calls in.
        auto knob = std::make_unique<PitchNoteSlider> (processor, round % 2 == 0 ? "pitchNote1" : "pitchNote2", "Shift");

        if (round % 3 == 0)
            pumpMessagesFor (ov::pluginCore::ParameterValueHandover::pollIntervalMs + 5);

        knob.reset();
    }

    running = false;
    automation.join();

    // The knobs that stayed follow the last values.
    const auto interval = [this] (const juce::String& id)
    {
        // Rounded because a normalised value converted back may land fractionally off an integer
        // index.
        return juce::roundToInt (parameter (id).convertFrom0to1 (parameter (id).getValue()));
    };
    const auto names = PitchNoteSlider::getIntervalMenuNames();
    // names is indexed by interval, not by menu position, since tickedEntry returns the item's
    // text.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return tickedEntry (editor->shift1.getMenu()) == names[interval ("pitchNote1")]; }));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return tickedEntry (editor->shift2.getMenu()) == names[interval ("pitchNote2")]; }));
}

TEST_F (PitchNoteSliderTest, ADestroyedKnobIsNeitherPolledNorCalledByTheTree)
{
    // Scribbled over once destroyed: a poll or a parameter callback that
    // still reached it would crash.
    alignas (PitchNoteSlider) unsigned char storage[sizeof (PitchNoteSlider)];
    // Placement new into local storage lets the test destroy the knob and then overwrite its
    // memory without freeing it.
    auto* doomed = new (storage) PitchNoteSlider (processor, "pitchNote1", "Shift I");
    setFromAnotherThread ("pitchNote1", { 12 }); // waiting for its poll
    doomed->~PitchNoteSlider();
    std::memset (storage, 0xa5, sizeof (storage));

    // Three poll intervals give any poll still registered for the destroyed knob time to run.
    pumpMessagesFor (3 * ov::pluginCore::ParameterValueHandover::pollIntervalMs);
    // Changes from the message thread and from another thread must now reach only the editor's
    // live knob, which ends on 14, +10 cents.
    parameter ("pitchNote1").setValueNotifyingHost (parameter ("pitchNote1").convertTo0to1 (13.0f));
    setFromAnotherThread ("pitchNote1", { 14 });
    EXPECT_TRUE (pumpMessagesUntil ([this] { return tickedEntry (editor->shift1.getMenu()) == "+10 cents"; }));
}

//==============================================================================
/** The editor in a window, clicked and dragged through its peer. */
class PitchNoteSliderMouseTest : public PitchNoteSliderTest
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DISPLAY();

        // Every test below needs a real window peer.
        mouse = std::make_unique<SyntheticMouseWindow> (*editor, juce::Point<int> (40, 40));
        ASSERT_NE (mouse->getPeer(), nullptr);
        // Parks the pointer at (5, 600), below both knobs.
        mouse->moveTo ({ 5.0f, 600.0f });
        // Counted before any click, so a menu the editor shows later as its child sits at index
        // childrenBefore.
        childrenBefore = editor->getNumChildComponents();
    }

    void TearDown() override
    {
        // Menus are dismissed and messages pumped before the window goes, so no open menu outlives
        // it.
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessagesFor (20);
        mouse.reset();
    }

    juce::Point<float> centreOfText (PitchNoteSlider& control)
    {
        return editor->getLocalArea (&control.getSlider(), textBox (control).getBounds()).toFloat().getCentre();
    }

    /** Clicks the control's value text without moving; the menu that opened, if any. */
    juce::Component* clickOnText (PitchNoteSlider& control)
    {
        const auto text = centreOfText (control);
        mouse->moveTo (text);
        mouse->click (text);
        return openMenu();
    }

    /** The menu window that the editor shows as its child, if any. */
    juce::Component* openMenu() const
    {
        // Assumes the menu is added after every existing child, at index childrenBefore.
        return editor->getNumChildComponents() > childrenBefore ? editor->getChildComponent (childrenBefore) : nullptr;
    }

    std::unique_ptr<SyntheticMouseWindow> mouse;
    int childrenBefore = 0;
};

TEST_F (PitchNoteSliderMouseTest, AClickOnTheTextOpensTheMenuInTwoColumnsOfTextHighItems)
{
    auto* menu = clickOnText (editor->shift1);
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (menu->getNumChildComponents(), 29);

    std::set<int> columns;

    for (auto* item : menu->getChildren())
    {
        // Distinct x positions are counted as columns; two or more means the items wrap.
        columns.insert (item->getX());
        EXPECT_EQ (item->getHeight(), textBox (editor->shift1).getHeight());
    }

    EXPECT_GE (columns.size(), 2u);

    // The menu hangs off the text box.
    const auto boxInEditor = editor->getLocalArea (&editor->shift1.getSlider(), textBox (editor->shift1).getBounds());
    // Below, above or to the right of the text box, so the menu never covers it.
    EXPECT_TRUE (menu->getBounds().getY() >= boxInEditor.getBottom() || menu->getBounds().getBottom() <= boxInEditor.getY()
                 || menu->getBounds().getX() >= boxInEditor.getRight());

    // A click is not a change.
    EXPECT_EQ (editor->shift1.getSlider().getValue(), 26.0);

    // The open menu, for a look: the current interval is the pale bar.
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    ASSERT_TRUE (savu::test::saveSnapshot (image, "IntervalMenu.png"));
    // Child 2 is +1 Octave because the menu runs from index 28 down: 28, 27, 26.
    auto* ticked = menu->getChildComponent (2); // "+1 Octave"
    const auto tickedArea = editor->getLocalArea (menu, ticked->getBounds());
    EXPECT_TRUE (savu::test::coloursMatch (image.getPixelAt (tickedArea.getX() + 4, tickedArea.getCentreY()),
                                           juce::Colour (0xffc4e3ed)));
}

TEST_F (PitchNoteSliderMouseTest, ADragOnTheTextTurnsTheKnobAndOpensNoMenu)
{
    const auto text = centreOfText (editor->shift1);
    mouse->moveTo (text);
    // A 40-pixel downward drag, which should lower the interval.
    mouse->drag (text, { 0.0f, 40.0f }); // down: lower intervals

    EXPECT_EQ (openMenu(), nullptr);
    EXPECT_LT (editor->shift1.getSlider().getValue(), 26.0);
    EXPECT_LT (parameter ("pitchNote1").getValue(), parameter ("pitchNote1").convertTo0to1 (26.0f));
}

TEST_F (PitchNoteSliderMouseTest, RightClicksAndCtrlAltClicksDoNothing)
{
    const auto text = centreOfText (editor->shift2);
    mouse->moveTo (text);
    GestureCounter gestures (parameter ("pitchNote2"));

    // A right press, and a left press with ctrl and alt, are each moved 30 pixels and released.
    // Neither may open the menu, move the slider off 28 or begin a gesture.
    for (const auto mods : { juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier
                                                 | juce::ModifierKeys::altModifier) })
    {
        SCOPED_TRACE (mods.getRawFlags());
        mouse->press (text, mods);
        mouse->send (text + juce::Point<float> (0.0f, 30.0f), mods);
        mouse->release (text + juce::Point<float> (0.0f, 30.0f));
        EXPECT_EQ (openMenu(), nullptr);
    }

    EXPECT_EQ (editor->shift2.getSlider().getValue(), 28.0);
    EXPECT_EQ (gestures.begun, 0);
}

TEST_F (PitchNoteSliderMouseTest, PickingFromTheOpenMenuSetsTheIntervalInOneGesture)
{
    // The open menu closes as soon as no window of this process has the
    // focus, which other tests on the same display may take at any time; so
    // the item is chosen at once, with the keys, before any message runs.
    auto* menu = clickOnText (editor->shift1);
    ASSERT_NE (menu, nullptr);
    GestureCounter gestures (parameter ("pitchNote1"));

    // keyPressed is called on the menu component directly rather than sent through the peer.
    menu->keyPressed (juce::KeyPress (juce::KeyPress::upKey)); // from nothing: the last item
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

    // The item's action runs once the menu has closed.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return editor->shift1.getSlider().getValue() == 0.0; }));
    EXPECT_TRUE (pumpMessagesUntil ([this] { return openMenu() == nullptr; }));
    EXPECT_EQ (tickedEntry (editor->shift1.getMenu()), "-1 Octave");
    // Normalised 0 is index 0, the bottom of the range.
    EXPECT_FLOAT_EQ (parameter ("pitchNote1").getValue(), 0.0f);
    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1);
    ASSERT_EQ (gestures.valueChangedInsideGesture.size(), 1u);
    EXPECT_TRUE (gestures.valueChangedInsideGesture[0]);
}

} // namespace
