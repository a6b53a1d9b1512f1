/*
 * Tests PluginSliderControl, which pairs a caption label with a slider bound to one processor
 * parameter, or to two parameters for two-value styles, where min and max value boxes show and
 * edit the pair. The fixture's processor supplies "amount" (75 %), "low" (200 Hz) and "high" (5000
 * Hz). The tests cover layout by style and caption, box rebuilding on look-and-feel changes, and
 * how parameter changes reach the boxes: at once from the message thread, and after a
 * ParameterValueHandover poll from other threads. Allocation and lock counters check the listener
 * callback on a non-message thread, and a scribbled-over control checks that nothing reaches a
 * destroyed one.
 */
#include "pluginCore/gui/controls/ParameterValueHandover.h"
#include "pluginCore/gui/controls/PluginSliderControl.h"
#include "pluginCore/gui/look/ComponentPropertyKeys.h"
#include "tests/pluginCore/support/ControlTestProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/LockCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <new>
#include <thread>

using ov::pluginCore::PluginSliderControl;
using savu::test::ControlFixture;

namespace
{
using Rect = juce::Rectangle<int>;

class PluginSliderControlTest : public ControlFixture
{
protected:
    std::unique_ptr<PluginSliderControl> makeRange (const juce::String& caption = "Range")
    {
        // The first ID drives the min thumb and box 0; the second drives the max thumb and box 1.
        return std::make_unique<PluginSliderControl> (processor, juce::StringArray { "low", "high" },
                                                      juce::Slider::TwoValueHorizontal, caption);
    }

    /** Waits until the box shows the text. */
    static bool boxShows (const PluginSliderControl& control, int box, const juce::String& text)
    {
        // Pumps the message loop because values written off the message thread reach a box only
        // after a poll. Returns false if the text never appears.
        return savu::test::pumpMessagesUntil ([&] { return control.getValueLabel (box)->getText() == text; });
    }
};
} // namespace

