/*
 * Builds a captioned slider bound to one or two tree parameters, plus min and max value boxes for
 * two-value styles. Each parameter change reaches parameterChanged through treeListener, is stored
 * in changedValues, and comes back on the message thread through showWaitingValues to
 * showParameterValue. lookAndFeelChanged rebuilds the boxes and starts polling. The destructor, or
 * a derived destructor before it, detaches from the tree.
 */
#include "pluginCore/gui/controls/PluginSliderControl.h"

#include "pluginCore/gui/look/ComponentPropertyKeys.h"
#include "pluginCore/plugin/ApproximatelyEqual.h"
#include "pluginCore/plugin/PluginProcessor.h"

namespace ov::pluginCore
{

PluginSliderControl::PluginSliderControl (PluginProcessor& owner,
                                          const juce::StringArray& ids,
                                          juce::Slider::SliderStyle style,
                                          const juce::String& caption)
    : processor (owner),
      parameterIDs (ids),
      changedValues (ids, [this] { showWaitingValues(); })
{
    auto& tree = processor.apvts;

    setOpaque (true);
    setBufferedToImage (true);

    slider = std::make_unique<ParameterSlider> (style, juce::Slider::TextBoxBelow);
    addAndMakeVisible (*slider);

    label.setText (caption, juce::dontSendNotification);
    addAndMakeVisible (label);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    // Clicks pass through the caption to whatever lies beneath it.
    label.setInterceptsMouseClicks (false, false);
    label.setJustificationType (juce::Justification::centred);

    // With no IDs neither attachment is made; from two IDs on, only the first two are bound.
    if (parameterIDs.size() == 1)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, parameterIDs[0], *slider);
    else if (parameterIDs.size() >= 2)
        twoValueAttachment = std::make_unique<TwoValueSliderAttachment> (tree, parameterIDs, *slider);

    slider->setNumDecimalPlacesToDisplay (2);

    if (auto* first = tree.getParameter (parameterIDs[0]))
        slider->setTextValueSuffix (first->getLabel());

    // Called here so that a two-value control has its boxes before the initial values below are
    // shown in them.
    lookAndFeelChanged();

    // Fills the value boxes with the current values.
    for (const auto& id : parameterIDs)
    {
        tree.addParameterListener (id, &treeListener);
        auto* parameter = tree.getParameter (id);

        if (parameter != nullptr)
        {
            const auto& range = parameter->getNormalisableRange();
            // The normalised value is clamped, then mapped to the real range: a linear range of 0
            // to 10 with a normalised 0.3 gives 3. The call is on the message thread, so the value
            // is shown at once.
            parameterChanged (id, range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue())));
        }

        // A null entry is kept too, so index i in parameters always matches ID i.
        parameters.add (parameter);
    }
}

PluginSliderControl::PluginSliderControl (PluginProcessor& owner,
                                          const juce::String& parameterID,
                                          juce::Slider::SliderStyle style,
                                          const juce::String& caption)
    : PluginSliderControl (owner, juce::StringArray (parameterID), style, caption)
{
}

PluginSliderControl::~PluginSliderControl()
{
    // Harmless after a derived destructor has already done this: stopping twice and removing
    // absent listeners change nothing.
    stopFollowingParameters();
}

void PluginSliderControl::stopFollowingParameters()
{
    changedValues.stopPolling();

    // Removing takes the tree's listener lock: no callback is still running
    // into this control afterwards. Removing an absent listener does nothing.
    for (const auto& id : parameterIDs)
        processor.apvts.removeParameterListener (id, &treeListener);
}

void PluginSliderControl::followChangesFromOtherThreads()
{
    changedValues.startPolling();
}

void PluginSliderControl::lookAndFeelChanged()
{
    // Guards a call made before the slider exists; one-value styles get no boxes.
    if (slider == nullptr || ! slider->isTwoValue())
        return;

    for (int index = 0; index < 2; ++index)
    {
        auto* old = valueLabels[index];
        // Text, tooltip and visibility are read first because set with true deletes the old box.
        // Before the first boxes, indexing past the end yields null, so they start empty and
        // hidden.
        const auto text = old != nullptr ? old->getText() : juce::String();
        const auto tooltip = old != nullptr ? old->getTooltip() : juce::String();
        const auto visible = old != nullptr && old->isVisible();

        auto* box = getLookAndFeel().createSliderTextBox (*slider);

        if (index < valueLabels.size())
            valueLabels.set (index, box, true);
        else
            valueLabels.add (box);

        box->setText (text, juce::dontSendNotification);
        box->setTooltip (tooltip);
        // Editable on a single click, and leaving the box keeps the typed text.
        box->setEditable (true, false, false);
        box->addListener (this);
        box->addMouseListener (this, false);
        // Added hidden, then given the old visibility.
        addChildComponent (box);
        box->setVisible (visible);
    }

    // Two-value controls poll from here on.
    followChangesFromOtherThreads();
    resized();
}

void PluginSliderControl::paint (juce::Graphics& g)
{
    if (isOpaque())
        g.fillAll (findColour (juce::Slider::backgroundColourId, true));
}

