#include "editor/MainComponent.h"
#include "editor/SavuPropertyKeys.h"
#include "pluginCore/gui/look/ComponentPropertyKeys.h"
#include "editor/SharedSavuLookAndFeel.h"
#include "processor/ParameterIds.h"
#include "processor/SavuAudioProcessor.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/JucePrinting.h"
#include "tests/support/SnapshotFiles.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TemporaryDataFolders.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <map>
#include <thread>

namespace
{
using ov::pluginCore::ComponentPropertyKeys;
using Style = juce::Slider::SliderStyle;
using SliderControl = MainComponent::SliderControl;

/** A main view of 920 x 308 (the one of a 920 x 400 editor) under the
    product look-and-feel, which it takes as the editor's initialisation
    gives it: as JUCE's default, followed by a look-and-feel change. */
class MainComponentTest : public ::testing::Test
{
protected:
    MainComponentTest()
    {
        view.sendLookAndFeelChange();
        view.setSize (920, 308);
    }

    void setNormalised (const juce::String& id, float value)
    {
        processor.apvts.getParameter (id)->setValueNotifyingHost (value);
    }

    /** What the 40 ms timer does at each of its ticks. */
    void tick() { view.timerCallback(); }

    /** Size and diffusion, each with the caption that the view gives it. */
    std::array<std::pair<SliderControl*, juce::Label*>, 2> captionedFaders()
    {
        return { std::pair (&view.getSizeSlider(), &view.getSizeLabel()),
                 std::pair (&view.getDiffusionSlider(), &view.getDiffusionLabel()) };
    }

    /** A caption narrowed to show its fader's value. */
    static juce::Rectangle<int> narrowed (juce::Rectangle<int> full, SliderControl& control)
    {
        return full.withWidth ((int) ((float) control.getWidth() * 0.7f));
    }

    /** The colour that the look-and-feel draws the control's value in. */
    juce::Colour thumbOf (SliderControl& control)
    {
        return SavuLookAndFeel::getThumbColour (control.getSlider());
    }

    juce::Colour lookAndFeelThumb() const
    {
        return lookAndFeel->getLookAndFeel().findColour (juce::Slider::thumbColourId);
    }

    savu::test::TemporaryDataFolders dataFolders;
    SavuAudioProcessor processor;
    juce::SharedResourcePointer<SharedSavuLookAndFeel> lookAndFeel;
    MainComponent view { processor };
};

/** The slider's value box: the label that juce::Slider keeps among its children. */
juce::Label* findValueBox (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}

juce::Colour scaledBy (juce::Colour colour, float factor)
{
    const auto channel = [factor] (juce::uint8 c) { return (juce::uint8) (int) ((float) c * factor); };
    return juce::Colour (channel (colour.getRed()), channel (colour.getGreen()), channel (colour.getBlue()),
                         colour.getAlpha());
}

/** Counts the change gestures that a host sees, per parameter index. */
struct GestureCounter : public juce::AudioProcessorListener
{
    explicit GestureCounter (juce::AudioProcessor& processorToWatch) : processor (processorToWatch)
    {
        processor.addListener (this);
    }

    ~GestureCounter() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begun[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ended[index]; }

    juce::AudioProcessor& processor;
    std::map<int, int> begun, ended;
};
} // namespace

TEST_F (MainComponentTest, EveryControlIsBoundToItsParameterWithItsStyleAndCaption)
{
    struct Case
    {
        SliderControl& control;
        const char* parameterID;
        Style style;
        const char* caption;
    };

    const Case cases[] = {
        { view.getPreDelayTimeSlider(), "predelayFreeTime", Style::LinearVertical, "Pre-Delay" },
        { view.getPreDelayNoteSlider(), "predelayNoteTime", Style::LinearVertical, "Pre-Delay" },
        { view.getFeedbackSlider(), "feedback", Style::RotaryVerticalDrag, "Feedback" },
        { view.getShift1Slider(), "pitchNote1", Style::RotaryVerticalDrag, "Shift I" },
        { view.getShift2Slider(), "pitchNote2", Style::RotaryVerticalDrag, "Shift II" },
        { view.getShift3Slider(), "freqShiftFreq", Style::RotaryVerticalDrag, "Shift III" },
        { view.getShift1LevelSlider(), "pitchShift1Gain", Style::LinearVertical, " " },
        { view.getShift2LevelSlider(), "pitchShift2Gain", Style::LinearVertical, " " },
        { view.getShift3LevelSlider(), "freqShiftGain", Style::LinearVertical, " " },
        { view.getSizeSlider(), "size", Style::LinearHorizontal, "" },
        { view.getDiffusionSlider(), "diffusion", Style::LinearHorizontal, "" },
        { view.getWidthSlider(), "width", Style::RotaryVerticalDrag, "Width" },
        { view.getModSlider(), "mod", Style::RotaryVerticalDrag, "Mod" },
        { view.getLowCutSlider(), "lowCut", Style::RotaryVerticalDrag, "Low Cut" },
        { view.getHighCutSlider(), "hiCut", Style::RotaryVerticalDrag, "High Cut" },
        { view.getDrySlider(), "dry", Style::LinearVertical, "  " },
        { view.getWetSlider(), "wet", Style::LinearVertical, "  " },
    };

    for (const auto& c : cases)
    {
        auto& slider = c.control.getSlider();
        const auto* parameter = processor.apvts.getParameter (c.parameterID);
        ASSERT_NE (parameter, nullptr) << c.parameterID;

        EXPECT_EQ (c.control.getParameterIDs(), juce::StringArray (c.parameterID));
        EXPECT_EQ (slider.getSliderStyle(), c.style) << c.parameterID;
        EXPECT_EQ (c.control.getCaptionLabel().getText(), c.caption) << c.parameterID;
        EXPECT_EQ (c.control.getParentComponent(), &view) << c.parameterID;

        // Bound: the slider spans the parameter's range and shows its value.
        EXPECT_DOUBLE_EQ (slider.getMinimum(), parameter->getNormalisableRange().start) << c.parameterID;
        EXPECT_DOUBLE_EQ (slider.getMaximum(), parameter->getNormalisableRange().end) << c.parameterID;
        EXPECT_NEAR (slider.valueToProportionOfLength (slider.getValue()), parameter->getValue(), 1.0e-4) << c.parameterID;

        EXPECT_EQ (slider.getMouseDragSensitivity(), 125) << c.parameterID;
        EXPECT_EQ (slider.getNumDecimalPlacesToDisplay(), 2) << c.parameterID;
        EXPECT_FLOAT_EQ (slider.getRotaryParameters().startAngleRadians, juce::degreesToRadians (226.0f));
        EXPECT_FLOAT_EQ (slider.getRotaryParameters().endAngleRadians, juce::degreesToRadians (494.0f));
        EXPECT_TRUE (slider.getRotaryParameters().stopAtEnd);
        EXPECT_EQ (slider.animator.getTarget(), &slider) << c.parameterID;
    }

}

