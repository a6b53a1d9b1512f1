#include "editor/MainComponent.h"

#include "editor/ProductIcons.h"
#include "editor/SavuLookAndFeel.h"
#include "editor/SavuPropertyKeys.h"
#include "pluginCore/gui/look/ComponentPropertyKeys.h"
#include "pluginCore/gui/look/DrawableButtonImages.h"
#include "pluginCore/gui/look/FrameworkIcons.h"
#include "processor/ParameterIds.h"
#include "processor/SavuAudioProcessor.h"

#include <cmath>
#include <iterator>
#include <type_traits>
#include <utility>

namespace
{
using Style = juce::Slider::SliderStyle;
using SliderControl = MainComponent::SliderControl;
using ov::pluginCore::ComponentPropertyKeys;

// Knobs turn from 226 degrees to 494 degrees (both measured clockwise from
// straight up): a 268-degree sweep with the gap at the bottom.
constexpr float rotaryStartAngle = 3.9444442f;
constexpr float rotaryEndAngle = 8.6219263f;

constexpr int dragSensitivityPixels = 125;
constexpr int timerIntervalMs = 40;

// The positions in watchedParameters.
enum WatchedParameter : size_t
{
    watchedDryEnabled = 0,
    watchedWetEnabled,
    watchedFreeze,
    watchedSync,
    watchedShift1Level,
    watchedShift2Level,
    watchedShift3Level
};

// Locked faders are drawn with their thumb colour scaled by 1 / (1 + 0.6).
constexpr float lockedTintDarkening = 0.6f;

//==============================================================================
/** How a slider control looks and behaves beyond its parameter, style and
    caption; a row may combine several. */
enum ControlTrait : unsigned
{
    /** The caption strip goes above the slider. */
    captionAbove = 1u << 0,
    /** The value arc grows from the knob's middle (an interval: up or down). */
    centredArc = 1u << 1,
    /** One of the four small knobs of the lower row. */
    smallKnob = 1u << 2,
    /** Drawn as a rounded button showing the value; the knob takes no clicks
        itself, its value text takes them and passes drags on. */
    buttonForm = 1u << 3,
    /** No value box at all. */
    noValueBox = 1u << 4,
    /** The value box at the top right, which the control's separate caption
        label gives way to while the mouse is over the control. */
    valueBoxRight = 1u << 5,
    /** The tooltip is shown as it is, in every language. */
    untranslatedTooltip = 1u << 6
};

/** Reaches one of the view's slider controls, whichever its class. */
using ControlAccess = SliderControl& (*) (MainComponent&) noexcept;

template <auto getter>
SliderControl& controlThrough (MainComponent& view) noexcept
{
    return (view.*getter)();
}

/** Everything about one slider control, but its place. */
struct ControlRow
{
    ControlAccess control;
    const juce::String* parameterID;
    Style style;
    const char* caption;
    /** The English text, which is also its translation key. */
    const char* tooltip;
    unsigned traits;

