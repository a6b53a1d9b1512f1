/*
 * Tests the animator that follows a component's mouse and visibility events, starting a timed
 * phase for each event and asking for repaints until the phase runs out. The fixture attaches a
 * counting animator to a plain component and calls timerCallback by hand. Each tick adds 40 ms, so
 * a 160 ms phase ends after four ticks, after which the state falls back to idle and the timer
 * stops. The window tests send synthetic mouse moves through a real window to check entry and exit
 * across a child and during a drag. The remaining tests destroy an animator or its target while it
 * is still watched and check that no call reaches the dead object.
 */
#include "pluginCore/gui/controls/AnimatedComponent.h"
#include "pluginCore/gui/controls/ComponentMouseAnimator.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/MouseWindowTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

using ov::pluginCore::ComponentMouseAnimator;
using savu::test::makeMouseEvent;
using Phase = ComponentMouseAnimator::Phase;

namespace
{
/** Counts the repaints it asks for. */
class CountingAnimator : public ComponentMouseAnimator
{
public:
    // Counts each repaint request, then forwards it so that the base behaviour still runs.
    void refreshComponent() override
    {
        ++refreshes;
        ComponentMouseAnimator::refreshComponent();
    }

    int refreshes = 0;
};

class ComponentMouseAnimatorTest : public ::testing::Test
{
protected:
    // The target is attached in the constructor, so every test starts attached with all phases run
    // out.
    ComponentMouseAnimatorTest()
    {
        target.setSize (100, 40);
        animator.attachTo (&target);
    }

    // The timer callback is called directly instead of waiting on the message loop, which keeps
    // the elapsed times exact: each call adds one 40 ms interval.
    void tick (int count)
    {
        for (int i = 0; i < count; ++i)
            animator.timerCallback();
    }

    juce::Component target;
    CountingAnimator animator;
};
} // namespace

TEST_F (ComponentMouseAnimatorTest, AttachingLeavesEveryPhaseRunOutAndTheTimerStopped)
{
    EXPECT_EQ (animator.getTarget(), &target);
    EXPECT_EQ (animator.getState(), ComponentMouseAnimator::idle);
    EXPECT_FALSE (animator.isTimerRunning());
    EXPECT_FALSE (animator.isMouseInside());

    // After attaching, each phase reports its elapsed time equal to its 160 ms duration, so
    // nothing animates until an event arrives.
    for (auto phase : { Phase::enterPhase, Phase::exitPhase, Phase::downPhase, Phase::upPhase, Phase::shownPhase })
    {
        EXPECT_EQ (animator.getElapsedMs (phase), 160);
        EXPECT_EQ (animator.getDurationMs (phase), 160);
        EXPECT_EQ (animator.getProgress (phase), 1.0f);
    }

    // With no target the duration is 0, yet progress still reads as finished.
    ComponentMouseAnimator unattached;
    EXPECT_EQ (unattached.getDurationMs (Phase::enterPhase), 0);
    EXPECT_EQ (unattached.getProgress (Phase::enterPhase), 1.0f);
}