TEST_F (MainComponentTest, ChildrenLieInTheirSetUpOrderFromTheBottomUp)
{
    // The sliders in set-up order, the buttons in creation order, then the
    // two captions.
    const juce::Component* const bottomUp[] = {
        &view.getPreDelayTimeSlider(), &view.getPreDelayNoteSlider(),
        &view.getShift1Slider(), &view.getShift2Slider(), &view.getShift3Slider(),
        &view.getShift1LevelSlider(), &view.getShift2LevelSlider(), &view.getShift3LevelSlider(),
        &view.getLowCutSlider(), &view.getHighCutSlider(), &view.getWidthSlider(), &view.getModSlider(),
        &view.getSizeSlider(), &view.getDiffusionSlider(),
        &view.getWetSlider(), &view.getDrySlider(), &view.getFeedbackSlider(),
        &view.getDryButton(), &view.getWetButton(), &view.getSyncButton(), &view.getFreezeButton(),
        &view.getShift1ReverseButton(), &view.getShift2ReverseButton(), &view.getShift3ReverseButton(),
        &view.getLockButton(),
        &view.getSizeLabel(), &view.getDiffusionLabel(),
    };

    ASSERT_EQ (view.getNumChildComponents(), (int) std::size (bottomUp));

    for (size_t i = 0; i < std::size (bottomUp); ++i)
        EXPECT_EQ (view.getChildComponent ((int) i), bottomUp[i]) << "child " << i;

    // The view hands its sliders out in that same order.
    const auto sliders = view.getSliderControls();

    for (size_t i = 0; i < sliders.size(); ++i)
        EXPECT_EQ (sliders[i], bottomUp[i]) << "slider " << i;
}

TEST_F (MainComponentTest, ButtonsAreBoundToTheirSwitchesAndTheLockToNone)
{
    struct Case
    {
        MainComponent::ToggleControl& control;
        const char* parameterID;
        const char* tooltipOff;
        const char* tooltipOn;
    };

    const Case cases[] = {
        { view.getDryButton(), "dryEnabled", "Enable or disable the dry signal", "Enable or disable the dry signal" },
        { view.getWetButton(), "wetEnabled", "Enable or disable the wet signal", "Enable or disable the wet signal" },
        { view.getSyncButton(), "predelaySyncOption", "Synced Time", "Free Time" },
        { view.getFreezeButton(), "freeze", "Freeze !", "Unfreeze" },
        { view.getShift1ReverseButton(), "pitchShift1Reverse", "Reverse Disabled", "Reverse Enabled" },
        { view.getShift2ReverseButton(), "pitchShift2Reverse", "Reverse Disabled", "Reverse Enabled" },
        { view.getShift3ReverseButton(), "freqShiftReverse", "Reverse Disabled", "Reverse Enabled" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.control.getParameterID(), c.parameterID);
        auto& button = c.control.getButton();

        // A click flips the parameter; the tooltip follows the state.
        const auto before = processor.apvts.getParameter (c.parameterID)->getValue();
        button.triggerClick();
        EXPECT_TRUE (savu::test::pumpMessagesUntil ([&] { return processor.apvts.getParameter (c.parameterID)->getValue() != before; }))
            << c.parameterID;

        button.setState (juce::Button::buttonOver);
        EXPECT_EQ (button.getTooltip(), button.getToggleState() ? c.tooltipOn : c.tooltipOff) << c.parameterID;
        button.setState (juce::Button::buttonNormal);
    }

    EXPECT_EQ (dynamic_cast<juce::ToggleButton&> (view.getDryButton().getButton()).getButtonText(), "Dry");
    EXPECT_EQ (dynamic_cast<juce::ToggleButton&> (view.getWetButton().getButton()).getButtonText(), "Wet");
    EXPECT_EQ (view.getLockButton().getTooltip(), "Click to lock and unlock the dry and wet faders");
    EXPECT_TRUE (view.getLockButton().getClickingTogglesState());
}

TEST_F (MainComponentTest, TooltipsNameWhatEachControlDoes)
{
    const std::pair<SliderControl*, const char*> cases[] = {
        { &view.getPreDelayTimeSlider(), "Pre-delay" },
        { &view.getPreDelayNoteSlider(), "Pre-delay" },
        { &view.getFeedbackSlider(), "Adjusts the feedback gain" },
        { &view.getShift1Slider(), "Adjusts the pitch shift amount - **drag** verticaly or **click** for a menu" },
        { &view.getShift2Slider(), "Adjusts the pitch shift amount - **drag** verticaly or **click** for a menu" },
        { &view.getShift3Slider(), "Adjusts the freq shift amount - **drag** verticaly or **click** to edit the value" },
        { &view.getSizeSlider(), "Perceived size of the reverberation space" },
        { &view.getDiffusionSlider(), "Granular/diffused aspect of the reverberation" },
        { &view.getWidthSlider(), "Stereo Width" },
        { &view.getModSlider(), "Modulation" },
        { &view.getLowCutSlider(), "Filter out the low frequencies" },
        { &view.getHighCutSlider(), "Filter out the high frequencies" },
        { &view.getDrySlider(), "Amount of dry signal in the output mix" },
        { &view.getWetSlider(), "Amount of wet signal in the output mix" },
        { &view.getShift1LevelSlider(), "Output level of the pitch shifter" },
        { &view.getShift2LevelSlider(), "Output level of the pitch shifter" },
        { &view.getShift3LevelSlider(), "Output level of the freq shifter" },
    };

    // Through the translation in force (English), except the pre-delay's.
    for (const auto& [control, tooltip] : cases)
    {
        const auto translated = control->getParameterIDs()[0].startsWith ("predelay") ? juce::String (tooltip)
                                                                                      : juce::translate (tooltip);
        EXPECT_EQ (control->getSlider().getTooltip(), translated) << control->getParameterIDs()[0];
    }

    EXPECT_EQ (view.getWidthSlider().getSlider().getTooltip(), "Stereo width");
}

