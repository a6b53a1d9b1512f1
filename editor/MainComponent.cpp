#include "editor/MainComponent.h"

#include "editor/ProductIcons.h"
#include "editor/SavuLookAndFeel.h"
#include "pluginCore/gui/look/DrawableButtonImages.h"
#include "pluginCore/gui/look/FrameworkIcons.h"
#include "processor/ParameterIds.h"
#include "processor/SavuAudioProcessor.h"

#include <cmath>
#include <utility>

namespace
{
using Style = juce::Slider::SliderStyle;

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
      preDelayTimeSlider (owner, ParameterIds::predelayFreeTime, Style::LinearVertical, "Pre-Delay"),
      preDelayNoteSlider (owner, ParameterIds::predelayNoteTime, Style::LinearVertical, "Pre-Delay"),
      feedbackSlider (owner, ParameterIds::feedback, Style::RotaryVerticalDrag, "Feedback"),
      shift1Slider (owner, ParameterIds::pitchNote1, "Shift I"),
      shift2Slider (owner, ParameterIds::pitchNote2, "Shift II"),
      shift3Slider (owner, ParameterIds::freqShiftFreq, Style::RotaryVerticalDrag, "Shift III"),
      // Captions of spaces keep a caption strip without a visible text.
      shift1LevelSlider (owner, ParameterIds::pitchShift1Gain, Style::LinearVertical, " "),
      shift2LevelSlider (owner, ParameterIds::pitchShift2Gain, Style::LinearVertical, " "),
      shift3LevelSlider (owner, ParameterIds::freqShiftGain, Style::LinearVertical, " "),
      sizeLabel ({}, "Size"),
      diffusionLabel ({}, "Diffusion"),
      sizeSlider (owner, ParameterIds::size, Style::LinearHorizontal, {}),
      diffusionSlider (owner, ParameterIds::diffusion, Style::LinearHorizontal, {}),
      widthSlider (owner, ParameterIds::width, Style::RotaryVerticalDrag, "Width"),
      modSlider (owner, ParameterIds::mod, Style::RotaryVerticalDrag, "Mod"),
      lowCutSlider (owner, juce::StringArray { ParameterIds::lowCut }, Style::RotaryVerticalDrag, "Low Cut"),
      highCutSlider (owner, ParameterIds::hiCut, Style::RotaryVerticalDrag, "High Cut"),
      drySlider (owner, ParameterIds::dry, Style::LinearVertical, "  "),
      wetSlider (owner, ParameterIds::wet, Style::LinearVertical, "  ")
{
    const juce::String watchedIDs[] = { ParameterIds::dryEnabled, ParameterIds::wetEnabled, ParameterIds::freeze,
                                        ParameterIds::predelaySyncOption, ParameterIds::pitchShift1Gain,
                                        ParameterIds::pitchShift2Gain, ParameterIds::freqShiftGain };

    for (size_t i = 0; i < watchedParameters.size(); ++i)
        watchedParameters[i] = processor.apvts.getParameter (watchedIDs[i]);

    // The pre-delay, dry and wet faders have their captions above them; the
    // two interval knobs draw their value arc from the middle.
    for (auto* control : { &preDelayTimeSlider, &preDelayNoteSlider, &drySlider, &wetSlider })
        control->getProperties().set ("labelAbove", true);

    for (auto* knob : { &shift1Slider, &shift2Slider })
        knob->getSlider().getProperties().set ("centered", true);

    for (auto* control : getSliderControls())
        setUpKnob (*control);

    for (auto* control : { &lowCutSlider, &highCutSlider, &widthSlider, &modSlider })
        control->getSlider().getProperties().set ("smallKnob", true);

    createButtons();

    // The shift knobs are drawn as buttons showing their value: the knob
    // itself takes no clicks, its text box does (and passes drags on).
    for (auto* control : std::initializer_list<SliderControl*> { &shift3Slider, &shift1Slider, &shift2Slider })
    {
        control->getSlider().getProperties().set ("buttonSlider", true);
        control->getSlider().setInterceptsMouseClicks (false, true);
    }

    for (auto* control : { &shift1LevelSlider, &shift2LevelSlider, &shift3LevelSlider })
        control->getSlider().setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    for (auto* control : { &sizeSlider, &diffusionSlider })
    {
        control->getSlider().setTextBoxStyle (juce::Slider::TextBoxRight, false, 0, 0);
        control->addMouseListener (this, true);
    }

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

    for (auto* control : { &sizeSlider, &diffusionSlider })
        control->removeMouseListener (this);
}

std::array<MainComponent::SliderControl*, 17> MainComponent::getSliderControls() noexcept
{
    return { &preDelayTimeSlider, &preDelayNoteSlider, &shift1Slider, &shift2Slider, &shift3Slider,
             &shift1LevelSlider, &shift2LevelSlider, &shift3LevelSlider, &lowCutSlider, &highCutSlider,
             &widthSlider, &modSlider, &sizeSlider, &diffusionSlider, &wetSlider, &drySlider, &feedbackSlider };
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
    const auto pitchShift = TRANS ("Adjusts the pitch shift amount - **drag** verticaly or **click** for a menu");
    const auto pitchLevel = TRANS ("Output level of the pitch shifter");

    const std::pair<SliderControl*, juce::String> tooltips[] = {
        { &preDelayTimeSlider, "Pre-delay" },
        { &preDelayNoteSlider, "Pre-delay" },
        { &feedbackSlider, TRANS ("Adjusts the feedback gain") },
        { &shift1Slider, pitchShift },
        { &shift2Slider, pitchShift },
        { &shift3Slider, TRANS ("Adjusts the freq shift amount - **drag** verticaly or **click** to edit the value") },
        { &sizeSlider, TRANS ("Perceived size of the reverberation space") },
        { &diffusionSlider, TRANS ("Granular/diffused aspect of the reverberation") },
        { &widthSlider, TRANS ("Stereo Width") },
        { &modSlider, TRANS ("Modulation") },
        { &lowCutSlider, TRANS ("Filter out the low frequencies") },
        { &highCutSlider, TRANS ("Filter out the high frequencies") },
        { &drySlider, TRANS ("Amount of dry signal in the output mix") },
        { &wetSlider, TRANS ("Amount of wet signal in the output mix") },
        { &shift1LevelSlider, pitchLevel },
        { &shift2LevelSlider, pitchLevel },
        { &shift3LevelSlider, TRANS ("Output level of the freq shifter") },
    };

    for (const auto& [control, text] : tooltips)
        control->getSlider().setTooltip (text);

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
            caption->setSize (juce::jmax (0, truncated (control->getWidth(), 0.7f)), caption->getHeight());
}

void MainComponent::mouseExit (const juce::MouseEvent& event)
{
    // Moving onto the value box leaves the slider for its child: the pointer
    // is still over the control, and the caption must not cover the value.
    for (auto [control, caption] : { std::pair (&sizeSlider, &sizeLabel), std::pair (&diffusionSlider, &diffusionLabel) })
        if (isOnFader (event, *control) && ! control->isMouseOver (true))
            caption->setSize (juce::jmax (0, control->getWidth()), caption->getHeight());
}

void MainComponent::colourChanged()
{
    auto* productLookAndFeel = dynamic_cast<SavuLookAndFeel*> (&getLookAndFeel());

    if (productLookAndFeel == nullptr)
        return;

    backgroundColour = productLookAndFeel->backgroundColour;

    for (auto* knob : std::initializer_list<SliderControl*> { &shift1Slider, &shift2Slider, &shift3Slider })
    {
        knob->getSlider().setColour (juce::Slider::textBoxTextColourId, backgroundColour);
        knob->getSlider().setColour (juce::Slider::textBoxHighlightColourId, backgroundColour);
    }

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

void MainComponent::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    const auto u = truncated (width, 0.1f);
    const auto t = truncated (height, 0.05f);
    const auto q = truncated (u, 0.25f);

    // Bands: a strip of t at the top and at the bottom; the tall faders
    // reach a hair above the top strip.
    const auto top = juce::jmin (height, t);
    const auto rest = height - top;
    const auto bottom = juce::jmin (rest, t);
    const auto fadersY = top - t / 20;
    const auto fadersHeight = rest - bottom;

    // Right column: the dry and wet faders.
    const auto rightWidth = juce::jmin (width, (int) (u * 2.5));
    juce::Rectangle<int> right (width - rightWidth, fadersY, rightWidth, fadersHeight);
    takeLeft (right, q);
    drySlider.setBounds (takeLeft (right, u));
    takeLeft (right, truncated (u, 0.1f));
    wetSlider.setBounds (takeLeft (right, u));

    // Their switches lie over their caption strips.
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

    // Left column: the pre-delay faders, one over the other.
    const auto leftWidth = juce::jmin (width - rightWidth, truncated (u, 1.5f));
    juce::Rectangle<int> left (0, fadersY, leftWidth, fadersHeight);
    takeLeft (left, q);
    preDelayTimeSlider.setBounds (takeLeft (left, u));
    preDelayNoteSlider.setBounds (preDelayTimeSlider.getBounds());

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

    // Middle: knobs above, size, diffusion and the small knobs below.
    const auto middleX = leftWidth;
    const auto middleWidth = width - rightWidth - leftWidth;
    const auto upperHeight = juce::jmin (rest, truncated (rest, 0.6f));
    const auto knob = juce::jmin (upperHeight, truncated (middleWidth, 0.25f));
    const auto knobY = top + (upperHeight - knob) / 2;
    const auto lowerTop = top + upperHeight - (upperHeight - knob) / 4;
    const auto lowerHeight = rest - upperHeight;

    const auto feedbackColumn = juce::jmin (middleWidth, knob);
    {
        juce::Rectangle<int> column (middleX, knobY, feedbackColumn, knob);
        takeLeft (column, knob / 5);
        column.removeFromRight (juce::jmin (knob / 6, column.getWidth()));
        feedbackSlider.setBounds (column);
    }

    // The freeze button, just left of the feedback knob, level with it.
    {
        const auto side = 2 * feedbackSlider.getCaptionLabel().getHeight();
        const auto knobArea = getLocalArea (&feedbackSlider, feedbackSlider.getSlider().getBounds());
        freezeButton->setBounds (feedbackSlider.getX() - side, knobArea.getY() + (knobArea.getHeight() - side) / 2,
                                 side, side);
    }

    juce::Rectangle<int> shifts (middleX + feedbackColumn - (knob / 6) / 4, knobY,
                                 juce::jmin (middleWidth - feedbackColumn, 3 * knob), knob);

    for (auto* shift : std::initializer_list<SliderControl*> { &shift1Slider, &shift2Slider, &shift3Slider })
        shift->setBounds (takeLeft (shifts, knob));

    // Reverse buttons above each shift knob's caption.
    {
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

    // Each level fader stands at the right edge of its knob.
    {
        const auto m = knob / 6;
        const std::pair<SliderControl*, SliderControl*> levels[] = { { &shift1Slider, &shift1LevelSlider },
                                                                     { &shift2Slider, &shift2LevelSlider },
                                                                     { &shift3Slider, &shift3LevelSlider } };

        for (const auto& [shift, level] : levels)
        {
            const auto faderWidth = juce::jmin (shift->getWidth(), m);
            level->setBounds (shift->getRight() + m / 4 - faderWidth, knobY + m / 8, faderWidth,
                              juce::jmax (0, knob - truncated (knob, 0.06f)));
        }
    }

    const auto sizeWidth = juce::jmin (middleWidth, truncated (middleWidth, 0.3f));
    {
        juce::Rectangle<int> column (middleX, lowerTop, sizeWidth, lowerHeight);
        const auto z = truncated (lowerHeight, 0.3f);
        sizeSlider.setBounds (takeTop (column, z));
        takeTop (column, z / 2);
        diffusionSlider.setBounds (takeTop (column, z));
    }

    // Their captions sit a little above them, as wide as they are.
    const auto captionHeight = feedbackSlider.getCaptionLabel().getHeight();
    sizeLabel.setBounds (sizeSlider.getX(), sizeSlider.getY() - captionHeight / 5, sizeSlider.getWidth(), captionHeight);
    diffusionLabel.setBounds (diffusionSlider.getX(), diffusionSlider.getY() - captionHeight / 5,
                              diffusionSlider.getWidth(), captionHeight);

    {
        const auto smallArea = middleWidth - sizeWidth;
        juce::Rectangle<int> row (middleX + sizeWidth, lowerTop, smallArea, lowerHeight);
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
}