TEST_F (PluginSliderControlTest, LaysOutCaptionAndSliderByStyle)
{
    struct Case
    {
        const char* name;
        juce::StringArray ids;
        juce::Slider::SliderStyle style;
        const char* caption;
        // A void var means the labelAbove property is never set; true or false is stored as given.
        juce::var labelAbove;
        int width, height;
        Rect expectedCaption, expectedSlider;
    };

    const juce::StringArray one { "amount" };
    const juce::var absent;

    // For example, the 200 x 100 rotary gets a 78 px square slider centred across the width, at x
    // (200 - 78) / 2 = 61. Linear styles give the caption a 30 px strip, at the top only when
    // labelAbove is true. An empty caption leaves the slider the whole control, while a caption of
    // spaces still takes its strip.
    const Case cases[] {
        { "rotary", one, juce::Slider::RotaryVerticalDrag, "Feedback", absent, 200, 100, { 0, 70, 200, 20 }, { 61, 1, 78, 78 } },
        { "rotary, tall", one, juce::Slider::Rotary, "Width", absent, 100, 200, { 0, 140, 100, 40 }, { 1, 31, 98, 98 } },
        { "rotary, 1 px", one, juce::Slider::RotaryHorizontalVerticalDrag, "Mod", absent, 1, 1, { 0, 1, 1, 0 }, { 1, 1, 0, 0 } },
        { "linear, label above", one, juce::Slider::LinearVertical, "Wet", true, 50, 300, { 0, 0, 50, 30 }, { 0, 30, 50, 270 } },
        { "linear, no property", one, juce::Slider::LinearVertical, "Wet", absent, 50, 300, { 0, 270, 50, 30 }, { 0, 0, 50, 270 } },
        { "linear, label below", one, juce::Slider::LinearHorizontal, "Size", false, 50, 300, { 0, 270, 50, 30 }, { 0, 0, 50, 270 } },
        { "rotary, empty caption", one, juce::Slider::RotaryVerticalDrag, "", absent, 200, 100, {}, { 0, 0, 200, 100 } },
        { "linear, empty caption", one, juce::Slider::LinearVertical, "", true, 50, 300, {}, { 0, 0, 50, 300 } },
        { "bar, empty caption", one, juce::Slider::LinearBar, "", absent, 120, 30, {}, { 0, 0, 120, 30 } },
        { "spaces are a caption", one, juce::Slider::LinearVertical, "  ", absent, 50, 300, { 0, 270, 50, 30 }, { 0, 0, 50, 270 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PluginSliderControl control (processor, c.ids, c.style, c.caption);

        // The cases with an absent property show that leaving it unset behaves like false.
        if (! c.labelAbove.isVoid())
            control.getProperties().set (ov::pluginCore::ComponentPropertyKeys::labelAbove, c.labelAbove);

        // setSize runs the layout, so the bounds can be checked straight away.
        control.setSize (c.width, c.height);
        EXPECT_EQ (control.getSlider().getBounds(), c.expectedSlider);

        // With an empty caption, the caption's bounds are not checked; those cases give an empty
        // rectangle as a placeholder.
        if (juce::String (c.caption).isNotEmpty())
        {
            EXPECT_EQ (control.getCaptionLabel().getBounds(), c.expectedCaption);
        }
    }
}

// For 200 x 100, the slider takes the top 50 px, and the boxes start at y 43, so they overlap the
// slider's last 7 px. For the odd 201 x 101, the max box starts at 101, one pixel past the min
// box's end at 100. The caption does not change any of these bounds.
TEST_F (PluginSliderControlTest, TwoValueControlPutsTheBoxesUnderTheSliderOverlappingIt)
{
    struct Case { int width, height; Rect slider, minBox, maxBox; };

    for (const auto& c : { Case { 200, 100, { 0, 0, 200, 50 }, { 0, 43, 100, 36 }, { 100, 43, 100, 36 } },
                           Case { 201, 101, { 0, 0, 201, 50 }, { 0, 42, 100, 37 }, { 101, 42, 100, 37 } },
                           Case { 1, 1, { 0, 0, 1, 0 }, { 0, 0, 0, 0 }, { 1, 0, 0, 0 } } })
    {
        for (const auto* caption : { "Range", "" })
        {
            SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + ", caption \"" + caption + "\"");
            auto control = makeRange (caption);
            control->setSize (c.width, c.height);

            EXPECT_EQ (control->getSlider().getBounds(), c.slider);
            EXPECT_EQ (control->getValueLabel (0)->getBounds(), c.minBox);
            EXPECT_EQ (control->getValueLabel (1)->getBounds(), c.maxBox);
            // Each box's text hugs its outer side.
            EXPECT_EQ (control->getValueLabel (0)->getJustificationType(), juce::Justification::topLeft);
            EXPECT_EQ (control->getValueLabel (1)->getJustificationType(), juce::Justification::topRight);
        }
    }
}

TEST_F (PluginSliderControlTest, BuildsACentredCaptionThatTakesNoClicksAndAnOpaqueCachedControl)
{
    PluginSliderControl control (processor, "amount", juce::Slider::RotaryVerticalDrag, "Amount");

    EXPECT_EQ (control.getParameterIDs(), juce::StringArray ("amount"));
    EXPECT_EQ (control.getParameters().getFirst(), processor.apvts.getParameter ("amount"));
    EXPECT_TRUE (control.isOpaque());
    EXPECT_NE (control.getCachedComponentImage(), nullptr);

    auto& caption = control.getCaptionLabel();
    EXPECT_EQ (caption.getText(), "Amount");
    EXPECT_TRUE (caption.isVisible());
    EXPECT_EQ (caption.findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (caption.getJustificationType(), juce::Justification::centred);

    // Both start true, so a false result shows the call wrote them.
    bool clicks = true, childClicks = true;
    caption.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);

    auto& slider = control.getSlider();
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_EQ (slider.getParentComponent(), &control);
    // 75 is the fixture's starting value for "amount".
    EXPECT_EQ (slider.getValue(), 75.0);
    EXPECT_EQ (slider.getTextValueSuffix(), " %");
    // The text shows one decimal place, so 12.34 reads "12.3 %".
    EXPECT_EQ (slider.getTextFromValue (12.34), "12.3 %");
    // A single-ID control has no value boxes.
    EXPECT_EQ (control.getValueLabel (0), nullptr);

    // The single-ID form binds the slider both ways.
    processor.setValue ("amount", 20.0f);
    EXPECT_EQ (slider.getValue(), 20.0);
    // sendNotificationSync makes the parameter write happen before the next line reads it.
    slider.setValue (40.0, juce::sendNotificationSync);
    EXPECT_EQ (processor.value ("amount"), 40.0f);
}

TEST_F (PluginSliderControlTest, TwoValueBoxesStartHiddenFilledAndEditableOnOneClick)
{
    auto control = makeRange();

    for (int box = 0; box < 2; ++box)
    {
        auto* label = control->getValueLabel (box);
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getParentComponent(), control.get());
        EXPECT_FALSE (label->isVisible());
        // One click opens the editor, and moving focus away keeps what was typed instead of
        // discarding it.
        EXPECT_TRUE (label->isEditableOnSingleClick());
        EXPECT_FALSE (label->isEditableOnDoubleClick());
        EXPECT_FALSE (label->doesLossOfFocusDiscardChanges());
    }

    EXPECT_EQ (control->getValueLabel (0)->getText(), "200 Hz");
    EXPECT_EQ (control->getValueLabel (1)->getText(), "5000 Hz");
    // Only indices 0 and 1 exist; any other index returns null.
    EXPECT_EQ (control->getValueLabel (2), nullptr);
}