    constexpr bool has (ControlTrait trait) const noexcept { return (traits & trait) != 0; }
};

constexpr const char* pitchShiftTooltip = NEEDS_TRANS ("Adjusts the pitch shift amount - **drag** verticaly or **click** for a menu");
constexpr const char* pitchLevelTooltip = NEEDS_TRANS ("Output level of the pitch shifter");

#define SAVU_CONTROL(getter) controlThrough<&MainComponent::getter>

/** The slider controls in the order of their set-up, which is also their
    order from the bottom of the z-order up.

    Captions made of spaces keep a caption strip without a visible text; size
    and diffusion have none, so that their sliders fill them: sizeLabel and
    diffusionLabel caption them. */
constexpr ControlRow controlRows[] = {
    { SAVU_CONTROL (getPreDelayTimeSlider), &ParameterIds::predelayFreeTime, Style::LinearVertical, "Pre-Delay",
      "Pre-delay", captionAbove | untranslatedTooltip },
    { SAVU_CONTROL (getPreDelayNoteSlider), &ParameterIds::predelayNoteTime, Style::LinearVertical, "Pre-Delay",
      "Pre-delay", captionAbove | untranslatedTooltip },
    { SAVU_CONTROL (getShift1Slider), &ParameterIds::pitchNote1, Style::RotaryVerticalDrag, "Shift I",
      pitchShiftTooltip, centredArc | buttonForm },
    { SAVU_CONTROL (getShift2Slider), &ParameterIds::pitchNote2, Style::RotaryVerticalDrag, "Shift II",
      pitchShiftTooltip, centredArc | buttonForm },
    { SAVU_CONTROL (getShift3Slider), &ParameterIds::freqShiftFreq, Style::RotaryVerticalDrag, "Shift III",
      NEEDS_TRANS ("Adjusts the freq shift amount - **drag** verticaly or **click** to edit the value"), buttonForm },
    { SAVU_CONTROL (getShift1LevelSlider), &ParameterIds::pitchShift1Gain, Style::LinearVertical, " ",
      pitchLevelTooltip, noValueBox },
    { SAVU_CONTROL (getShift2LevelSlider), &ParameterIds::pitchShift2Gain, Style::LinearVertical, " ",
      pitchLevelTooltip, noValueBox },
    { SAVU_CONTROL (getShift3LevelSlider), &ParameterIds::freqShiftGain, Style::LinearVertical, " ",
      NEEDS_TRANS ("Output level of the freq shifter"), noValueBox },
    { SAVU_CONTROL (getLowCutSlider), &ParameterIds::lowCut, Style::RotaryVerticalDrag, "Low Cut",
      NEEDS_TRANS ("Filter out the low frequencies"), smallKnob },
    { SAVU_CONTROL (getHighCutSlider), &ParameterIds::hiCut, Style::RotaryVerticalDrag, "High Cut",
      NEEDS_TRANS ("Filter out the high frequencies"), smallKnob },
    { SAVU_CONTROL (getWidthSlider), &ParameterIds::width, Style::RotaryVerticalDrag, "Width",
      NEEDS_TRANS ("Stereo Width"), smallKnob },
    { SAVU_CONTROL (getModSlider), &ParameterIds::mod, Style::RotaryVerticalDrag, "Mod",
      NEEDS_TRANS ("Modulation"), smallKnob },
    { SAVU_CONTROL (getSizeSlider), &ParameterIds::size, Style::LinearHorizontal, "",
      NEEDS_TRANS ("Perceived size of the reverberation space"), valueBoxRight },
    { SAVU_CONTROL (getDiffusionSlider), &ParameterIds::diffusion, Style::LinearHorizontal, "",
      NEEDS_TRANS ("Granular/diffused aspect of the reverberation"), valueBoxRight },
    { SAVU_CONTROL (getWetSlider), &ParameterIds::wet, Style::LinearVertical, "  ",
      NEEDS_TRANS ("Amount of wet signal in the output mix"), captionAbove },
    { SAVU_CONTROL (getDrySlider), &ParameterIds::dry, Style::LinearVertical, "  ",
      NEEDS_TRANS ("Amount of dry signal in the output mix"), captionAbove },
    { SAVU_CONTROL (getFeedbackSlider), &ParameterIds::feedback, Style::RotaryVerticalDrag, "Feedback",
      NEEDS_TRANS ("Adjusts the feedback gain"), 0 },
};

#undef SAVU_CONTROL

constexpr size_t numControlRows = std::size (controlRows);

static_assert (numControlRows == std::tuple_size_v<decltype (std::declval<MainComponent&>().getSliderControls())>);

// The rows are told apart by the addresses of their access functions, which
// gcc cannot compare in a constant expression in its sanitizer builds: these
// checks run as the view is built (the row count above is checked at compile
// time, and the z-order test sees a control set up twice).
[[maybe_unused]] bool eachControlHasOneRow() noexcept
{
    for (size_t i = 0; i < numControlRows; ++i)
        for (size_t j = i + 1; j < numControlRows; ++j)
            if (controlRows[i].control == controlRows[j].control)
                return false;

    return true;
}

template <auto getter>
const ControlRow& rowOf() noexcept
{
    for (const auto& row : controlRows)
        if (row.control == &controlThrough<getter>)
            return row;

    jassertfalse; // every slider control has a row
    return controlRows[0];
}

/** The control that `getter` returns, built from its row. */
template <auto getter>
auto makeControl (SavuAudioProcessor& processor)
{
    const ControlRow& row = rowOf<getter>();

    using Control = std::remove_reference_t<decltype ((std::declval<MainComponent&>().*getter)())>;

    if constexpr (std::is_same_v<Control, PitchNoteSlider>)
    {
        jassert (row.style == Style::RotaryVerticalDrag); // an interval knob is always a vertical-drag knob
        return PitchNoteSlider (processor, *row.parameterID, row.caption);
    }
    else
    {
        return Control (processor, *row.parameterID, row.style, row.caption);
    }
}

/** Calls apply (control, row) for each control whose row has the trait, in
    set-up order. */
template <typename Apply>
void forEachControlWith (MainComponent& view, ControlTrait trait, Apply&& apply)
{
    for (const auto& row : controlRows)
        if (row.has (trait))
            apply (row.control (view), row);
}

/** Takes `amount` (at most what is left) from the left of `region`. */
juce::Rectangle<int> takeLeft (juce::Rectangle<int>& region, int amount)
{
    return region.removeFromLeft (juce::jmin (amount, region.getWidth()));
}

juce::Rectangle<int> takeTop (juce::Rectangle<int>& region, int amount)
{
    return region.removeFromTop (juce::jmin (amount, region.getHeight()));
}

int truncated (int size, float fraction) noexcept
{
    return (int) ((float) size * fraction);
}

int roundedToEven (float value) noexcept
{
    return (int) std::nearbyint (value);
}
} // namespace