TEST_F (MainComponentTest, LaysEverythingOutInProportionTo920By308)
{
    using R = juce::Rectangle<int>;

    const std::pair<juce::Component*, R> cases[] = {
        { &view.getDrySlider(), { 713, 15, 92, 278 } },
        { &view.getWetSlider(), { 814, 15, 92, 278 } },
        { &view.getPreDelayTimeSlider(), { 23, 15, 92, 278 } },
        { &view.getPreDelayNoteSlider(), { 23, 15, 92, 278 } },
        { &view.getFeedbackSlider(), { 165, 33, 88, 138 } },
        { &view.getShift1Slider(), { 271, 33, 138, 138 } },
        { &view.getShift2Slider(), { 409, 33, 138, 138 } },
        { &view.getShift3Slider(), { 547, 33, 138, 138 } },
        { &view.getShift1LevelSlider(), { 391, 35, 23, 130 } },
        { &view.getShift2LevelSlider(), { 529, 35, 23, 130 } },
        { &view.getShift3LevelSlider(), { 667, 35, 23, 130 } },
        { &view.getSizeSlider(), { 138, 181, 165, 35 } },
        { &view.getDiffusionSlider(), { 138, 233, 165, 35 } },
        { &view.getModSlider(), { 333, 181, 77, 118 } },
        { &view.getWidthSlider(), { 425, 181, 77, 118 } },
        { &view.getLowCutSlider(), { 517, 181, 77, 118 } },
        { &view.getHighCutSlider(), { 609, 181, 77, 118 } },

        // The switches over the dry and wet caption strips (27 high, inset 3).
        { &view.getDryButton(), { 713, 18, 92, 21 } },
        { &view.getWetButton(), { 814, 18, 92, 21 } },
        // The lock, its right fifth over the wet switch.
        { &view.getLockButton(), { 793, 18, 27, 21 } },
        // Half the value box's height, centred under the pre-delay's value.
        { &view.getSyncButton(), { 59, 283, 19, 19 } },
        // Twice the feedback caption's height, left of the knob, level with it.
        { &view.getFreezeButton(), { 111, 61, 54, 54 } },
        // 0.7 of a shift caption's height, above each caption.
        { &view.getShift1ReverseButton(), { 330, 110, 19, 19 } },
        { &view.getShift2ReverseButton(), { 468, 110, 19, 19 } },
        { &view.getShift3ReverseButton(), { 606, 110, 19, 19 } },
        // The captions of size and diffusion, a fifth of their height above.
        { &view.getSizeLabel(), { 138, 176, 165, 27 } },
        { &view.getDiffusionLabel(), { 138, 228, 165, 27 } },
    };

    for (const auto& [component, expected] : cases)
        EXPECT_EQ (component->getBounds(), expected) << component->getName() << " " << component->getBounds().toString()
                                                     << " is not " << expected.toString() << " (child "
                                                     << view.getIndexOfChildComponent (component) << ")";

    // Caption strips: above the pre-delay, dry and wet faders, below the levels.
    EXPECT_EQ (view.getPreDelayTimeSlider().getCaptionLabel().getY(), 0);
    EXPECT_EQ (view.getDrySlider().getCaptionLabel().getY(), 0);
    EXPECT_GT (view.getShift1LevelSlider().getCaptionLabel().getY(), 0);
    // Size and diffusion have no caption strip of their own.
    EXPECT_EQ (view.getSizeSlider().getSlider().getBounds(), view.getSizeSlider().getLocalBounds());
}

// JUCE turns a negative width or height into 0 by itself; what the layout
// must keep is every control inside the view, from the smallest editor
// (200 px high: a main band of 460 x 154) to a large one.
TEST_F (MainComponentTest, EveryControlStaysInsideTheViewAtEveryEditorSize)
{
    for (const auto size : { juce::Point<int> (460, 154), juce::Point<int> (920, 308), juce::Point<int> (1840, 616), juce::Point<int> (4600, 1540) })
    {
        view.setSize (size.x, size.y);

        for (auto* child : view.getChildren())
            EXPECT_TRUE (view.getLocalBounds().contains (child->getBounds()))
                << size.toString() << ": " << child->getBounds().toString();
    }
}

TEST_F (MainComponentTest, TheFirstTickAppliesTheSwitchesAndLevelsWithoutAnyChange)
{
    // Before any tick both pre-delay faders are shown.
    EXPECT_TRUE (view.getPreDelayTimeSlider().isVisible());
    EXPECT_TRUE (view.getPreDelayNoteSlider().isVisible());

    tick();

    EXPECT_TRUE (view.getPreDelayTimeSlider().isVisible());
    EXPECT_FALSE (view.getPreDelayNoteSlider().isVisible());
    EXPECT_TRUE (view.getDrySlider().isEnabled());
    EXPECT_TRUE (view.getWetSlider().isEnabled());
    EXPECT_TRUE (view.getFeedbackSlider().isEnabled());

    // Default levels 90 % and 75 %, and 0 for the frequency shifter.
    EXPECT_EQ (thumbOf (view.getShift1Slider()).getAlpha(), 244);
    EXPECT_EQ (thumbOf (view.getShift2Slider()).getAlpha(), 226);
    EXPECT_EQ (thumbOf (view.getShift3Slider()).getAlpha(), 26);
    EXPECT_EQ (thumbOf (view.getShift1Slider()).withAlpha ((juce::uint8) 255), lookAndFeelThumb().withAlpha ((juce::uint8) 255));
    EXPECT_EQ (thumbOf (view.getDrySlider()), lookAndFeelThumb());
}

TEST_F (MainComponentTest, ATickFollowsEachWatchedSwitch)
{
    tick();

    struct Case
    {
        const char* parameterID;
        float value;
        std::function<bool()> applied;
    };

    const Case cases[] = {
        { "dryEnabled", 0.0f, [this] { return ! view.getDrySlider().isEnabled() && view.getWetSlider().isEnabled(); } },
        { "dryEnabled", 1.0f, [this] { return view.getDrySlider().isEnabled(); } },
        { "wetEnabled", 0.0f, [this] { return ! view.getWetSlider().isEnabled() && view.getDrySlider().isEnabled(); } },
        { "wetEnabled", 1.0f, [this] { return view.getWetSlider().isEnabled(); } },
        { "freeze", 1.0f, [this] { return ! view.getFeedbackSlider().isEnabled(); } },
        { "freeze", 0.0f, [this] { return view.getFeedbackSlider().isEnabled(); } },
        { "predelaySyncOption", 1.0f, [this] { return view.getPreDelayNoteSlider().isVisible() && ! view.getPreDelayTimeSlider().isVisible(); } },
        { "predelaySyncOption", 0.0f, [this] { return view.getPreDelayTimeSlider().isVisible() && ! view.getPreDelayNoteSlider().isVisible(); } },
    };

    for (const auto& c : cases)
    {
        setNormalised (c.parameterID, c.value);
        EXPECT_FALSE (c.applied()) << c.parameterID << " " << c.value << " before the tick";
        tick();
        EXPECT_TRUE (c.applied()) << c.parameterID << " " << c.value;
    }

    // The note fader takes the time fader's place.
    EXPECT_EQ (view.getPreDelayNoteSlider().getBounds(), view.getPreDelayTimeSlider().getBounds());
}