TEST_F (ComponentMouseAnimatorTest, EachEventRunsItsPhaseForFourTicksThenTheAnimatorRestsAndStops)
{
    struct Case
    {
        const char* name;
        std::function<void (ComponentMouseAnimator&, juce::Component&)> event;
        Phase phase;
        int state;
    };

    // The shown case toggles the target's visibility instead of calling the animator, so it checks
    // that the animator listens to the target itself.
    const Case cases[] {
        { "enter", [] (auto& a, auto& c) { a.mouseEnter (makeMouseEvent (c)); }, Phase::enterPhase, ComponentMouseAnimator::entered },
        { "down", [] (auto& a, auto& c) { a.mouseDown (makeMouseEvent (c)); }, Phase::downPhase, ComponentMouseAnimator::pressed },
        { "up", [] (auto& a, auto& c) { a.mouseUp (makeMouseEvent (c)); }, Phase::upPhase, ComponentMouseAnimator::released },
        { "shown", [] (auto&, auto& c) { c.setVisible (false); c.setVisible (true); }, Phase::shownPhase, ComponentMouseAnimator::shown },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Reattaching resets the phase and state, so each case starts from idle.
        animator.attachTo (&target);
        animator.refreshes = 0;

        c.event (animator, target);
        EXPECT_EQ (animator.getState(), c.state);
        EXPECT_EQ (animator.getElapsedMs (c.phase), 0);
        EXPECT_TRUE (animator.isTimerRunning());
        EXPECT_EQ (animator.getTickInterval(), 40);

        // Three ticks of 40 ms give 120 ms of 160, so progress is 0.75, with one refresh per tick.
        tick (3);
        EXPECT_EQ (animator.getElapsedMs (c.phase), 120);
        EXPECT_FLOAT_EQ (animator.getProgress (c.phase), 0.75f);
        EXPECT_EQ (animator.refreshes, 3);
        EXPECT_EQ (animator.getState(), c.state);
        EXPECT_TRUE (animator.isTimerRunning());

        // The fourth tick reaches 160 ms, so progress is 1, the state returns to idle and the
        // timer stops.
        tick (1);
        EXPECT_EQ (animator.getProgress (c.phase), 1.0f);
        EXPECT_EQ (animator.refreshes, 4);
        EXPECT_EQ (animator.getState(), ComponentMouseAnimator::idle);
        EXPECT_FALSE (animator.isTimerRunning());
    }
}

TEST_F (ComponentMouseAnimatorTest, RepeatingTheLastEventDoesNotRestartItsPhase)
{
    animator.mouseDown (makeMouseEvent (target));
    tick (1);
    // A second press with no other event between keeps the elapsed time at 40 ms instead of
    // resetting it to 0.
    animator.mouseDown (makeMouseEvent (target));
    EXPECT_EQ (animator.getElapsedMs (Phase::downPhase), 40);

    // Another event in between restarts it.
    animator.mouseUp (makeMouseEvent (target));
    animator.mouseDown (makeMouseEvent (target));
    EXPECT_EQ (animator.getElapsedMs (Phase::downPhase), 0);
    EXPECT_EQ (animator.getElapsedMs (Phase::upPhase), 0);
}

TEST_F (ComponentMouseAnimatorTest, EnteringTwiceStartsOnePhaseAndLeavingNeedsAnEntryFirst)
{
    // An exit with no entry before it is ignored and starts no timer.
    animator.mouseExit (makeMouseEvent (target));
    EXPECT_EQ (animator.getState(), ComponentMouseAnimator::idle);
    EXPECT_FALSE (animator.isTimerRunning());

    animator.mouseEnter (makeMouseEvent (target));
    tick (2);
    animator.mouseDown (makeMouseEvent (target));
    animator.mouseEnter (makeMouseEvent (target)); // a child of the target, entered while inside
    EXPECT_EQ (animator.getState(), ComponentMouseAnimator::pressed);
    EXPECT_TRUE (animator.isMouseInside());

    // A real exit, after an entry, moves the state to exited and starts the exit phase at 0.
    animator.mouseExit (makeMouseEvent (target));
    EXPECT_EQ (animator.getState(), ComponentMouseAnimator::exited);
    EXPECT_EQ (animator.getElapsedMs (Phase::exitPhase), 0);
    EXPECT_FALSE (animator.isMouseInside());
}

TEST_F (ComponentMouseAnimatorTest, HidingStartsNothing)
{
    target.setVisible (true);
    animator.attachTo (&target);
    // Showing the target starts a phase, but hiding it does not.
    target.setVisible (false);
    EXPECT_EQ (animator.getState(), ComponentMouseAnimator::idle);
    EXPECT_FALSE (animator.isTimerRunning());
}

TEST_F (ComponentMouseAnimatorTest, TheTimerRunsThePhaseOnTheMessageLoopAndStopsByItself)
{
    animator.mouseEnter (makeMouseEvent (target));

    // Run by the real timer, the phase gives the same four refreshes as four manual ticks, and the
    // timer stops itself.
    ASSERT_TRUE (savu::test::pumpMessagesUntil ([this] { return ! animator.isTimerRunning(); }));
    EXPECT_EQ (animator.refreshes, 4);
    EXPECT_EQ (animator.getState(), ComponentMouseAnimator::idle);
    EXPECT_EQ (animator.getElapsedMs (Phase::enterPhase), 160);
    EXPECT_TRUE (animator.isMouseInside());

    // Pumping on afterwards adds no refresh, which confirms that the timer really stopped.
    savu::test::pumpMessagesFor (100);
    EXPECT_EQ (animator.refreshes, 4);
}

