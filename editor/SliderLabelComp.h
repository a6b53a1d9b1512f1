#pragma once

#include "editor/SavuLookAndFeel.h"

/** The value text box of every slider drawn by SavuLookAndFeel; always
    created wrapped in ComponentIgnoringRightButton, which drops presses and
    double clicks made with the right button or with ctrl and alt together,
    and the releases of the presses it dropped.

    A knob's text box passes presses, drags and the wheel on to the knob, so
    that dragging the text turns it. On the interval knob (PitchNoteSlider) a
    click without a drag opens the interval menu instead of a text editor.

    Message thread only. The slider that created it owns it.
*/
class SavuLookAndFeel::SliderLabelComp : public juce::Label
{
public:
    SliderLabelComp();
    ~SliderLabelComp() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

protected:
    /** JUCE's editor, indented so that the edited text stays where the
        label's text was. */
    juce::TextEditor* createEditorComponent() override;

private:
    juce::Slider* findSlider() const;
    juce::Slider* findRotarySlider() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLabelComp)
};