TEST_F (MainComponentTest, ShiftKnobsFadeWithTheirLevels)
{
    struct Case
    {
        float level;
        int alpha;
    };

    // 0 is faint (0.1); anything above jumps to 0.55 and rises to opaque.
    for (const auto c : { Case { 0.0f, 26 }, Case { 0.001f, 140 }, Case { 0.5f, 198 }, Case { 1.0f, 255 } })
    {
        for (const auto& [level, knob] : { std::pair<const char*, SliderControl*> ("pitchShift1Gain", &view.getShift1Slider()),
                                           std::pair<const char*, SliderControl*> ("pitchShift2Gain", &view.getShift2Slider()),
                                           std::pair<const char*, SliderControl*> ("freqShiftGain", &view.getShift3Slider()) })
        {
            setNormalised (level, c.level);
            tick();
            EXPECT_EQ (thumbOf (*knob).getAlpha(), c.alpha) << level << " " << c.level;
            EXPECT_EQ (thumbOf (*knob).getRed(), lookAndFeelThumb().getRed());
        }
    }
}

TEST_F (MainComponentTest, TicksWithoutAChangeLeaveTheControlsAlone)
{
    tick();

    // Something else moved the controls; the view only acts on its own news.
    view.getDrySlider().setEnabled (false);
    view.getPreDelayNoteSlider().setVisible (true);
    tick();
    EXPECT_FALSE (view.getDrySlider().isEnabled());
    EXPECT_TRUE (view.getPreDelayNoteSlider().isVisible());

    setNormalised ("size", 0.1f); // not watched
    tick();
    EXPECT_FALSE (view.getDrySlider().isEnabled());

    setNormalised ("freeze", 1.0f);
    tick();
    EXPECT_TRUE (view.getDrySlider().isEnabled());
    EXPECT_FALSE (view.getPreDelayNoteSlider().isVisible());
}

TEST_F (MainComponentTest, AutomationOnAnotherThreadReachesTheFadersThroughTheTimer)
{
    // The view's own 40 ms timer, not a tick called here.
    ASSERT_TRUE (savu::test::pumpMessagesUntil ([this] { return ! view.getPreDelayNoteSlider().isVisible(); }));

    std::thread automation ([this]
    {
        setNormalised ("dryEnabled", 0.0f);
        setNormalised ("freeze", 1.0f);
    });
    automation.join();

    // Counted against a timer of the view's period, which a busy machine
    // holds up as much as the view's own: the change arrives with the view's
    // next tick, before this one has ticked more than twice.
    struct TickCounter final : juce::Timer
    {
        void timerCallback() override { ++ticks; }
        int ticks = 0;
    } reference;

    reference.startTimer (40);
    EXPECT_TRUE (savu::test::pumpMessagesUntil ([this] { return ! view.getDrySlider().isEnabled()
                                                                && ! view.getFeedbackSlider().isEnabled(); }));
    reference.stopTimer();
    EXPECT_LE (reference.ticks, 2);

    std::thread back ([this] { setNormalised ("dryEnabled", 1.0f); });
    back.join();
    EXPECT_TRUE (savu::test::pumpMessagesUntil ([this] { return view.getDrySlider().isEnabled(); }));
}