MainComponent::MainComponent (SavuAudioProcessor& owner)
    : processor (owner),
      preDelayTimeSlider (makeControl<&MainComponent::getPreDelayTimeSlider> (owner)),
      preDelayNoteSlider (makeControl<&MainComponent::getPreDelayNoteSlider> (owner)),
      feedbackSlider (makeControl<&MainComponent::getFeedbackSlider> (owner)),
      shift1Slider (makeControl<&MainComponent::getShift1Slider> (owner)),
      shift2Slider (makeControl<&MainComponent::getShift2Slider> (owner)),
      shift3Slider (makeControl<&MainComponent::getShift3Slider> (owner)),
      shift1LevelSlider (makeControl<&MainComponent::getShift1LevelSlider> (owner)),
      shift2LevelSlider (makeControl<&MainComponent::getShift2LevelSlider> (owner)),
      shift3LevelSlider (makeControl<&MainComponent::getShift3LevelSlider> (owner)),
      sizeLabel ({}, "Size"),
      diffusionLabel ({}, "Diffusion"),
      sizeSlider (makeControl<&MainComponent::getSizeSlider> (owner)),
      diffusionSlider (makeControl<&MainComponent::getDiffusionSlider> (owner)),
      widthSlider (makeControl<&MainComponent::getWidthSlider> (owner)),
      modSlider (makeControl<&MainComponent::getModSlider> (owner)),
      lowCutSlider (makeControl<&MainComponent::getLowCutSlider> (owner)),
      highCutSlider (makeControl<&MainComponent::getHighCutSlider> (owner)),
      drySlider (makeControl<&MainComponent::getDrySlider> (owner)),
      wetSlider (makeControl<&MainComponent::getWetSlider> (owner)),
      sizeTyping (sizeSlider.getSlider(), [this] { narrowCaption (sizeSlider, sizeLabel); },
                  [this] { widenCaptionWhenLeft (sizeSlider, sizeLabel, sizeTyping); }),
      diffusionTyping (diffusionSlider.getSlider(), [this] { narrowCaption (diffusionSlider, diffusionLabel); },
                       [this] { widenCaptionWhenLeft (diffusionSlider, diffusionLabel, diffusionTyping); })
{
    jassert (eachControlHasOneRow());

    const juce::String watchedIDs[] = { ParameterIds::dryEnabled, ParameterIds::wetEnabled, ParameterIds::freeze,
                                        ParameterIds::predelaySyncOption, ParameterIds::pitchShift1Gain,
                                        ParameterIds::pitchShift2Gain, ParameterIds::freqShiftGain };

    for (size_t i = 0; i < watchedParameters.size(); ++i)
        watchedParameters[i] = processor.apvts.getParameter (watchedIDs[i]);

    forEachControlWith (*this, captionAbove, [] (SliderControl& control, const ControlRow&)
                        { control.getProperties().set (ComponentPropertyKeys::labelAbove, true); });

    forEachControlWith (*this, centredArc, [] (SliderControl& control, const ControlRow&)
                        { control.getSlider().getProperties().set (SavuPropertyKeys::centered, true); });

    for (auto* control : getSliderControls())
        setUpKnob (*control);

    forEachControlWith (*this, smallKnob, [] (SliderControl& control, const ControlRow&)
                        { control.getSlider().getProperties().set (SavuPropertyKeys::smallKnob, true); });

    createButtons();

    forEachControlWith (*this, buttonForm, [] (SliderControl& control, const ControlRow&)
                        {
                            control.getSlider().getProperties().set (SavuPropertyKeys::buttonSlider, true);
                            control.getSlider().setInterceptsMouseClicks (false, true);
                        });

    forEachControlWith (*this, noValueBox, [] (SliderControl& control, const ControlRow&)
                        { control.getSlider().setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0); });

    forEachControlWith (*this, valueBoxRight, [this] (SliderControl& control, const ControlRow&)
                        {
                            control.getSlider().setTextBoxStyle (juce::Slider::TextBoxRight, false, 0, 0);
                            control.addMouseListener (this, true);
                        });

    addAndMakeVisible (sizeLabel);
    addAndMakeVisible (diffusionLabel);

    setTooltips();

    for (auto* parameter : watchedParameters)
        if (parameter != nullptr)
            parameter->addListener (this);

    startTimer (timerIntervalMs);
}

