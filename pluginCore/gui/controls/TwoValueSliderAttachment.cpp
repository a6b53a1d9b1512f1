#include "pluginCore/gui/controls/TwoValueSliderAttachment.h"

#include "pluginCore/plugin/ApproximatelyEqual.h"
#include "pluginCore/gui/controls/AttachedParamsControlBase.h"

namespace ov::pluginCore
{

struct TwoValueSliderAttachment::Pimpl : public AttachedParamsControlBase,
                                         public juce::Slider::Listener
{
    Pimpl (juce::AudioProcessorValueTreeState& stateToUse, const juce::StringArray& ids, juce::Slider& sliderToUse)
        : AttachedParamsControlBase (stateToUse, ids),
          slider (sliderToUse),
          minParameterID (ids[0]),
          maxParameterID (ids[1])
    {
        const auto range = getMinRange();
        slider.setRange (range.start, range.end, range.interval);
        slider.setSkewFactor (range.skew, range.symmetricSkew);

        // Both thumbs show and read texts as the min parameter does; its
        // range is fetched at each call.
        if (state.getParameter (minParameterID) != nullptr)
        {
            slider.textFromValueFunction = [&tree = state, id = minParameterID] (double value)
            {
                auto* parameter = tree.getParameter (id);
                const auto& r = parameter->getNormalisableRange();
                return parameter->getText (r.convertTo0to1 (r.snapToLegalValue ((float) value)), 0);
            };

            slider.valueFromTextFunction = [&tree = state, id = minParameterID] (const juce::String& text)
            {
                auto* parameter = tree.getParameter (id);
                const auto& r = parameter->getNormalisableRange();
                const auto normalised = juce::jlimit (0.0f, 1.0f, parameter->getValueForText (text));
                return (double) r.snapToLegalValue (r.convertFrom0to1 (normalised));
            };
        }

        // Placing the thumbs before listening to the slider writes nothing back.
        for (const auto& id : { minParameterID, maxParameterID })
            if (auto* parameter = state.getParameter (id))
                parameterChanged (id, parameter->convertFrom0to1 (parameter->getValue()));

        slider.addListener (this);
    }

    ~Pimpl() override
    {
        slider.removeListener (this);
    }

    juce::NormalisableRange<float> getMinRange() const
    {
        if (auto* parameter = state.getParameter (minParameterID))
            return parameter->getNormalisableRange();

        return {};
    }

    void setControlValue (const juce::String& parameterID, float value) override
    {
        const juce::ScopedValueSetter<juce::String> placing (placedParameterID, parameterID);

        if (parameterID == minParameterID)
            slider.setMinValue (value, juce::sendNotificationSync, true);
        else if (parameterID == maxParameterID)
            slider.setMaxValue (value, juce::sendNotificationSync, true);
    }

    void sliderValueChanged (juce::Slider*) override
    {
        if (juce::ModifierKeys::currentModifiers.isRightButtonDown())
            return;

        writeThumb (minParameterID, slider.getMinValue());
        writeThumb (maxParameterID, slider.getMaxValue());
    }

    /** Writes a thumb's value to its parameter, except while the thumb is
        being placed from that parameter (JUCE reports a pushed thumb before
        it has moved the placed one) or while a newer value of the parameter
        waits to be placed. A thumb pushed along by a parameter change, or
        moved by the user just before, is written. */
    void writeThumb (const juce::String& parameterID, double thumbValue)
    {
        if (parameterID != placedParameterID && ! isValueWaiting (parameterID))
            setParameterValue (parameterID, (float) thumbValue);
    }

    void setParameterValue (const juce::String& parameterID, float value)
    {
        if (auto* parameter = state.getParameter (parameterID))
        {
            const auto normalised = parameter->convertTo0to1 (value);

            if (! approximatelyEqual (parameter->getValue(), normalised))
                parameter->setValueNotifyingHost (normalised);
        }
    }

    void sliderDragStarted (juce::Slider*) override
    {
        if (state.undoManager != nullptr)
            state.undoManager->beginNewTransaction();

        draggedThumb = slider.getThumbBeingDragged();

        if (auto* parameter = state.getParameter (draggedThumb == 1 ? minParameterID : maxParameterID))
            parameter->beginChangeGesture();
    }

    void sliderDragEnded (juce::Slider*) override
    {
        // The slider tells a two-value drag asynchronously, so the dragged
        // thumb's last move may not have reached its parameter yet: it goes
        // in now, inside the gesture (and so inside its undo step).
        if (! juce::ModifierKeys::currentModifiers.isRightButtonDown())
        {
            if (draggedThumb == 1)
                writeThumb (minParameterID, slider.getMinValue());
            else
                writeThumb (maxParameterID, slider.getMaxValue());
        }

        if (auto* parameter = state.getParameter (draggedThumb == 1 ? minParameterID : maxParameterID))
            parameter->endChangeGesture();
    }

    juce::Slider& slider;
    int draggedThumb = 0;
    const juce::String minParameterID;
    const juce::String maxParameterID;

    juce::String placedParameterID;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pimpl)
};

TwoValueSliderAttachment::TwoValueSliderAttachment (juce::AudioProcessorValueTreeState& state,
                                                    const juce::StringArray& parameterIDs,
                                                    juce::Slider& slider)
    : pimpl (std::make_unique<Pimpl> (state, parameterIDs, slider))
{
}

TwoValueSliderAttachment::~TwoValueSliderAttachment() = default;

} // namespace ov::pluginCore