TEST_F (MainComponentTest, TheLockButtonLocksTheDryAndWetParametersOnceAndTintsTheFaders)
{
    SKIP_WITHOUT_DISPLAY();

    savu::test::SyntheticMouseWindow mouse (view);
    const auto lockCentre = view.getLockButton().getBounds().getCentre().toFloat();
    const juce::StringArray dryWet { "wet", "dry", "wetEnabled", "dryEnabled" };

    tick();
    const auto full = lookAndFeelThumb();
    const auto locked = scaledBy (full, 0.625f);

    mouse.click (lockCentre);
    EXPECT_TRUE (view.getLockButton().getToggleState());
    EXPECT_EQ (processor.getLockedParams(), dryWet);

    tick();
    EXPECT_EQ (thumbOf (view.getDrySlider()), locked);
    EXPECT_EQ (thumbOf (view.getWetSlider()), locked);

    // However often it is asked, each ID is there once.
    MainComponent::setDryWetLocked (processor, true);
    MainComponent::setDryWetLocked (processor, true);
    EXPECT_EQ (processor.getLockedParams(), dryWet);

    // Unlocking leaves other locks alone.
    processor.setParameterLocked ("size", true);
    mouse.click (lockCentre);
    EXPECT_FALSE (view.getLockButton().getToggleState());
    EXPECT_EQ (processor.getLockedParams(), juce::StringArray ("size"));

    tick();
    EXPECT_EQ (thumbOf (view.getDrySlider()), full);
    EXPECT_EQ (thumbOf (view.getWetSlider()), full);

    // A right click is not a click.
    mouse.click (lockCentre, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE (view.getLockButton().getToggleState());
    EXPECT_EQ (processor.getLockedParams(), juce::StringArray ("size"));
}

TEST_F (MainComponentTest, TheLockFollowsTheLockListThatAHostRestoreBrings)
{
    tick();
    const auto full = lookAndFeelThumb();

    MainComponent::setDryWetLocked (processor, true);
    juce::MemoryBlock lockedState;
    processor.getStateInformation (lockedState);
    MainComponent::setDryWetLocked (processor, false);
    juce::MemoryBlock unlockedState;
    processor.getStateInformation (unlockedState);

    // The host restores a project saved while locked: nobody tells the view.
    processor.setStateInformation (lockedState.getData(), (int) lockedState.getSize());
    tick();
    EXPECT_TRUE (view.getLockButton().getToggleState());
    EXPECT_EQ (thumbOf (view.getDrySlider()), scaledBy (full, 0.625f));

    processor.setStateInformation (unlockedState.getData(), (int) unlockedState.getSize());
    tick();
    EXPECT_FALSE (view.getLockButton().getToggleState());
    EXPECT_EQ (thumbOf (view.getDrySlider()), full);

    // A view built after a restore starts from the list as it is.
    processor.setStateInformation (lockedState.getData(), (int) lockedState.getSize());
    MainComponent reopened (processor);
    EXPECT_TRUE (reopened.getLockButton().getToggleState());
}

// The shift knobs take their clicks through their value box; a level change
// on the audio thread must leave a drag that goes through it alone.
TEST_F (MainComponentTest, ADragOnAShiftKnobsTextOutlivesALevelChange)
{
    SKIP_WITHOUT_DISPLAY();

    savu::test::SyntheticMouseWindow mouse (view);

    struct Case
    {
        SliderControl& knob;
        const char* knobID;
        const char* levelID;
    };

    const Case cases[] = { { view.getShift1Slider(), "pitchNote1", "pitchShift1Gain" },
                           { view.getShift3Slider(), "freqShiftFreq", "freqShiftGain" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.knobID);
        auto& slider = c.knob.getSlider();
        const auto knobIndex = processor.apvts.getParameter (c.knobID)->getParameterIndex();

        setNormalised (c.knobID, 0.3f);
        setNormalised (c.levelID, 1.0f);
        ASSERT_TRUE (savu::test::pumpMessagesUntil ([&] { return thumbOf (c.knob).isOpaque(); }));

        const auto* valueBox = findValueBox (slider);
        ASSERT_NE (valueBox, nullptr);
        const auto from = view.getLocalArea (valueBox, valueBox->getLocalBounds()).getCentre().toFloat();
        const auto dragTo = [&] (float up) { mouse.send (from - juce::Point<float> (0.0f, up), juce::ModifierKeys::leftButtonModifier); };

        GestureCounter gestures (processor);
        const auto start = slider.getValue();
        mouse.press (from);

        for (const auto up : { 5.0f, 10.0f, 15.0f, 20.0f })
            dragTo (up);

        const auto halfway = slider.getValue();
        EXPECT_GT (halfway, start);

        std::thread automation ([&] { setNormalised (c.levelID, 0.0f); });
        automation.join();
        EXPECT_TRUE (savu::test::pumpMessagesUntil ([&] { return thumbOf (c.knob).getAlpha() == 26; }));

        for (const auto up : { 25.0f, 30.0f, 35.0f, 40.0f })
            dragTo (up);

        EXPECT_GT (slider.getValue(), halfway); // the knob still follows
        mouse.release (from - juce::Point<float> (0.0f, 40.0f));

        EXPECT_EQ (gestures.begun[knobIndex], 1);
        EXPECT_EQ (gestures.ended[knobIndex], 1);
        EXPECT_NEAR (processor.apvts.getParameter (c.knobID)->getValue(),
                     (float) slider.valueToProportionOfLength (slider.getValue()), 1.0e-4f);
    }
}

// Ctrl and alt pressed during a drag and still held as the button comes up
// must not keep the release from the control: the host would see the
// parameter touched for good. (A right button joining a drag never reaches
// the release through the window: JUCE reports the buttons of the press.)
TEST_F (MainComponentTest, ADragThatCtrlAndAltJoinStillEnds)
{
    SKIP_WITHOUT_DISPLAY();

    savu::test::SyntheticMouseWindow mouse (view);
    using Mods = juce::ModifierKeys;
    const auto ctrlAlt = Mods::ctrlModifier | Mods::altModifier;

    // Shift I takes its drags through its value box, the dry fader directly.
    const std::pair<SliderControl*, const char*> controls[] = { { &view.getShift1Slider(), "pitchNote1" },
                                                                { &view.getDrySlider(), "dry" } };

    for (const auto& [control, parameterID] : controls)
    {
        SCOPED_TRACE (parameterID);
        auto& slider = control->getSlider();
        setNormalised (parameterID, 0.3f);
        const auto index = processor.apvts.getParameter (parameterID)->getParameterIndex();

        auto* pressed = slider.isRotary() ? static_cast<juce::Component*> (findValueBox (slider)) : &slider;
        ASSERT_NE (pressed, nullptr);
        const auto from = view.getLocalArea (pressed, pressed->getLocalBounds()).getCentre().toFloat();
        const auto up = [&] (float pixels) { return from - juce::Point<float> (0.0f, pixels); };

        GestureCounter gestures (processor);
        mouse.press (from);
        mouse.send (up (10.0f), Mods::leftButtonModifier);
        mouse.send (up (20.0f), Mods (Mods::leftButtonModifier | ctrlAlt));
        mouse.send (up (20.0f), Mods (ctrlAlt));

        EXPECT_EQ (gestures.begun[index], 1);
        EXPECT_EQ (gestures.ended[index], 1);

        // The drag is over: the pointer moves on without the control.
        const auto released = slider.getValue();
        mouse.moveTo (up (40.0f));
        EXPECT_EQ (slider.getValue(), released);
        EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()); // a drag opens no menu
    }
}