MainComponent::~MainComponent()
{
    stopTimer();

    // First of all: a parameter changed on the audio thread must find no
    // listener that is going away.
    for (auto* parameter : watchedParameters)
        if (parameter != nullptr)
            parameter->removeListener (this);

    forEachControlWith (*this, valueBoxRight, [this] (SliderControl& control, const ControlRow&)
                        { control.removeMouseListener (this); });
}

std::array<MainComponent::SliderControl*, 17> MainComponent::getSliderControls() noexcept
{
    std::array<SliderControl*, 17> controls {};

    for (size_t i = 0; i < controls.size(); ++i)
        controls[i] = &controlRows[i].control (*this);

    return controls;
}

void MainComponent::setUpKnob (SliderControl& control)
{
    auto& slider = control.getSlider();
    slider.setNumDecimalPlacesToDisplay (2);
    slider.setRotaryParameters (rotaryStartAngle, rotaryEndAngle, true);
    slider.setMouseDragSensitivity (dragSensitivityPixels);
    slider.setRepaintsOnMouseActivity (true);
    slider.animator.attachTo (&slider);
    addAndMakeVisible (control);
}

MainComponent::IconColours MainComponent::getIconColours() const
{
    const auto track = feedbackSlider.findColour (juce::Slider::trackColourId);
    const auto thumb = feedbackSlider.findColour (juce::Slider::thumbColourId);
    return { track, thumb, ov::pluginCore::LookAndFeel::lightenedTowardsWhite (track, 0.8333333f), ov::pluginCore::LookAndFeel::scaledTowardsBlack (thumb, 0.9259259f) };
}

std::unique_ptr<MainComponent::ToggleControl> MainComponent::makeIconToggle (const juce::String& parameterID,
                                                                             const juce::Path& icon,
                                                                             const IconColours& colours,
                                                                             const juce::String& tooltipOff,
                                                                             const juce::String& tooltipOn)
{
    auto button = std::make_unique<LockButton> (juce::String(), juce::DrawableButton::ImageFitted);
    ov::pluginCore::setDrawableButtonImages (*button, icon, colours.off, icon, colours.on, colours.over, colours.overOn);

    auto control = std::make_unique<ToggleControl> (processor, parameterID, std::move (button), tooltipOff, tooltipOn);
    addAndMakeVisible (*control);
    return control;
}