void PluginSliderControl::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (valueLabels.size() == 2)
    {
        layOutValueBoxes();
        return;
    }

    if (label.getText().isEmpty())
    {
        slider->setBounds (getLocalBounds());
        return;
    }

    if (slider->isRotary())
    {
        // Half of the caption band stays free below the caption.
        const auto band = (int) (h * 0.2);
        // For h = 100 the band is 20, so the caption spans y 70 to 90 and 10 pixels stay free
        // below it.
        const auto captionHeight = juce::jmin (h, band);
        label.setBounds (0, h - band / 2 - captionHeight, w, captionHeight);

        const auto availableWidth = juce::jmax (0, w - 2);
        const auto availableHeight = juce::jmax (0, h - captionHeight - 2);
        const auto side = juce::jmin (availableWidth, availableHeight);
        // The square is centred in the space above the caption with a one-pixel margin: w = 60 and
        // h = 100 give a side of 58 at (1, 11).
        slider->setBounds ((availableWidth - side) / 2 + 1, (availableHeight - side) / 2 + 1, side, side);
        return;
    }

    // A tenth of the height, capped at the height: 20 for h = 200.
    const auto captionHeight = juce::jmin (h, (int) (h * 0.1));

    if ((bool) getProperties().getWithDefault (ComponentPropertyKeys::labelAbove, false))
    {
        label.setBounds (0, 0, w, captionHeight);
        slider->setBounds (0, captionHeight, w, h - captionHeight);
    }
    else
    {
        label.setBounds (0, h - captionHeight, w, captionHeight);
        slider->setBounds (0, 0, w, h - captionHeight);
    }
}

void PluginSliderControl::layOutValueBoxes()
{
    const auto w = getWidth();
    const auto h = getHeight();

    const auto sliderHeight = juce::jmin (h, (int) (h * 0.5));
    slider->setBounds (0, 0, w, sliderHeight);

    // The boxes overlap the slider by 22 % of their height.
    const auto boxHeight = (int) ((h - sliderHeight) * 0.73);
    // For h = 100: the slider takes 50, boxHeight is 36, and boxY is 50 − 7 = 43.
    const auto boxY = sliderHeight - (int) (boxHeight * 0.22);
    const auto halfWidth = (int) (w * 0.5);
    const auto minBoxWidth = juce::jmin (w, halfWidth);
    // For w = 101 both boxes are 50 wide, and the max box starts at x = 51.
    const auto maxBoxWidth = juce::jmin (halfWidth, w - minBoxWidth);

    const auto place = [] (juce::Label& box, juce::Rectangle<int> bounds, juce::Justification justification)
    {
        box.setBounds (bounds);

        // The justification is set, and the box repainted, only when it differs.
        if (box.getJustificationType() != justification)
        {
            box.setJustificationType (justification);
            box.repaint();
        }
    };

    place (*valueLabels[0], { 0, boxY, minBoxWidth, boxHeight }, juce::Justification::topLeft);
    place (*valueLabels[1], { w - maxBoxWidth, boxY, maxBoxWidth, boxHeight }, juce::Justification::topRight);
}

void PluginSliderControl::colourChanged()
{
    slider->setColour (juce::Slider::backgroundColourId, findColour (juce::Slider::backgroundColourId));
    slider->setColour (juce::Slider::thumbColourId, findColour (juce::Slider::thumbColourId));

    const auto textColour = findColour (juce::Slider::textBoxTextColourId, true);

    // One-value controls have no boxes, so this loop does nothing for them.
    for (auto* box : valueLabels)
        box->setColour (juce::Label::textColourId, textColour);
}

// Called by treeListener on any thread, and by the constructor for the initial values. An ID
// without a slot is dropped by the handover.
void PluginSliderControl::parameterChanged (const juce::String& parameterID, float newValue)
{
    // On the audio thread only the value may cross: the boxes and the slider's
    // text functions belong to the message thread, where a look-and-feel
    // change may replace the boxes at any time.
    changedValues.storeAndHandOver (parameterID, newValue);
}

void PluginSliderControl::showWaitingValues()
{
    for (int index = 0; index < changedValues.getNumSlots(); ++index)
        if (changedValues.takeWaiting (index))
            showParameterValue (index, changedValues.getLatest (index));
}

void PluginSliderControl::showParameterValue (int parameterIndex, float value)
{
    // Out-of-range indexing of the boxes yields null, so one-value controls show nothing here.
    if (auto* box = valueLabels[parameterIndex])
        box->setText (slider->getTextFromValue (value), juce::dontSendNotification);
}

void PluginSliderControl::labelTextChanged (juce::Label* box)
{
    const auto index = valueLabels.indexOf (box);

    // A label that is not one of the value boxes is ignored.
    if (index < 0)
        return;

    // The typed text is parsed with the slider's text function and snapped to a legal value.
    const auto value = slider->snapValue (slider->getValueFromText (box->getText()), juce::Slider::notDragging);

    // A typed value never pushes the other thumb: it stops there instead.
    if (index == 0)
    {
        // An equal value leaves the thumb alone. The asynchronous notification lets the attachment
        // write the parameter later.
        if (! approximatelyEqual (value, slider->getMinValue()))
            slider->setMinValue (value, juce::sendNotificationAsync, false);
    }
    else if (! approximatelyEqual (value, slider->getMaxValue()))
    {
        slider->setMaxValue (value, juce::sendNotificationAsync, false);
    }
}

} // namespace ov::pluginCore