TEST_F (ComponentMouseAnimatorTest, ReattachingForgetsTheOldTargetsPhaseAndEntry)
{
    animator.mouseEnter (makeMouseEvent (target));
    animator.mouseDown (makeMouseEvent (target));

    juce::Component other;
    // The entry and the press seen on the old target are dropped.
    animator.attachTo (&other);
    EXPECT_EQ (animator.getState(), ComponentMouseAnimator::idle);
    EXPECT_FALSE (animator.isMouseInside());
    EXPECT_FALSE (animator.isTimerRunning());

    animator.mouseDown (makeMouseEvent (other));
    EXPECT_EQ (animator.getElapsedMs (Phase::downPhase), 0);
    EXPECT_TRUE (animator.isTimerRunning());

    animator.mouseEnter (makeMouseEvent (other));
    EXPECT_EQ (animator.getState(), ComponentMouseAnimator::entered);
}

TEST_F (ComponentMouseAnimatorTest, ReattachingMovesTheWatchToTheNewTarget)
{
    juce::Component other;
    animator.attachTo (&other);
    EXPECT_EQ (animator.getTarget(), &other);

    // The old target is no longer watched, so showing it changes nothing, while showing the new
    // one starts the shown state.
    target.setVisible (true);
    EXPECT_EQ (animator.getState(), ComponentMouseAnimator::idle);

    other.setVisible (true);
    EXPECT_EQ (animator.getState(), ComponentMouseAnimator::shown);

    // Detaching stops the timer.
    animator.attachTo (nullptr);
    EXPECT_EQ (animator.getTarget(), nullptr);
    EXPECT_FALSE (animator.isTimerRunning());
}

TEST_F (ComponentMouseAnimatorTest, AGoneTargetIsNoLongerRepainted)
{
    auto doomed = std::make_unique<juce::Component>();
    animator.attachTo (doomed.get());
    animator.mouseDown (makeMouseEvent (*doomed));
    // The target is destroyed in the middle of a phase, with the timer still running.
    doomed.reset();

    EXPECT_EQ (animator.getTarget(), nullptr);
    tick (4); // repaints nothing and does not crash
    EXPECT_FALSE (animator.isTimerRunning());
}

namespace
{
/** A window with the target in it and a child inside the target, moved
    through by synthetic mouse events from the main mouse source, as JUCE
    delivers real ones: exit from the old component, then entry into the new. */
class AnimatorWindowTest : public savu::test::MouseWindowTest<>
{
protected:
    // The target spans (50,50) to (250,150) in the window, and the child spans (150,75) to
    // (200,125). So onChild (170,100) lies on the child, onTarget (60,60) lies on the target but
    // not the child, and outside (10,10) lies on neither. The returned point is where the mouse
    // starts.
    juce::Point<float> placeComponents() override
    {
        window.setSize (300, 200);
        target.setBounds (50, 50, 200, 100);
        child.setBounds (100, 25, 50, 50);
        target.addAndMakeVisible (child);
        window.addAndMakeVisible (target);
        return outside;
    }

    void moveTo (juce::Point<float> positionInWindow, juce::ModifierKeys mods = {}) { mouse->send (positionInWindow, mods); }

    const juce::Point<float> outside { 10.0f, 10.0f };
    const juce::Point<float> onTarget { 60.0f, 60.0f };
    const juce::Point<float> onChild { 170.0f, 100.0f };

    juce::Component target, child;
};
} // namespace