// A value typed into a text box goes on being typed while the timer fades or
// tints the box's slider.
TEST_F (MainComponentTest, AnOpenTextEditorOutlivesTheFadeOrTintOfItsSlider)
{
    SKIP_WITHOUT_DISPLAY();

    savu::test::SyntheticMouseWindow mouse (view);
    ASSERT_TRUE (savu::test::pumpMessagesUntil ([this] { return ! view.getPreDelayNoteSlider().isVisible(); }));
    const auto lockedTint = scaledBy (lookAndFeelThumb(), 0.625f);

    struct Case
    {
        const char* what;
        SliderControl& control;
        std::function<void()> change;
        std::function<bool()> applied;
    };

    const Case cases[] = {
        { "the dry fader while the lock changes", view.getDrySlider(),
          [this] { MainComponent::setDryWetLocked (processor, true); },
          [&] { return thumbOf (view.getDrySlider()) == lockedTint; } },
        { "Shift III while its level changes", view.getShift3Slider(),
          [this] { std::thread automation ([this] { setNormalised ("freqShiftGain", 1.0f); }); automation.join(); },
          [this] { return thumbOf (view.getShift3Slider()).isOpaque(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& slider = c.control.getSlider();
        juce::Component::SafePointer<juce::Label> valueBox (findValueBox (slider));
        ASSERT_NE (valueBox, nullptr);

        mouse.click (view.getLocalArea (valueBox, valueBox->getLocalBounds()).getCentre().toFloat());
        ASSERT_TRUE (valueBox->isBeingEdited());
        juce::Component::SafePointer<juce::TextEditor> textEditor (valueBox->getCurrentTextEditor());

        EXPECT_FALSE (c.applied());
        c.change();
        EXPECT_TRUE (savu::test::pumpMessagesUntil (c.applied));

        // The same box, still editing, in the same editor.
        ASSERT_NE (valueBox, nullptr) << "the value box was replaced";
        ASSERT_NE (textEditor, nullptr) << "the text editor was closed";
        EXPECT_EQ (findValueBox (slider), valueBox);
        EXPECT_EQ (valueBox->getCurrentTextEditor(), textEditor);

        // And what is typed there reaches the slider.
        const auto target = slider.proportionOfLengthToValue (0.4);
        textEditor->setText (slider.getTextFromValue (target));
        valueBox->hideEditor (false);
        EXPECT_NEAR (slider.valueToProportionOfLength (slider.getValue()), 0.4, 0.01);
    }
}

TEST_F (MainComponentTest, HoveringSizeOrDiffusionNarrowsItsCaptionToShowTheValue)
{
    SKIP_WITHOUT_DISPLAY();

    savu::test::SyntheticMouseWindow mouse (view);

    for (auto [control, caption] : captionedFaders())
    {
        const auto full = caption->getBounds();
        EXPECT_EQ (full.getWidth(), control->getWidth());

        // Over the fader's track, below its caption.
        mouse.moveTo (control->getBounds().getRelativePoint (0.3f, 0.8f).toFloat());
        EXPECT_EQ (caption->getBounds(), narrowed (full, *control));

        mouse.moveTo ({ 5.0f, 5.0f });
        EXPECT_EQ (caption->getBounds(), full);
    }
}

TEST_F (MainComponentTest, TheCaptionStaysNarrowWhileThePointerIsOnTheFadersValue)
{
    SKIP_WITHOUT_DISPLAY();

    savu::test::SyntheticMouseWindow mouse (view);

    for (auto [control, caption] : captionedFaders())
    {
        SCOPED_TRACE (control->getParameterIDs()[0]);
        auto& slider = control->getSlider();
        const auto* valueBox = findValueBox (slider);
        ASSERT_NE (valueBox, nullptr);

        const auto full = caption->getBounds();
        const auto narrow = narrowed (full, *control);
        const auto value = view.getLocalArea (valueBox, valueBox->getLocalBounds()).getCentre().toFloat();
        const auto strip = control->getBounds().getRelativePoint (0.3f, 0.8f).toFloat();
        // Right of the control, level with its value.
        const juce::Point<float> beside ((float) control->getRight() + 5.0f, value.y);

        // The narrow caption leaves the value uncovered.
        ASSERT_FALSE (narrow.contains (value.toInt()));
        ASSERT_EQ (view.getComponentAt (beside.toInt()), &view);

        struct Step
        {
            const char* where;
            juce::Point<float> position;
            juce::Rectangle<int> caption;
        };

        const Step steps[] = {
            { "on the lower strip", strip, narrow },
            { "on the value", value, narrow },
            { "back on the strip", strip, narrow },
            { "on the value again", value, narrow },
            { "out of the control from its value", beside, full },
            { "on the strip from outside", strip, narrow },
            { "out of the control from its strip", { 5.0f, 5.0f }, full },
        };

        for (const auto& step : steps)
        {
            mouse.moveTo (step.position);
            EXPECT_EQ (caption->getBounds(), step.caption) << step.where;
        }
    }
}

// Users move the pointer away while they type a value: the caption must not
// widen back over what they type. Nor may it cover a value reached with the
// Tab key while the pointer is elsewhere: there it was never narrowed.
TEST_F (MainComponentTest, TheCaptionStaysNarrowWhileTheFadersValueIsTypedWithThePointerAway)
{
    SKIP_WITHOUT_DISPLAY();

    savu::test::SyntheticMouseWindow mouse (view);
    auto* peer = mouse.getPeer();
    ASSERT_NE (peer, nullptr);
    const juce::Point<float> away (5.0f, 5.0f);
    auto& sizeBox = *findValueBox (view.getSizeSlider().getSlider());

    const auto centreOf = [this] (juce::Component& component)
    { return view.getLocalArea (&component, component.getLocalBounds()).getCentre().toFloat(); };

    struct Case
    {
        const char* name;
        SliderControl& control;
        juce::Label& caption;
        bool byTab;
        double typedProportion; // of the fader's length, a value it does not hold yet
    };

    const Case cases[] = {
        { "size-clicked", view.getSizeSlider(), view.getSizeLabel(), false, 0.35 },
        { "diffusion-clicked", view.getDiffusionSlider(), view.getDiffusionLabel(), false, 0.35 },
        { "diffusion-by-tab-from-size", view.getDiffusionSlider(), view.getDiffusionLabel(), true, 0.6 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& slider = c.control.getSlider();
        juce::Component::SafePointer<juce::Label> valueBox (findValueBox (slider));
        ASSERT_NE (valueBox, nullptr);

        const auto full = c.caption.getBounds();
        const auto narrow = narrowed (full, c.control);
        ASSERT_EQ (full.getWidth(), c.control.getWidth());

        // Onto the strip, which uncovers the value, then a click on the
        // value: on this fader's own, or on Size's to start the Tab presses.
        const auto clickedControl = c.byTab ? &view.getSizeSlider() : &c.control;
        auto& clickedBox = c.byTab ? sizeBox : *valueBox;
        mouse.moveTo (clickedControl->getBounds().getRelativePoint (0.3f, 0.8f).toFloat());
        mouse.click (centreOf (clickedBox));
        ASSERT_TRUE (clickedBox.isBeingEdited());
        mouse.moveTo (away);
        ASSERT_FALSE (clickedControl->isMouseOver (true));

        if (c.byTab)
        {
            // Through the window, as the keyboard sends it: the focus moves
            // from box to box, and each box it reaches opens its editor.
            int presses = 0;

            while (! valueBox->isBeingEdited() && presses < 10)
            {
                ++presses;
                EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey)));
            }

            ASSERT_TRUE (valueBox->isBeingEdited()) << "not reached after " << presses << " Tab presses";
            EXPECT_FALSE (sizeBox.isBeingEdited());
            EXPECT_EQ (view.getSizeLabel().getWidth(), view.getSizeSlider().getWidth())
                << "Size's caption once its typing ended with the pointer away";
        }

        ASSERT_FALSE (c.control.isMouseOver (true));
        auto* textEditor = valueBox->getCurrentTextEditor();
        ASSERT_NE (textEditor, nullptr);
        ASSERT_TRUE (textEditor->hasKeyboardFocus (false));
        EXPECT_EQ (c.caption.getBounds(), narrow) << "with the editor open and the pointer away";

        // Typed key by key over the selected old value, once the editor has
        // settled, as a user types.
        savu::test::pumpMessagesFor (50);
        const auto typed = slider.getTextFromValue (slider.proportionOfLengthToValue (c.typedProportion));
        ASSERT_NE (typed, slider.getTextFromValue (slider.getValue()));

        for (const auto character : typed)
            EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress (character, {}, character)));

        savu::test::pumpMessagesFor (50);
        ASSERT_EQ (textEditor->getText(), typed);
        EXPECT_EQ (c.caption.getBounds(), narrow) << "while typing with the pointer away";

        // What is typed is drawn: the caption lies above the controls, so
        // over the editor it would hide the text.
        const auto editorArea = view.getLocalArea (textEditor, textEditor->getLocalBounds());
        const auto textColour = textEditor->findColour (juce::TextEditor::textColourId);
        const auto image = view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
        savu::test::saveSnapshot (image, juce::String ("typing-") + c.name + "-pointer-away.png");
        EXPECT_GT (savu::test::countPixelsWhere (image, editorArea, [textColour] (juce::Colour pixel)
                                                 { return savu::test::coloursMatch (pixel, textColour, 40); }),
                   10)
            << "the typed text is not drawn";

        // Return, with the pointer still away: the value applies and the
        // caption takes its full width again.
        EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey)));
        ASSERT_TRUE (savu::test::pumpMessagesUntil ([&] { return valueBox == nullptr || ! valueBox->isBeingEdited(); }));
        EXPECT_EQ (slider.getTextFromValue (slider.getValue()), typed);
        EXPECT_EQ (c.caption.getBounds(), full) << "after Return";
    }
}