void MainComponent::createButtons()
{
    using TextToggle = ov::pluginCore::ComponentIgnoringRightButton<juce::ToggleButton>;

    dryButton = std::make_unique<ToggleControl> (processor, ParameterIds::dryEnabled, std::make_unique<TextToggle> ("Dry"),
                                                 TRANS ("Enable or disable the dry signal"),
                                                 TRANS ("Enable or disable the dry signal"));
    addAndMakeVisible (*dryButton);

    wetButton = std::make_unique<ToggleControl> (processor, ParameterIds::wetEnabled, std::make_unique<TextToggle> ("Wet"),
                                                 TRANS ("Enable or disable the wet signal"),
                                                 TRANS ("Enable or disable the wet signal"));
    addAndMakeVisible (*wetButton);

    const auto colours = getIconColours();

    syncButton = makeIconToggle (ParameterIds::predelaySyncOption, ov::pluginCore::FrameworkIcons::note(), colours,
                                 TRANS ("Synced Time"), TRANS ("Free Time"));
    freezeButton = makeIconToggle (ParameterIds::freeze, ProductIcons::freeze(), colours,
                                   TRANS ("Freeze !"), TRANS ("Unfreeze"));

    const auto reverseIcon = ProductIcons::reverse();
    const std::pair<std::unique_ptr<ToggleControl>*, juce::String> reverseButtons[] = {
        { &shift1ReverseButton, ParameterIds::pitchShift1Reverse },
        { &shift2ReverseButton, ParameterIds::pitchShift2Reverse },
        { &shift3ReverseButton, ParameterIds::freqShiftReverse },
    };

    for (const auto& [button, parameterID] : reverseButtons)
        *button = makeIconToggle (parameterID, reverseIcon, colours, TRANS ("Reverse Disabled"), TRANS ("Reverse Enabled"));

    lockButton = std::make_unique<LockButton> (juce::String(), juce::DrawableButton::ImageFitted);
    lockButton->setClickingTogglesState (true);
    lockButton->setToggleState (processor.isParameterLocked (ParameterIds::wet), juce::dontSendNotification);
    lockButton->onClick = [this] { onLockClicked(); };

    const auto padlock = ov::pluginCore::FrameworkIcons::padlock();
    ov::pluginCore::setDrawableButtonImages (*lockButton, padlock, colours.off, padlock, colours.on,
                                             colours.over, colours.overOn);
    addAndMakeVisible (*lockButton);
}

void MainComponent::setTooltips()
{
    for (const auto& row : controlRows)
        row.control (*this).getSlider().setTooltip (row.has (untranslatedTooltip) ? juce::String (row.tooltip)
                                                                                  : TRANS (row.tooltip));

    lockButton->setTooltip (TRANS ("Click to lock and unlock the dry and wet faders"));
}

const std::array<juce::String, 4>& MainComponent::getDryWetParameterIDs()
{
    static const std::array<juce::String, 4> ids { ParameterIds::wet, ParameterIds::dry,
                                                   ParameterIds::wetEnabled, ParameterIds::dryEnabled };
    return ids;
}

void MainComponent::setDryWetLocked (SavuAudioProcessor& processor, bool locked)
{
    for (const auto& id : getDryWetParameterIDs())
        if (processor.isParameterLocked (id) != locked)
            processor.setParameterLocked (id, locked);
}

void MainComponent::onLockClicked()
{
    setDryWetLocked (processor, lockButton->getToggleState());
    parametersChanged = true;
}

void MainComponent::parameterValueChanged (int, float)
{
    parametersChanged = true;
}

