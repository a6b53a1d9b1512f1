/*
 * The value text box of a slider passes the pointer on to the knob it belongs to. Entering or
 * leaving it repaints the slider. Presses, drags and wheel turns on a rotary slider's text move
 * that slider, and a click without a drag opens the label's text editor. Inside a PitchNoteSlider,
 * a press drags its inner slider and a click without a drag shows its note menu instead of
 * editing. The editor it creates has no border and is indented so the text stays where the label
 * drew it.
 */
#include "editor/SliderLabelComp.h"

#include "editor/PitchNoteSlider.h"

SavuLookAndFeel::SliderLabelComp::SliderLabelComp() = default;
SavuLookAndFeel::SliderLabelComp::~SliderLabelComp() = default;

juce::Slider* SavuLookAndFeel::SliderLabelComp::findSlider() const
{
    return findParentComponentOfClass<juce::Slider>();
}

juce::Slider* SavuLookAndFeel::SliderLabelComp::findRotarySlider() const
{
    // This is null unless the nearest enclosing slider is rotary, so drags, wheel turns and
    // releases reach only knobs.
    auto* slider = findSlider();
    return slider != nullptr && slider->isRotary() ? slider : nullptr;
}

void SavuLookAndFeel::SliderLabelComp::mouseEnter (const juce::MouseEvent&)
{
    // The knob's hover drawing follows the pointer over its children too.
    if (auto* slider = findSlider())
        slider->repaint();
}

void SavuLookAndFeel::SliderLabelComp::mouseExit (const juce::MouseEvent&)
{
    if (auto* slider = findSlider())
        slider->repaint();
}

void SavuLookAndFeel::SliderLabelComp::mouseDown (const juce::MouseEvent& e)
{
    // A press on a knob's text starts a drag of the knob.
    juce::Slider* target = findSlider();

    // Inside a PitchNoteSlider, its own getSlider takes the press in place of the nearest
    // enclosing slider.
    if (auto* pitch = findParentComponentOfClass<PitchNoteSlider>())
        target = &pitch->getSlider();

    if (target != nullptr && target->isRotary())
        target->mouseDown (e.getEventRelativeTo (target));
}

void SavuLookAndFeel::SliderLabelComp::mouseDrag (const juce::MouseEvent& e)
{
    if (auto* slider = findRotarySlider())
        slider->mouseDrag (e.getEventRelativeTo (slider));
}

void SavuLookAndFeel::SliderLabelComp::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (auto* slider = findRotarySlider())
        slider->mouseWheelMove (e.getEventRelativeTo (slider), wheel);
}

void SavuLookAndFeel::SliderLabelComp::mouseUp (const juce::MouseEvent& e)
{
    // Inside a PitchNoteSlider the text editor never opens. The release still ends the inner
    // knob's press before returning, whether or not the menu was shown.
    if (auto* pitch = findParentComponentOfClass<PitchNoteSlider>())
    {
        if (! e.mouseWasDraggedSinceMouseDown())
        {
            // The items act themselves, so the menu needs no callback.
            pitch->getMenu().showMenuAsync (juce::PopupMenu::Options()
                                                .withTargetComponent (this)
                                                .withTargetScreenArea (getScreenBounds())
                                                .withParentComponent (findParentComponentOfClass<juce::AudioProcessorEditor>())
                                                .withStandardItemHeight (getHeight())
                                                .withMinimumNumColumns (2));
        }

        auto& inner = pitch->getSlider();

        if (inner.isRotary())
        {
            inner.mouseUp (e.getEventRelativeTo (&inner));
            inner.repaint();
        }

        return;
    }

    // A right-button click, a release outside the label or a drag does not open the editor.
    if (isEditableOnSingleClick() && isEnabled() && contains (e.getPosition())
        && ! e.mouseWasDraggedSinceMouseDown() && ! e.mods.isRightButtonDown())
        showEditor();

    if (auto* slider = findRotarySlider())
    {
        // The release goes to the knob after any editor has been shown, and the repaint redraws
        // the knob in its released state.
        slider->mouseUp (e.getEventRelativeTo (slider));
        slider->repaint();
    }
}

void SavuLookAndFeel::SliderLabelComp::mouseDoubleClick (const juce::MouseEvent&)
{
    if (isEditableOnDoubleClick() && isEnabled())
        showEditor();
}

juce::TextEditor* SavuLookAndFeel::SliderLabelComp::createEditorComponent()
{
    auto* textEditor = juce::Label::createEditorComponent();
    const auto labelFont = getLookAndFeel().getLabelFont (*this);

    textEditor->setBorder (juce::BorderSize<int> (0));
    textEditor->setJustification (getJustificationType());
    textEditor->setTooltip (getTooltip());

    // The edited text stays vertically where the label's text was.
    textEditor->setIndents (4, juce::roundToInt (((float) getHeight() - labelFont.getHeight()) / 2.0f));
    return textEditor;
}