TEST_F (PluginSliderControlTest, ALookAndFeelChangeReplacesTheBoxesKeepingTextTooltipAndVisibility)
{
    juce::LookAndFeel_V4 light (juce::LookAndFeel_V4::getLightColourScheme());
    auto control = makeRange();
    control->setSize (200, 100);
    control->getValueLabel (0)->setVisible (true);
    control->getValueLabel (1)->setTooltip ("highest frequency");
    const auto* oldMinBox = control->getValueLabel (0);

    // Setting a look-and-feel rebuilds the boxes. The new boxes copy the old ones' text, tooltip
    // and visibility, keep the layout's bounds, and take their colours from the new look-and-feel.
    control->setLookAndFeel (&light);

    auto* minBox = control->getValueLabel (0);
    auto* maxBox = control->getValueLabel (1);
    EXPECT_NE (minBox, oldMinBox);
    EXPECT_TRUE (minBox->isVisible());
    EXPECT_FALSE (maxBox->isVisible());
    EXPECT_EQ (minBox->getText(), "200 Hz");
    EXPECT_EQ (maxBox->getTooltip(), "highest frequency");
    EXPECT_EQ (maxBox->getBounds(), Rect (100, 43, 100, 36));
    EXPECT_EQ (maxBox->findColour (juce::Label::textColourId),
               light.findColour (juce::Slider::textBoxTextColourId));
    // The child count stays at four after the swap.
    EXPECT_EQ (control->getNumChildComponents(), 4);

    // The new boxes are listened to: typing still moves the thumb.
    minBox->setText ("300", juce::sendNotificationSync);
    ASSERT_TRUE (savu::test::pumpMessagesUntil ([this] { return processor.value ("low") == 300.0f; }));

    control->setLookAndFeel (nullptr);
}

TEST_F (PluginSliderControlTest, ParameterChangesShowInTheBoxesAtOnceHereAndAtTheNextPollFromElsewhere)
{
    auto control = makeRange();

    // Written on the message thread, so the box updates without any pumping.
    processor.setValue ("low", 440.0f);
    EXPECT_EQ (control->getValueLabel (0)->getText(), "440 Hz");

    // 500 writes from another thread. Until messages are pumped, box 1 still shows the old value.
    std::thread automation ([this]
    {
        for (int i = 0; i < 500; ++i)
            processor.setValue ("high", (float) (1000 + i));
    });
    automation.join();

    EXPECT_EQ (control->getValueLabel (1)->getText(), "5000 Hz");
    // The box settles on the last write, 1000 + 499.
    EXPECT_TRUE (boxShows (*control, 1, "1499 Hz"));
    EXPECT_EQ (control->getValueLabel (0)->getText(), "440 Hz");
}