float MainComponent::getWatchedValue (size_t index) const noexcept
{
    const auto* parameter = watchedParameters[index];
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

void MainComponent::followLockList()
{
    // A host restore replaces the lock list without telling anybody.
    const auto locked = processor.isParameterLocked (ParameterIds::wet);

    if (lockButton->getToggleState() != locked)
    {
        lockButton->setToggleState (locked, juce::dontSendNotification);
        parametersChanged = true;
    }
}

void MainComponent::timerCallback()
{
    followLockList();

    auto changed = true;

    if (! parametersChanged.compare_exchange_strong (changed, false))
        return;

    drySlider.setEnabled (getWatchedValue (watchedDryEnabled) > 0.5f);
    wetSlider.setEnabled (getWatchedValue (watchedWetEnabled) > 0.5f);

    // The fade and the tint go to the look-and-feel, not into the sliders'
    // colours: a re-coloured slider rebuilds its value box, and would drop a
    // drag or a text edit that is going through it.
    const auto shade = 1.0f / (1.0f + (lockButton->getToggleState() ? lockedTintDarkening : 0.0f));

    for (auto* fader : { &drySlider, &wetSlider })
        SavuLookAndFeel::setThumbShade (fader->getSlider(), shade);

    feedbackSlider.setEnabled (! (getWatchedValue (watchedFreeze) > 0.5f));

    const auto synced = getWatchedValue (watchedSync) > 0.5f;
    preDelayTimeSlider.setVisible (! synced);
    preDelayNoteSlider.setVisible (synced);

    // A silent branch leaves its knob faint; any level brings it most of the
    // way back, full level makes it opaque.
    const std::pair<size_t, SliderControl*> shifts[] = { { watchedShift1Level, &shift1Slider },
                                                         { watchedShift2Level, &shift2Slider },
                                                         { watchedShift3Level, &shift3Slider } };

    for (const auto& [level, knob] : shifts)
    {
        const auto value = getWatchedValue (level);
        SavuLookAndFeel::setThumbAlpha (knob->getSlider(), value <= 0.0f ? 0.1f : 0.55f + 0.45f * value);
    }
}

bool MainComponent::isOnFader (const juce::MouseEvent& event, SliderControl& control) noexcept
{
    const auto& slider = control.getSlider();
    return event.eventComponent == &slider || slider.isParentOf (event.eventComponent);
}

void MainComponent::mouseEnter (const juce::MouseEvent& event)
{
    for (auto [control, caption] : { std::pair (&sizeSlider, &sizeLabel), std::pair (&diffusionSlider, &diffusionLabel) })
        if (isOnFader (event, *control) && control->isMouseOverOrDragging (true))
            narrowCaption (*control, *caption);
}

void MainComponent::mouseExit (const juce::MouseEvent& event)
{
    // Moving onto the value box leaves the slider for its child: the pointer
    // is still over the control, and the caption must not cover the value.
    if (isOnFader (event, sizeSlider))
        widenCaptionWhenLeft (sizeSlider, sizeLabel, sizeTyping);

    if (isOnFader (event, diffusionSlider))
        widenCaptionWhenLeft (diffusionSlider, diffusionLabel, diffusionTyping);
}

void MainComponent::narrowCaption (SliderControl& control, juce::Label& caption)
{
    caption.setSize (juce::jmax (0, truncated (control.getWidth(), 0.7f)), caption.getHeight());
}

void MainComponent::widenCaptionWhenLeft (SliderControl& control, juce::Label& caption, const ValueBoxEditWatcher& typing)
{
    // Users move the pointer away while they type: the caption would cover
    // what they type.
    if (! control.isMouseOver (true) && ! typing.isEditing())
        caption.setSize (juce::jmax (0, control.getWidth()), caption.getHeight());
}

void MainComponent::colourChanged()
{
    auto* productLookAndFeel = dynamic_cast<SavuLookAndFeel*> (&getLookAndFeel());

    if (productLookAndFeel == nullptr)
        return;

    backgroundColour = productLookAndFeel->backgroundColour;

    // A button-form knob shows its value dark on its pale face.
    forEachControlWith (*this, buttonForm, [this] (SliderControl& knob, const ControlRow&)
                        {
                            knob.getSlider().setColour (juce::Slider::textBoxTextColourId, backgroundColour);
                            knob.getSlider().setColour (juce::Slider::textBoxHighlightColourId, backgroundColour);
                        });

    for (auto* control : { &preDelayTimeSlider, &preDelayNoteSlider })
        control->setColour (juce::Slider::backgroundColourId, backgroundColour);

    for (auto* caption : { &sizeLabel, &diffusionLabel })
        caption->setColour (juce::Label::backgroundColourId, backgroundColour);

    repaint();
}

void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void MainComponent::paintGlow (juce::Graphics& g, juce::Rectangle<float> area, juce::Point<float> centre,
                               juce::Point<float> edge, float centreAlpha) const
{
    const auto base = ov::pluginCore::LookAndFeel::scaledTowardsBlack (feedbackSlider.findColour (juce::Slider::thumbColourId), 0.8333333f);
    g.setGradientFill (juce::ColourGradient (base.withAlpha (centreAlpha), centre, base.withAlpha ((juce::uint8) 0),
                                             edge, true));
    g.fillRect (area);
}

void MainComponent::paintOverChildren (juce::Graphics& g)
{
    if (freezeButton->getButton().getToggleState())
    {
        const auto b = freezeButton->getBounds().toFloat();
        paintGlow (g, b, b.getCentre(), { b.getRight(), b.getCentreY() }, 0.1f);
    }

    if (syncButton->getButton().getToggleState())
    {
        const auto b = syncButton->getBounds().toFloat();
        const juce::Rectangle<float> area (b.getX() + 0.15f * b.getWidth(), b.getY(),
                                           juce::jmax (0.0f, 0.7f * b.getWidth()), juce::jmax (0.0f, b.getHeight()));
        paintGlow (g, area, b.getCentre(), { b.getRight(), b.getCentreY() }, 0.05f);
    }
}

/** The proportions that every step of the layout shares, in pixels. */
struct MainComponent::Grid
{
    Grid (int viewWidth, int viewHeight) noexcept
        : width (viewWidth),
          height (viewHeight),
          u (truncated (width, 0.1f)),
          t (truncated (height, 0.05f)),
          q (truncated (u, 0.25f)),
          top (juce::jmin (height, t)),
          rest (height - top),
          bottom (juce::jmin (rest, t)),
          fadersY (top - t / 20),
          fadersHeight (rest - bottom),
          rightWidth (juce::jmin (width, (int) (u * 2.5))),
          leftWidth (juce::jmin (width - rightWidth, truncated (u, 1.5f))),
          middleX (leftWidth),
          middleWidth (width - rightWidth - leftWidth),
          upperHeight (juce::jmin (rest, truncated (rest, 0.6f))),
          knob (juce::jmin (upperHeight, truncated (middleWidth, 0.25f))),
          knobY (top + (upperHeight - knob) / 2),
          lowerTop (top + upperHeight - (upperHeight - knob) / 4),
          lowerHeight (rest - upperHeight)
    {
    }

    const int width, height;

    /** A tenth of the width, a twentieth of the height, a quarter of u. */
    const int u, t, q;

    // Bands: a strip of t at the top and at the bottom; the tall faders
    // reach a hair above the top strip.
    const int top, rest, bottom, fadersY, fadersHeight;

    /** The dry and wet faders' column at the right, the pre-delay's at the
        left, and the knobs and lower row between them. */
    const int rightWidth, leftWidth, middleX, middleWidth;

    /** Knobs above, in the upper part of the middle; the side of a knob. */
    const int upperHeight, knob, knobY;

    /** Size, diffusion and the small knobs below. */
    const int lowerTop, lowerHeight;
};

void MainComponent::resized()
{
    // Buttons go last: they are placed over parts of the controls (their
    // captions, value boxes and knobs), which the controls lay out when
    // they get their bounds.
    const Grid grid (getWidth(), getHeight());
    layOutFaderColumns (grid);
    layOutKnobRow (grid);
    layOutLowerRow (grid);
    layOutButtonsOverControls();
}

void MainComponent::layOutFaderColumns (const Grid& grid)
{
    // Right column: the dry and wet faders.
    juce::Rectangle<int> right (grid.width - grid.rightWidth, grid.fadersY, grid.rightWidth, grid.fadersHeight);
    takeLeft (right, grid.q);
    drySlider.setBounds (takeLeft (right, grid.u));
    takeLeft (right, truncated (grid.u, 0.1f));
    wetSlider.setBounds (takeLeft (right, grid.u));

    // Left column: the pre-delay faders, one over the other.
    juce::Rectangle<int> left (0, grid.fadersY, grid.leftWidth, grid.fadersHeight);
    takeLeft (left, grid.q);
    preDelayTimeSlider.setBounds (takeLeft (left, grid.u));
    preDelayNoteSlider.setBounds (preDelayTimeSlider.getBounds());
}

void MainComponent::layOutKnobRow (const Grid& grid)
{
    const auto knob = grid.knob;
    const auto feedbackColumn = juce::jmin (grid.middleWidth, knob);

    {
        juce::Rectangle<int> column (grid.middleX, grid.knobY, feedbackColumn, knob);
        takeLeft (column, knob / 5);
        column.removeFromRight (juce::jmin (knob / 6, column.getWidth()));
        feedbackSlider.setBounds (column);
    }

    juce::Rectangle<int> shifts (grid.middleX + feedbackColumn - (knob / 6) / 4, grid.knobY,
                                 juce::jmin (grid.middleWidth - feedbackColumn, 3 * knob), knob);

    for (auto* shift : std::initializer_list<SliderControl*> { &shift1Slider, &shift2Slider, &shift3Slider })
        shift->setBounds (takeLeft (shifts, knob));

    // Each level fader stands at the right edge of its knob.
    const auto m = knob / 6;
    const std::pair<SliderControl*, SliderControl*> levels[] = { { &shift1Slider, &shift1LevelSlider },
                                                                 { &shift2Slider, &shift2LevelSlider },
                                                                 { &shift3Slider, &shift3LevelSlider } };

    for (const auto& [shift, level] : levels)
    {
        const auto faderWidth = juce::jmin (shift->getWidth(), m);
        level->setBounds (shift->getRight() + m / 4 - faderWidth, grid.knobY + m / 8, faderWidth,
                          juce::jmax (0, knob - truncated (knob, 0.06f)));
    }
}

void MainComponent::layOutLowerRow (const Grid& grid)
{
    const auto sizeWidth = juce::jmin (grid.middleWidth, truncated (grid.middleWidth, 0.3f));

    {
        juce::Rectangle<int> column (grid.middleX, grid.lowerTop, sizeWidth, grid.lowerHeight);
        const auto z = truncated (grid.lowerHeight, 0.3f);
        sizeSlider.setBounds (takeTop (column, z));
        takeTop (column, z / 2);
        diffusionSlider.setBounds (takeTop (column, z));
    }

    // Their captions sit a little above them, as wide as they are.
    const auto captionHeight = feedbackSlider.getCaptionLabel().getHeight();
    sizeLabel.setBounds (sizeSlider.getX(), sizeSlider.getY() - captionHeight / 5, sizeSlider.getWidth(), captionHeight);
    diffusionLabel.setBounds (diffusionSlider.getX(), diffusionSlider.getY() - captionHeight / 5,
                              diffusionSlider.getWidth(), captionHeight);

    const auto smallArea = grid.middleWidth - sizeWidth;
    juce::Rectangle<int> row (grid.middleX + sizeWidth, grid.lowerTop, smallArea, grid.lowerHeight);
    const auto c = truncated (smallArea, 0.2f);
    const auto gap = (int) (c / 5.0);
    takeLeft (row, 2 * gap);

    auto first = true;

    for (auto* small : { &modSlider, &widthSlider, &lowCutSlider, &highCutSlider })
    {
        if (! std::exchange (first, false))
            takeLeft (row, gap);

        small->setBounds (takeLeft (row, c));
    }
}

void MainComponent::layOutButtonsOverControls()
{
    // The dry and wet switches lie over their faders' caption strips.
    for (auto [fader, toggle] : { std::pair (&drySlider, dryButton.get()), std::pair (&wetSlider, wetButton.get()) })
    {
        const auto strip = getLocalArea (fader, fader->getCaptionLabel().getBounds());
        const auto inset = truncated (strip.getHeight(), 0.12f);
        toggle->setBounds (strip.getX(), strip.getY() + inset, juce::jmax (0, strip.getWidth()),
                           juce::jmax (0, strip.getHeight() - 2 * inset));
    }

    // The lock sits just left of the wet switch, overlapping it by a fifth.
    const auto wetToggle = wetButton->getBounds();
    const auto lockWidth = truncated (juce::jmax (0, wetToggle.getWidth()), 0.3f);
    lockButton->setBounds (wetToggle.getX() - truncated (lockWidth, 0.8f), wetToggle.getY(),
                           juce::jmax (0, lockWidth), wetToggle.getHeight());

    // The sync button: a square of half the value box's height, a little
    // below the pre-delay's value.
    {
        auto& slider = preDelayTimeSlider.getSlider();
        const auto box = slider.getLookAndFeel().getSliderLayout (slider).textBoxBounds;
        const auto side = truncated (box.getHeight(), 0.5f);
        const auto inView = getLocalArea (&preDelayTimeSlider, box);
        syncButton->setBounds (inView.getX() + (inView.getWidth() - side) / 2,
                               inView.getY() + (inView.getHeight() - side) / 2
                                   + preDelayTimeSlider.getCaptionLabel().getHeight() + side,
                               side, side);
    }

    // The freeze button, just left of the feedback knob, level with it.
    {
        const auto side = 2 * feedbackSlider.getCaptionLabel().getHeight();
        const auto knobArea = getLocalArea (&feedbackSlider, feedbackSlider.getSlider().getBounds());
        freezeButton->setBounds (feedbackSlider.getX() - side, knobArea.getY() + (knobArea.getHeight() - side) / 2,
                                 side, side);
    }

    // Reverse buttons above each shift knob's caption.
    const auto& caption = shift1Slider.getCaptionLabel();
    const auto side = roundedToEven (0.7f * (float) caption.getHeight());
    const auto inView = getLocalArea (&shift1Slider, caption.getBounds());
    const juce::Rectangle<int> first (inView.getX() + (inView.getWidth() - side) / 2,
                                      inView.getY() + (inView.getHeight() - side) / 2 - roundedToEven (1.3f * (float) side),
                                      side, side);
    const auto step = shift2Slider.getX() - shift1Slider.getX();

    shift1ReverseButton->setBounds (first);
    shift2ReverseButton->setBounds (first.translated (step, 0));
    shift3ReverseButton->setBounds (first.translated (2 * step, 0));
}