// A shift knob's face takes no clicks, so the pointer on it is on its text;
// any knob may be pointed at on its value. Both count as hovering the knob.
TEST_F (MainComponentTest, AKnobIsDrawnHoveredWithThePointerOnItsValueOrItsText)
{
    SKIP_WITHOUT_DISPLAY();

    // Full levels, so that the shift knobs are drawn opaque.
    for (const auto* level : { "pitchShift1Gain", "pitchShift2Gain", "freqShiftGain" })
        setNormalised (level, 1.0f);

    setNormalised ("feedback", 0.7f);
    tick();
    savu::test::SyntheticMouseWindow mouse (view);
    const juce::Point<float> away (5.0f, 5.0f);

    struct Case
    {
        const char* what;
        SliderControl& control;
    };

    const Case cases[] = {
        { "the feedback knob's value", view.getFeedbackSlider() },
        { "Shift I's text", view.getShift1Slider() },
        { "Shift III's text", view.getShift3Slider() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& slider = c.control.getSlider();
        auto* valueBox = findValueBox (slider);
        ASSERT_NE (valueBox, nullptr);

        // The value arc, or a shift knob's face, takes the thumb colour
        // lightened under the pointer.
        const auto thumb = thumbOf (c.control);
        ASSERT_TRUE (thumb.isOpaque());
        const auto hovered = ov::pluginCore::LookAndFeel::lightenedTowardsWhite (thumb, 1.0f / 1.06f);
        const auto countHovered = [&]
        {
            // A fade runs four ticks of the knob's animator.
            for (int tick = 0; tick < 4; ++tick)
                slider.animator.timerCallback();

            const auto image = slider.createComponentSnapshot (slider.getLocalBounds(), true, 1.0f);
            return savu::test::countPixels (image, image.getBounds(), hovered);
        };

        mouse.moveTo (away);
        EXPECT_EQ (countHovered(), 0) << "at rest";

        mouse.moveTo (view.getLocalArea (valueBox, valueBox->getLocalBounds()).getCentre().toFloat());
        ASSERT_EQ (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(), valueBox);
        EXPECT_GT (countHovered(), 20) << "with the pointer on the value";

        mouse.moveTo (away);
    }
}

TEST_F (MainComponentTest, TakesTheProductBackgroundForItselfAndTheControlsThatShowIt)
{
    const auto background = lookAndFeel->getLookAndFeel().backgroundColour;
    EXPECT_EQ (view.getBackgroundColour(), background);
    EXPECT_EQ (view.getSizeLabel().findColour (juce::Label::backgroundColourId), background);
    EXPECT_EQ (view.getPreDelayTimeSlider().findColour (juce::Slider::backgroundColourId), background);
    EXPECT_EQ (view.getShift3Slider().getSlider().findColour (juce::Slider::textBoxTextColourId), background);

    // Under another look-and-feel it keeps what it has.
    juce::LookAndFeel_V4 other;
    view.setLookAndFeel (&other);
    EXPECT_EQ (view.getBackgroundColour(), background);
    view.setLookAndFeel (nullptr);

    MainComponent plain (processor);
    juce::LookAndFeel_V4 jucesOwn;
    plain.setLookAndFeel (&jucesOwn);
    EXPECT_EQ (plain.getBackgroundColour(), juce::Colour (0xff555555));
    plain.setLookAndFeel (nullptr);
}

TEST_F (MainComponentTest, FreezeAndSyncGlowWhileOn)
{
    tick();

    // Pixels of the panel's background inside a button, nearest its centre;
    // the button's icon covers the same pixels whatever its state.
    const auto glowAt = [this] (juce::Component& button, const juce::Image& off, const juce::Image& on)
    {
        const auto background = view.getBackgroundColour();
        const auto area = button.getBounds();
        auto best = -1.0f;
        juce::Point<int> nearest;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (off.getPixelAt (x, y) == background)
                    if (const auto d = area.getCentre().getDistanceFrom ({ x, y }); best < 0 || d < best)
                        best = d, nearest = { x, y };

        EXPECT_GE (best, 0.0f);
        return std::pair (off.getPixelAt (nearest.x, nearest.y), on.getPixelAt (nearest.x, nearest.y));
    };

    const auto snapshot = [this] { return view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f); };

    const auto before = snapshot();
    setNormalised ("freeze", 1.0f);
    setNormalised ("predelaySyncOption", 1.0f);
    tick();
    const auto after = snapshot();
    savu::test::saveSnapshot (after, "main-view-frozen-synced.png");

    const auto [freezeOff, freezeOn] = glowAt (view.getFreezeButton(), before, after);
    const auto [syncOff, syncOn] = glowAt (view.getSyncButton(), before, after);

    EXPECT_GT (freezeOn.getBrightness(), freezeOff.getBrightness() + 0.02f) << freezeOn.toDisplayString (true);
    EXPECT_GT (syncOn.getBrightness(), syncOff.getBrightness()) << syncOn.toDisplayString (true);
    // The sync glow is the weaker.
    EXPECT_LT (syncOn.getBrightness() - syncOff.getBrightness(), freezeOn.getBrightness() - freezeOff.getBrightness());
}