TEST_F (PluginSliderControlTest, ListeningOnTheAudioThreadAllocatesNothingAndItsOwnCallbackTakesNoLock)
{
    // What JUCE itself allocates on the host's thread for a burst of changes
    // of these three parameters, before any control listens.
    const auto allocationsOfABurst = [this]
    {
        // -1 stays if the thread never reached the end, so a result can't be mistaken for zero.
        int count = -1;
        std::thread host ([this, &count]
        {
            // Written once before counting, so any allocation made only on the first write is not
            // counted.
            processor.setValue ("low", 21.0f);
            savu::test::ScopedAllocationCounter counter;

            for (int i = 0; i < 200; ++i)
            {
                processor.setValue ("low", (float) (100 + i));
                processor.setValue ("high", (float) (9000 + i));
                processor.setValue ("amount", (float) i / 4.0f);
            }

            count = counter.getCount();
        });
        host.join();
        return count;
    };

    const auto withoutControls = allocationsOfABurst();

    auto control = makeRange();
    PluginSliderControl knob (processor, "amount", juce::Slider::RotaryVerticalDrag, "Amount");
    // With two controls listening, the count must equal the baseline: listening adds no allocation
    // on the writing thread.
    EXPECT_EQ (allocationsOfABurst(), withoutControls);
    // The burst's last values are 100 + 199 and 9000 + 199.
    EXPECT_TRUE (boxShows (*control, 0, "299 Hz"));
    EXPECT_TRUE (boxShows (*control, 1, "9199 Hz"));

    // The control's own callback, called directly.
    int ownAllocations = -1, ownLocks = -1;
    std::thread audio ([&]
    {
        const juce::String low ("low"), high ("high"), amount ("amount");
        // One call before the counters start, so any first-call work is not counted.
        control->parameterChanged (low, 25.0f);
        savu::test::ScopedAllocationCounter counter;
        savu::test::ScopedLockCounter lockCounter;

        for (int i = 0; i < 1000; ++i)
        {
            control->parameterChanged (low, (float) (20 + i));
            control->parameterChanged (high, (float) (5000 + i));
            // The single-parameter control's callback is exercised alongside the range's.
            knob.parameterChanged (amount, 1.0f);
        }

        ownAllocations = counter.getCount();
        ownLocks = lockCounter.getCount();
    });
    audio.join();

    EXPECT_EQ (ownAllocations, 0);
    EXPECT_EQ (ownLocks, 0);

    // 20 + 999 and 5000 + 999, the values handed over last from the audio thread.
    EXPECT_TRUE (boxShows (*control, 0, "1019 Hz"));
    EXPECT_TRUE (boxShows (*control, 1, "5999 Hz"));
}

TEST_F (PluginSliderControlTest, BoxesSurviveLookAndFeelChangesWhileTheAudioThreadChangesValues)
{
    juce::LookAndFeel_V4 light (juce::LookAndFeel_V4::getLightColourScheme());
    auto control = makeRange();
    std::atomic<bool> running { true };

    std::thread automation ([this, &running]
    {
        for (int i = 0; running.load(); ++i)
            processor.setValue ("low", (float) (20 + i % 1000));

        // Written after the loop ends, so the box has one final value to settle on.
        processor.setValue ("low", 1234.0f);
    });

    const auto end = juce::Time::getMillisecondCounter() + 300;

    for (int i = 0; juce::Time::getMillisecondCounter() < end; ++i)
    {
        // Each swap rebuilds the boxes while the other thread keeps writing.
        control->setLookAndFeel ((i & 1) != 0 ? &light : nullptr);
        savu::test::pumpMessagesFor (1);
    }

    running = false;
    automation.join();
    EXPECT_TRUE (boxShows (*control, 0, "1234 Hz"));
    control->setLookAndFeel (nullptr);
}

TEST_F (PluginSliderControlTest, TypedValuesMoveTheirThumbButNeverPushTheOther)
{
    auto control = makeRange();

    control->getValueLabel (0)->setText ("1000.4", juce::sendNotificationSync);
    // The typed value reaches the parameter only after messages are pumped.
    ASSERT_TRUE (savu::test::pumpMessagesUntil ([this] { return processor.value ("low") != 200.0f; }));
    // 1000.4 is stored as 1000, and the box shows it formatted again with its unit.
    EXPECT_EQ (processor.value ("low"), 1000.0f);
    EXPECT_EQ (control->getValueLabel (0)->getText(), "1000 Hz");

    // A max typed below the min stops at the min; the min stays.
    control->getValueLabel (1)->setText ("100 Hz", juce::sendNotificationSync);
    ASSERT_TRUE (savu::test::pumpMessagesUntil ([this] { return processor.value ("high") != 5000.0f; }));
    // 100 is below the min of 1000, so the max stops at 1000.
    EXPECT_EQ (processor.value ("high"), 1000.0f);
    EXPECT_EQ (processor.value ("low"), 1000.0f);
    EXPECT_EQ (control->getSlider().getMinValue(), 1000.0);
    EXPECT_EQ (control->getValueLabel (1)->getText(), "1000 Hz");

    // A parameter change does push: the max parameter below the min drags the min along.
    processor.setValue ("high", 500.0f);
    // Written on the message thread, so both boxes show the pushed values at once.
    EXPECT_EQ (processor.value ("low"), 500.0f);
    EXPECT_EQ (control->getValueLabel (0)->getText(), "500 Hz");
    EXPECT_EQ (control->getValueLabel (1)->getText(), "500 Hz");
}

