/*
 * Tests the plug-in move detector against a real window on the test display. A fixture nests the
 * watched editor inside a scaling layer inside a top-level window, and gives the detector a
 * foreground test that reads a flag. Most tests call timerCallback directly to take one look at a
 * time, then read what the listener recorded. The checks cover window moves, foreground changes,
 * and whether the effective scale (display scale times the layer's transform) is even. In the
 * background only the foreground change is reported, and what changed meanwhile comes out on the
 * return to the front.
 */
#include "pluginCore/gui/platform/PluginMoveDetector.h"

#include "tests/support/MessagePump.h"
#include "tests/support/TestDisplay.h"

#include <gtest/gtest.h>

using ov::pluginCore::PluginMoveDetector;

namespace
{
/** Writes down every report as "moved", "background:0/1" or "even:0/1". */
struct RecordingListener final : PluginMoveDetector::Listener
{
    void pluginWindowMoved (PluginMoveDetector&) override { events.add ("moved"); }
    void applicationFocusChanged (PluginMoveDetector&, bool isInBackground) override { events.add (juce::String ("background:") + (isInBackground ? "1" : "0")); }
    void evenScaleFactorChanged (PluginMoveDetector&, bool even) override { events.add (juce::String ("even:") + (even ? "1" : "0")); }

    // std::exchange returns what was recorded and leaves the list empty, so each check sees only
    // the events since the previous take.
    juce::StringArray takeEvents() { return std::exchange (events, {}); }

    juce::StringArray events;
};

/** A window on the test display holding a scaling layer that holds the
    watched "editor", and a detector whose foreground test the test decides. */
class PluginMoveDetectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DISPLAY();
        display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        ASSERT_NE (display, nullptr);

        window.setBounds (100, 100, 400, 300);
        window.addAndMakeVisible (layer);
        layer.setBounds (0, 0, 200, 150);
        layer.addAndMakeVisible (editor);
        editor.setBounds (10, 10, 100, 80);
        // The window is already on the desktop when the detector is built.
        window.addToDesktop (0);
        window.setVisible (true);
        // The lambda reads inFront at each look, so tests can switch the foreground between calls.
        detector = std::make_unique<PluginMoveDetector> (editor, [this] { return inFront; });
    }

    void TearDown() override
    {
        // The detector is released before the window leaves the desktop, the reverse of the order
        // SetUp built them in.
        detector.reset();
        window.removeFromDesktop();
    }

    /** Shows the editor at this overall scale (the display's own included). */
    void setEffectiveScale (double scale)
    {
        // Divides out the display's own scale so that the product is the requested overall scale.
        // For example, on a display at 2.0, asking for 2.0 gives the layer a transform of 1.0.
        layer.setTransform (juce::AffineTransform::scale ((float) (scale / display->scale)));
    }

    const juce::Displays::Display* display = nullptr;
    bool inFront = true;
    juce::Component window, layer, editor;
    std::unique_ptr<PluginMoveDetector> detector;
    RecordingListener listener;
};
} // namespace

TEST_F (PluginMoveDetectorTest, TheFirstLookOnlyTakesTheStateAndAListenerHearsTheEvenScaleFirst)
{
    // Created in the foreground at an odd scale: nothing to report yet.
    EXPECT_TRUE (detector->isInForeground());
    EXPECT_FALSE (detector->isAtEvenScale());

    detector->addListener (&listener);
    // Adding a listener tells it the current even-scale state at once, which is odd here.
    EXPECT_EQ (listener.takeEvents(), juce::StringArray ({ "even:0" }));

    detector->timerCallback();
    EXPECT_TRUE (listener.takeEvents().isEmpty()) << "nothing changed since the first look";

    // Added again: told again, but still registered once.
    setEffectiveScale (2.0);
    detector->timerCallback();
    detector->addListener (&listener);
    // One even:1 comes from the look that saw the change, and the other from adding the same
    // listener again.
    EXPECT_EQ (listener.takeEvents(), juce::StringArray ({ "even:1", "even:1" }));

    setEffectiveScale (1.0);
    detector->timerCallback();
    EXPECT_EQ (listener.takeEvents(), juce::StringArray ({ "even:0" }));
}

TEST_F (PluginMoveDetectorTest, ReportsEachMoveOfTheWindowOnce)
{
    detector->addListener (&listener);
    listener.takeEvents();

    window.setTopLeftPosition (150, 120);
    detector->timerCallback();
    detector->timerCallback();
    // Two looks follow a single move, and the second finds the position unchanged, so there is one
    // report.
    EXPECT_EQ (listener.takeEvents(), juce::StringArray ({ "moved" }));

    // Moving the editor inside its window moves no window.
    editor.setTopLeftPosition (20, 20);
    detector->timerCallback();
    EXPECT_TRUE (listener.takeEvents().isEmpty());
}