TEST_F (MainComponentTest, FadedShiftKnobsAndTintedFadersAreDrawnInTheirColours)
{
    tick();
    const auto accent = lookAndFeelThumb();
    const auto background = lookAndFeel->getLookAndFeel().backgroundColour;

    struct Case
    {
        float level;
        bool locked;
        int alpha;
        float shade;
    };

    const Case cases[] = { { 0.0f, true, 26, 0.625f }, { 0.5f, false, 198, 1.0f }, { 1.0f, true, 255, 0.625f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("level " + juce::String (c.level) + (c.locked ? ", locked" : ""));
        setNormalised ("pitchShift1Gain", c.level);
        setNormalised ("freqShiftGain", c.level);
        MainComponent::setDryWetLocked (processor, c.locked);
        tick();

        const auto image = view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
        const auto pixelIn = [&] (juce::Component& component, juce::Point<int> local)
        {
            return savu::test::pixelOf (image, view, component, local);
        };

        // A button-form knob's body, above its value text: the faded thumb
        // over the background.
        for (auto* knob : std::initializer_list<SliderControl*> { &view.getShift1Slider(), &view.getShift3Slider() })
        {
            auto& slider = knob->getSlider();
            const auto body = slider.getLookAndFeel().getSliderLayout (slider).sliderBounds;
            const auto expected = background.overlaidWith (accent.withAlpha ((juce::uint8) c.alpha));
            EXPECT_TRUE (savu::test::coloursMatch (pixelIn (slider, { body.getCentreX(), body.getY() + 3 }), expected, 2))
                << knob->getParameterIDs()[0];
        }

        // The dry and wet faders' value bars, in the tint.
        for (auto* fader : { &view.getDrySlider(), &view.getWetSlider() })
        {
            auto& slider = fader->getSlider();
            const auto track = slider.getLookAndFeel().getSliderLayout (slider).sliderBounds;
            EXPECT_TRUE (savu::test::coloursMatch (pixelIn (slider, { track.getCentreX(), track.getBottom() - 6 }),
                                                   scaledBy (accent, c.shade), 2))
                << fader->getParameterIDs()[0];
        }
    }
}

/** Stands in for the view's cached image to learn which of its areas are
    marked for repainting; the view draws nothing while it is installed. */
struct RepaintedAreas : public juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { all = true; return true; }
    bool invalidate (const juce::Rectangle<int>& area) override { areas.add (area); return true; }
    void releaseResources() override {}

    bool cover (juce::Rectangle<int> area) const { return all || areas.containsRectangle (area); }

    juce::RectangleList<int> areas;
    bool all = false;
};

TEST_F (MainComponentTest, SwitchingFreezeOrSyncRepaintsTheirGlows)
{
    view.setVisible (true);
    tick();

    auto* repainted = new RepaintedAreas(); // owned by the view
    view.setCachedComponentImage (repainted);

    struct Case
    {
        const char* parameterID;
        float value;
        juce::Component& button;
    };

    const Case cases[] = { { "freeze", 1.0f, view.getFreezeButton() },
                           { "predelaySyncOption", 1.0f, view.getSyncButton() },
                           { "freeze", 0.0f, view.getFreezeButton() },
                           { "predelaySyncOption", 0.0f, view.getSyncButton() } };

    for (const auto& [parameterID, value, button] : cases)
    {
        SCOPED_TRACE (juce::String (parameterID) + " " + juce::String (value));
        repainted->areas.clear();
        repainted->all = false;

        setNormalised (parameterID, value);
        tick();

        // The glow lies over the button, within its bounds.
        EXPECT_TRUE (repainted->cover (button.getBounds()));
    }

    view.setCachedComponentImage (nullptr);
}

TEST_F (MainComponentTest, PropertiesAndTextBoxesTellTheLookAndFeelHowToDrawEachControl)
{
    const auto property = [] (juce::Component& c, const juce::Identifier& name) { return (bool) c.getProperties()[name]; };

    // Captions above the pre-delay, dry and wet faders.
    for (auto* control : { &view.getPreDelayTimeSlider(), &view.getPreDelayNoteSlider(), &view.getDrySlider(), &view.getWetSlider() })
        EXPECT_TRUE (property (*control, ComponentPropertyKeys::labelAbove)) << control->getParameterIDs()[0];

    EXPECT_FALSE (property (view.getShift1LevelSlider(), ComponentPropertyKeys::labelAbove));

    // The interval knobs draw their arc from the middle.
    for (auto* control : std::initializer_list<SliderControl*> { &view.getShift1Slider(), &view.getShift2Slider() })
        EXPECT_TRUE (property (control->getSlider(), SavuPropertyKeys::centered));

    EXPECT_FALSE (property (view.getShift3Slider().getSlider(), SavuPropertyKeys::centered));

    // The shift knobs are buttons showing their value: only their text box takes clicks.
    for (auto* control : std::initializer_list<SliderControl*> { &view.getShift1Slider(), &view.getShift2Slider(), &view.getShift3Slider() })
    {
        auto& slider = control->getSlider();
        EXPECT_TRUE (property (slider, SavuPropertyKeys::buttonSlider));

        bool self = true, children = false;
        slider.getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
        EXPECT_TRUE (children);
    }

    for (auto* control : { &view.getLowCutSlider(), &view.getHighCutSlider(), &view.getWidthSlider(), &view.getModSlider() })
        EXPECT_TRUE (property (control->getSlider(), SavuPropertyKeys::smallKnob));

    EXPECT_FALSE (property (view.getFeedbackSlider().getSlider(), SavuPropertyKeys::smallKnob));

    // Level faders show no value; size and diffusion show theirs at the right.
    for (auto* control : { &view.getShift1LevelSlider(), &view.getShift2LevelSlider(), &view.getShift3LevelSlider() })
        EXPECT_EQ (control->getSlider().getTextBoxPosition(), juce::Slider::NoTextBox);

    for (auto* control : { &view.getSizeSlider(), &view.getDiffusionSlider() })
        EXPECT_EQ (control->getSlider().getTextBoxPosition(), juce::Slider::TextBoxRight);

    EXPECT_EQ (view.getSizeLabel().getText(), "Size");
    EXPECT_EQ (view.getDiffusionLabel().getText(), "Diffusion");
}
