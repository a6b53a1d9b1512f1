#pragma once

#include "editor/PitchNoteSlider.h"
#include "editor/ValueBoxEditWatcher.h"
#include "pluginCore/gui/controls/ComponentIgnoringRightButton.h"
#include "pluginCore/gui/controls/PluginSliderControl.h"
#include "pluginCore/gui/controls/PluginToggleControl.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

class SavuAudioProcessor;

/** The control panel between the editor's header and footer: a control for
    every user-facing parameter, and the lock button that keeps the dry and
    wet faders through preset and state loads.

    A 40 ms timer keeps the panel in step with the parameters: the dry and
    wet faders follow their switches and are tinted darker while locked, the
    feedback knob rests while the reverb is frozen, the pre-delay shows its
    time or its note fader, and the three shift knobs fade with their levels.
    The timer also follows the processor's lock list, which a host restore
    replaces behind the editor's back.

    Threads: parameterValueChanged may come from any thread (the audio
    thread under automation) and only raises an atomic flag; everything else
    runs on the message thread. The processor outlives the panel.
*/
class MainComponent : public juce::Component,
                      public juce::Timer,
                      public juce::AudioProcessorParameter::Listener
{
public:
    using SliderControl = ov::pluginCore::PluginSliderControl;
    using ToggleControl = ov::pluginCore::PluginToggleControl;
    using LockButton = ov::pluginCore::ComponentIgnoringRightButton<juce::DrawableButton>;

    /** Builds and wires every control, and starts the timer. */
    explicit MainComponent (SavuAudioProcessor& processor);

    /** Stops listening to the parameters before any control goes. */
    ~MainComponent() override;

    /** Locks or unlocks the dry and wet faders and switches: their IDs join
        (once each) or leave the processor's lock list. Message thread. */
    static void setDryWetLocked (SavuAudioProcessor& processor, bool locked);

    /** The IDs that the lock button puts into the lock list, in this order. */
    static const std::array<juce::String, 4>& getDryWetParameterIDs();

    /** Narrows the size or diffusion caption while its fader (or the fader's
        value box) is under the mouse, so that the value shows. */
    void mouseEnter (const juce::MouseEvent& event) override;

    /** Gives the caption its full width back once the mouse has left the
        fader's control and all its children, unless the value is being
        typed: then it widens when the typing ends with the pointer away. */
    void mouseExit (const juce::MouseEvent& event) override;

    void paint (juce::Graphics& g) override;

    /** A soft glow over the freeze button while frozen, a weaker one over the
        sync button while synced. Each glow lies within its button, whose
        repaint on a toggle covers it. */
    void paintOverChildren (juce::Graphics& g) override;

    /** Everything in proportion to the panel's size. */
    void resized() override;

    /** Takes the product look-and-feel's background for itself and the
        controls that show it; under any other look-and-feel nothing changes. */
    void colourChanged() override;

    /** Applies what changed since the last tick (see the class comment). */
    void timerCallback() override;

    /** Any thread: only marks the panel for the next tick. */
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    //==============================================================================
    // The controls, for the editor and its tests.
    SliderControl& getPreDelayTimeSlider() noexcept { return preDelayTimeSlider; }
    SliderControl& getPreDelayNoteSlider() noexcept { return preDelayNoteSlider; }
    SliderControl& getFeedbackSlider() noexcept { return feedbackSlider; }
    PitchNoteSlider& getShift1Slider() noexcept { return shift1Slider; }
    PitchNoteSlider& getShift2Slider() noexcept { return shift2Slider; }
    SliderControl& getShift3Slider() noexcept { return shift3Slider; }
    SliderControl& getShift1LevelSlider() noexcept { return shift1LevelSlider; }
    SliderControl& getShift2LevelSlider() noexcept { return shift2LevelSlider; }
    SliderControl& getShift3LevelSlider() noexcept { return shift3LevelSlider; }
    SliderControl& getSizeSlider() noexcept { return sizeSlider; }
    SliderControl& getDiffusionSlider() noexcept { return diffusionSlider; }
    SliderControl& getWidthSlider() noexcept { return widthSlider; }
    SliderControl& getModSlider() noexcept { return modSlider; }
    SliderControl& getLowCutSlider() noexcept { return lowCutSlider; }
    SliderControl& getHighCutSlider() noexcept { return highCutSlider; }
    SliderControl& getDrySlider() noexcept { return drySlider; }
    SliderControl& getWetSlider() noexcept { return wetSlider; }
    ToggleControl& getShift1ReverseButton() noexcept { return *shift1ReverseButton; }
    ToggleControl& getShift2ReverseButton() noexcept { return *shift2ReverseButton; }
    ToggleControl& getShift3ReverseButton() noexcept { return *shift3ReverseButton; }
    ToggleControl& getFreezeButton() noexcept { return *freezeButton; }
    ToggleControl& getSyncButton() noexcept { return *syncButton; }
    ToggleControl& getDryButton() noexcept { return *dryButton; }
    ToggleControl& getWetButton() noexcept { return *wetButton; }
    juce::DrawableButton& getLockButton() noexcept { return *lockButton; }
    juce::Label& getSizeLabel() noexcept { return sizeLabel; }
    juce::Label& getDiffusionLabel() noexcept { return diffusionLabel; }
    juce::Colour getBackgroundColour() const noexcept { return backgroundColour; }

    /** The seventeen slider controls in the order of their set-up, which is
        also their order from the bottom of the z-order up. */
    std::array<SliderControl*, 17> getSliderControls() noexcept;

private:
    /** The four colours of every icon button, taken from the feedback knob. */
    struct IconColours
    {
        juce::Colour off, on, over, overOn;
    };

    /** True for an event of the control's slider or of one of its children. */
    static bool isOnFader (const juce::MouseEvent& event, SliderControl& control) noexcept;

    /** The caption's width cut to 70 % of its control's, which uncovers the
        value box at the control's right. */
    static void narrowCaption (SliderControl& control, juce::Label& caption);

    /** The full width again for the caption of a control that the pointer
        has left and whose value is not being typed. */
    static void widenCaptionWhenLeft (SliderControl& control, juce::Label& caption, const ValueBoxEditWatcher& typing);

    void setUpKnob (SliderControl& control);
    void createButtons();
    std::unique_ptr<ToggleControl> makeIconToggle (const juce::String& parameterID, const juce::Path& icon,
                                                   const IconColours& colours,
                                                   const juce::String& tooltipOff, const juce::String& tooltipOn);
    IconColours getIconColours() const;
    void setTooltips();
    void onLockClicked();
    void followLockList();
    float getWatchedValue (size_t index) const noexcept;
    void paintGlow (juce::Graphics& g, juce::Rectangle<float> area, juce::Point<float> centre,
                    juce::Point<float> edge, float centreAlpha) const;

    // The steps of resized, in this order.
    struct Grid;
    void layOutFaderColumns (const Grid& grid);
    void layOutKnobRow (const Grid& grid);
    void layOutLowerRow (const Grid& grid);
    void layOutButtonsOverControls();

    SavuAudioProcessor& processor;

    SliderControl preDelayTimeSlider;
    SliderControl preDelayNoteSlider;
    SliderControl feedbackSlider;
    PitchNoteSlider shift1Slider;
    PitchNoteSlider shift2Slider;
    SliderControl shift3Slider;
    std::unique_ptr<ToggleControl> shift1ReverseButton;
    std::unique_ptr<ToggleControl> shift2ReverseButton;
    std::unique_ptr<ToggleControl> shift3ReverseButton;
    std::unique_ptr<ToggleControl> freezeButton;
    std::unique_ptr<ToggleControl> syncButton;
    SliderControl shift1LevelSlider;
    SliderControl shift2LevelSlider;
    SliderControl shift3LevelSlider;
    juce::Label sizeLabel;
    juce::Label diffusionLabel;
    SliderControl sizeSlider;
    SliderControl diffusionSlider;
    SliderControl widthSlider;
    SliderControl modSlider;
    SliderControl lowCutSlider;
    SliderControl highCutSlider;
    SliderControl drySlider;
    SliderControl wetSlider;
    // Last of the controls, so the lock, wet and dry buttons go first.
    std::unique_ptr<ToggleControl> dryButton;
    std::unique_ptr<ToggleControl> wetButton;
    std::unique_ptr<LockButton> lockButton;
    juce::Colour backgroundColour { 0xff555555 };

    /** "dryEnabled", "wetEnabled", "freeze", "predelaySyncOption",
        "pitchShift1Gain", "pitchShift2Gain", "freqShiftGain"; not owned. */
    std::array<juce::RangedAudioParameter*, 7> watchedParameters {};

    std::atomic<bool> parametersChanged { true };

    /** The size and diffusion values being typed keep their captions narrow,
        however their text editors were opened: by a click, or by the Tab key
        with the pointer elsewhere. */
    ValueBoxEditWatcher sizeTyping;
    ValueBoxEditWatcher diffusionTyping;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