TEST_F (PluginSliderControlTest, PassesItsColoursToTheSliderAndTheBoxes)
{
    juce::Component parent;
    auto control = makeRange();
    parent.addAndMakeVisible (*control);

    // Set on the parent only: the boxes find textBoxTextColourId by walking up to it and use it as
    // their label text colour.
    parent.setColour (juce::Slider::textBoxTextColourId, juce::Colours::orange);
    control->setColour (juce::Slider::backgroundColourId, juce::Colours::darkblue);
    EXPECT_EQ (control->getSlider().findColour (juce::Slider::backgroundColourId), juce::Colours::darkblue);
    // Colours that the control does not set fall through to its look-and-feel.
    EXPECT_EQ (control->getSlider().findColour (juce::Slider::thumbColourId),
               control->getLookAndFeel().findColour (juce::Slider::thumbColourId));
    EXPECT_EQ (control->getValueLabel (0)->findColour (juce::Label::textColourId), juce::Colours::orange);
    EXPECT_EQ (control->getValueLabel (1)->findColour (juce::Label::textColourId), juce::Colours::orange);

    control->setColour (juce::Slider::thumbColourId, juce::Colours::yellow);
    EXPECT_EQ (control->getSlider().findColour (juce::Slider::thumbColourId), juce::Colours::yellow);
}

TEST_F (PluginSliderControlTest, MissingParametersLeaveTheirPartEmptyInsteadOfCrashing)
{
    {
        PluginSliderControl knob (processor, "nothing", juce::Slider::RotaryVerticalDrag, "Nothing");
        knob.setSize (100, 100);
        // A missing ID gives a null parameter and no unit suffix.
        EXPECT_EQ (knob.getParameters().getFirst(), nullptr);
        EXPECT_EQ (knob.getSlider().getTextValueSuffix(), "");
        // Moving an unbound slider must not crash.
        knob.getSlider().setValue (0.5);
    }

    {
        PluginSliderControl range (processor, juce::StringArray { "nothing", "high" }, juce::Slider::TwoValueVertical, "Range");
        range.setSize (100, 200);
        // The missing ID keeps its slot as null, so index 0 still means the min thumb.
        EXPECT_EQ (range.getParameters().size(), 2);
        EXPECT_EQ (range.getParameters()[0], nullptr);
        EXPECT_EQ (range.getValueLabel (0)->getText(), "");
        range.getValueLabel (0)->setText ("0.5", juce::sendNotificationSync);
        savu::test::pumpMessagesFor (50);
    }

    // Both thumbs took the default range 0..1 there, so the max parameter
    // was written at its lowest.
    EXPECT_EQ (processor.value ("high"), 20.0f);
    // Restores the fixture's value for the next block.
    processor.setValue ("high", 5000.0f);

    {
        PluginSliderControl range (processor, juce::StringArray { "low", "nothing" }, juce::Slider::TwoValueHorizontal, "Range");
        EXPECT_EQ (range.getValueLabel (0)->getText(), "200 Hz");
        EXPECT_EQ (range.getValueLabel (1)->getText(), "");
        range.getValueLabel (1)->setText ("3000", juce::sendNotificationSync);
        savu::test::pumpMessagesFor (50);
        // Typing into the box of a missing max parameter changes nothing, and the existing high
        // parameter keeps 5000.
        EXPECT_EQ (processor.value ("high"), 5000.0f);
    }
}

TEST_F (PluginSliderControlTest, ADestroyedControlIsNeitherPolledNorCalledByTheTree)
{
    // Scribbled over once destroyed: a poll or a parameter callback that
    // still reached it would crash.
    alignas (PluginSliderControl) unsigned char storage[sizeof (PluginSliderControl)];
    // Built in local storage so the memory can be overwritten once the destructor has run.
    auto* doomed = new (storage) PluginSliderControl (processor, juce::StringArray { "low", "high" },
                                                      juce::Slider::TwoValueHorizontal, "Range");
    // A write from another thread leaves a value waiting for the control's next poll.
    std::thread ([this] { processor.setValue ("low", 500.0f); }).join();
    doomed->~PluginSliderControl();
    std::memset (storage, 0xa5, sizeof (storage));

    // One write on the message thread and one from another thread, both after destruction, would
    // reach the control if it were still registered.
    processor.setValue ("high", 600.0f);
    std::thread ([this] { processor.setValue ("low", 700.0f); }).join();
    // Three poll intervals give any timer that was still running time to fire.
    savu::test::pumpMessagesFor (3 * ov::pluginCore::ParameterValueHandover::pollIntervalMs);
    // The tree still takes both writes with no control listening.
    EXPECT_EQ (processor.value ("low"), 700.0f);
    EXPECT_EQ (processor.value ("high"), 600.0f);
}