TEST_F (AnimatorWindowTest, MovingOntoAChildIsNotLeavingButLeavingTheAreaIs)
{
    CountingAnimator animator;
    animator.attachTo (&target);
    moveTo (outside);

    moveTo (onTarget);
    EXPECT_EQ (animator.getState(), ComponentMouseAnimator::entered);
    ASSERT_TRUE (animator.isMouseInside());
    // One manual tick puts the enter phase at 40 ms, so a restart back to 0 would show.
    animator.timerCallback();

    // Crossing onto the child and back gives the target an exit and then an entry, yet the state
    // stays entered.
    moveTo (onChild);
    moveTo (onTarget);
    EXPECT_EQ (animator.getState(), ComponentMouseAnimator::entered);
    EXPECT_EQ (animator.getElapsedMs (Phase::enterPhase), 40); // not restarted
    EXPECT_TRUE (animator.isMouseInside());

    moveTo (onChild);
    moveTo (outside);
    EXPECT_EQ (animator.getState(), ComponentMouseAnimator::exited);
    EXPECT_FALSE (animator.isMouseInside());
}

TEST_F (AnimatorWindowTest, DraggingOutOfTheTargetIsNotLeavingUntilTheRelease)
{
    CountingAnimator animator;
    animator.attachTo (&target);
    moveTo (outside);
    moveTo (onTarget);

    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    moveTo (onTarget, left);
    EXPECT_EQ (animator.getState(), ComponentMouseAnimator::pressed);

    // While the left button is held, leaving the target does not count as an exit; only the move
    // without buttons, the release, does.
    moveTo (outside, left);
    EXPECT_TRUE (animator.isMouseInside());

    moveTo (outside);
    EXPECT_EQ (animator.getState(), ComponentMouseAnimator::exited);
    EXPECT_FALSE (animator.isMouseInside());
}

TEST_F (AnimatorWindowTest, ADestroyedAnimatorIsNoLongerCalledByItsTarget)
{
    // The animator lives in storage that is scribbled over once it is
    // destroyed, so a call into it through a listener list that still held
    // it would crash instead of passing unnoticed.
    alignas (ComponentMouseAnimator) unsigned char storage[sizeof (ComponentMouseAnimator)];
    // The animator is built in local storage, attached, destroyed and then overwritten.
    auto* animator = new (storage) ComponentMouseAnimator();
    animator->attachTo (&target);
    animator->~ComponentMouseAnimator();
    std::memset (storage, 0xa5, sizeof (storage));

    // These moves give enter, press, release, exit, hide, show and resize events, each of which
    // would reach a listener still registered on the target.
    moveTo (outside);
    moveTo (onChild);
    moveTo (onChild, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    moveTo (onChild);
    moveTo (outside);
    target.setVisible (false);
    target.setVisible (true);
    target.setBounds (40, 40, 200, 100);
    SUCCEED();
}

TEST_F (AnimatorWindowTest, AnAnimatedComponentWatchingItselfCanBeDestroyedUnderTheMouse)
{
    // The label watches itself and is destroyed while the mouse is over it; the later exit and
    // hide must not reach it.
    auto label = std::make_unique<ov::pluginCore::AnimatedComponent<juce::Label>>();
    label->setBounds (0, 0, 200, 100);
    target.addAndMakeVisible (*label);
    label->animator.attachTo (label.get());

    moveTo (onTarget);
    EXPECT_TRUE (label->animator.isMouseInside());
    label.reset();

    moveTo (outside);
    target.setVisible (false);
    SUCCEED();
}

TEST (AnimatedComponent, CarriesAnAnimatorFoundByDynamicCast)
{
    ov::pluginCore::AnimatedComponent<juce::Label> label;
    juce::Component& asComponent = label;

    // Through a plain Component reference, the animated label is found as a
    // GenericComponentAnimator, and its animator starts with no target.
    auto* animated = dynamic_cast<ov::pluginCore::GenericComponentAnimator*> (&asComponent);
    ASSERT_NE (animated, nullptr);
    EXPECT_EQ (animated->animator.getTarget(), nullptr);

    animated->animator.attachTo (&label);
    EXPECT_EQ (animated->animator.getTarget(), &label);

    juce::Label plain;
    // A plain label does not carry an animator, so the cast yields nullptr.
    EXPECT_EQ (dynamic_cast<ov::pluginCore::GenericComponentAnimator*> (static_cast<juce::Component*> (&plain)), nullptr);
}