TEST_F (PluginMoveDetectorTest, EvenScalesAreTheWholeMultiplesOfTwoAboveOne)
{
    detector->addListener (&listener);
    listener.takeEvents();

    struct Case { double scale; bool even; };
    // The fixture starts at an odd scale, as the first test checks, so the first case is compared
    // against false.
    bool wasEven = false;

    // For example, 1.5 and 2.5 are not whole, 3.0 is whole but odd, and 1.0 is below two, so only
    // 2.0 and 4.0 count as even.
    for (auto c : { Case { 2.0, true }, Case { 4.0, true }, Case { 3.0, false }, Case { 2.0, true },
                    Case { 1.5, false }, Case { 1.0, false }, Case { 4.0, true }, Case { 2.5, false } })
    {
        setEffectiveScale (c.scale);
        detector->timerCallback();

        // A report is expected only when evenness differs from the previous case, so 2.0 after 4.0
        // reports nothing.
        const auto expected = c.even != wasEven ? juce::StringArray ({ juce::String ("even:") + (c.even ? "1" : "0") })
                                                : juce::StringArray();
        EXPECT_EQ (listener.takeEvents(), expected) << c.scale;
        EXPECT_EQ (detector->isAtEvenScale(), c.even) << c.scale;
        wasEven = c.even;
    }
}

TEST_F (PluginMoveDetectorTest, InTheBackgroundOnlyTheChangeOfForegroundIsReported)
{
    RecordingListener second;
    detector->addListener (&listener);
    detector->addListener (&second);
    listener.takeEvents();
    second.takeEvents();

    inFront = false;
    detector->timerCallback();
    EXPECT_EQ (listener.takeEvents(), juce::StringArray ({ "background:1" }));
    EXPECT_EQ (second.takeEvents(), juce::StringArray ({ "background:1" }));

    window.setTopLeftPosition (300, 200);
    setEffectiveScale (2.0);
    // Neither the move nor the scale change made in the background is reported.
    detector->timerCallback();
    EXPECT_TRUE (listener.takeEvents().isEmpty());

    // Back in front, what changed meanwhile is reported at once.
    inFront = true;
    detector->timerCallback();
    // On the return, the foreground change comes first, then the move, then the scale.
    EXPECT_EQ (listener.takeEvents(), juce::StringArray ({ "background:0", "moved", "even:1" }));

    detector->removeListener (&second);
    inFront = false;
    detector->timerCallback();
    EXPECT_EQ (listener.takeEvents(), juce::StringArray ({ "background:1" }));
    // The removed listener still holds what it heard before removal, because it was not taken, and
    // nothing from the last look.
    EXPECT_EQ (second.takeEvents(), juce::StringArray ({ "background:0", "moved", "even:1" }));
}

TEST_F (PluginMoveDetectorTest, LooksAgainEvery59Milliseconds)
{
    EXPECT_TRUE (detector->isTimerRunning());
    EXPECT_EQ (detector->getTimerInterval(), 59);

    detector->addListener (&listener);
    listener.takeEvents();
    window.setTopLeftPosition (200, 150);

    // This relies on the running timer and real message pumping rather than a direct
    // timerCallback.
    EXPECT_TRUE (savu::test::pumpMessagesUntil ([this] { return listener.events.contains ("moved"); }));
}

TEST_F (PluginMoveDetectorTest, WithoutAWindowOnlyTheForegroundIsReported)
{
    window.removeFromDesktop();
    detector->addListener (&listener);
    listener.takeEvents();

    // With the window off the desktop, a move goes unreported.
    window.setTopLeftPosition (10, 10);
    detector->timerCallback();
    EXPECT_TRUE (listener.takeEvents().isEmpty());

    // Taking the editor out of the hierarchy likewise leaves only the foreground watched.
    layer.removeChildComponent (&editor);
    detector->timerCallback();
    inFront = false;
    detector->timerCallback();
    EXPECT_EQ (listener.takeEvents(), juce::StringArray ({ "background:1" }));
}

// A host builds the editor before embedding it, and may open it while another
// process is in front: where the window is first seen is no move, and must
// not close the menu that the first click into the window opens.
TEST_F (PluginMoveDetectorTest, TheFirstPositionSeenIsNoMove)
{
    struct Case
    {
        const char* name;
        bool onDesktopAtFirst, inFrontAtFirst;
        juce::StringArray whenSeen;   // what the look that first sees the window reports
    };

    const Case cases[] = {
        { "put on the desktop after the first look", false, true, {} },
        { "first in front after the first look", true, false, { "background:0" } },
        { "both", false, false, { "background:0" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        window.setTopLeftPosition (100, 100);

        if (! c.onDesktopAtFirst)
            window.removeFromDesktop();

        inFront = c.inFrontAtFirst;
        // A fresh detector for each case, created in the state the case names.
        PluginMoveDetector late (editor, [this] { return inFront; });
        late.addListener (&listener);
        listener.takeEvents();

        window.addToDesktop (0);
        inFront = true;
        late.timerCallback();
        // The look that first sees the placed window reports at most a foreground change, never a
        // move.
        EXPECT_EQ (listener.takeEvents(), c.whenSeen);

        window.setTopLeftPosition (180, 140);
        late.timerCallback();
        // Once a position has been seen, a later change is reported as a move.
        EXPECT_EQ (listener.takeEvents(), juce::StringArray ({ "moved" })) << "a real move";
    }
}
