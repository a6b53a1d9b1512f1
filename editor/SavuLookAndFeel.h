#pragma once

#include "pluginCore/gui/look/LookAndFeel.h"

/** Savu's look: a dark grey interface with a pale blue accent, soft drop
    shadows under buttons and knobs, round tick boxes, rounded popup menus
    whose text grows with the editor, knobs drawn as rings with a value arc,
    and the three shift knobs drawn as rounded buttons.

    It replaces most of JUCE's colours with colours derived from
    backgroundColour, and inherits from the framework look-and-feel its fonts
    and everything it does not draw itself. It does not make itself JUCE's
    default: SharedSavuLookAndFeel does, for as long as an editor holds it.

    Colours are derived on red, green and blue separately (alpha kept):
    lightening by k moves a channel c to 255 - (255 - c) * k, scaling by k to
    c * k, both truncated.

    Message thread only: construction, drawing and destruction.
*/
class SavuLookAndFeel : public ov::pluginCore::LookAndFeel
{
public:
    /** The value text box of every slider drawn by this look-and-feel
        (editor/SliderLabelComp.h). */
    class SliderLabelComp;

    SavuLookAndFeel();
    ~SavuLookAndFeel() override;

    /** The interface's base colour; every other colour is derived from it. */
    const juce::Colour backgroundColour { 0xff3a3a3a };

    /** JUCE's light blue lightened by 5/7: 0xffc4e3ed. */
    const juce::Colour accentColour;

    //==============================================================================
    /** Where a control's drop shadow falls: (1, 1) at rest, one pixel lower,
        (1, 2), under the mouse, and directly under the control, (0, 0), while
        it is pressed or disabled. With the right button or ctrl and alt held
        it stays at rest, as those presses never reach the control. */
    static juce::Point<int> getShadowOffset (const juce::Component&);

    /** The control's hover fade from 0 (mouse away) to 1 (mouse over), read
        from its hover animator; fallback for a component without one, 0 for
        a disabled one. */
    static float getAnimationProgress (juce::Component&, float fallback);

    /** True when the component, or else its parent, has the property
        SavuPropertyKeys::buttonSlider: the knob is drawn as a button showing
        its value. */
    static bool isButtonSlider (const juce::Component&);

    /** The colour that a slider's value is drawn in: its thumbColourId with
        the fade and the shade that its owner gave it, if any.

        Owners that change these while the slider may be in use set them
        here, not as the slider's colour: a juce::Slider whose colour changes
        rebuilds its value box, and a drag or a text edit going through that
        box would be lost. */
    static juce::Colour getThumbColour (const juce::Slider&);

    /** Draws the slider's thumb colour with this alpha (0 to 1) in place of
        its own; repaints when it changes. */
    static void setThumbAlpha (juce::Slider&, float alpha);

    /** Draws the slider's thumb colour with red, green and blue scaled by
        this factor; 1 leaves them. Repaints when it changes. */
    static void setThumbShade (juce::Slider&, float factor);

    //==============================================================================
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    int getTextButtonWidthToFitText (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** A round tick box: a shadowed circle with a disc inset by an eighth of
        its width, pale blue when ticked. The component's own enablement is
        used, not isEnabled. */
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h,
                      bool ticked, bool isEnabled,
                      bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** No background; only a drop shadow under the button's image, darker
        when toggled on or under the mouse. */
    void drawDrawableButton (juce::Graphics&, juce::DrawableButton&,
                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** A caret 2 pixels wide, in a colour that shows both on the highlight
        and on highlighted text. The caller owns it. */
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

    //==============================================================================
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;

    /** normalFont at a fortieth of the editor's last width, at least 11 pixels. */
    juce::Font getPopupMenuFont() override;

    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSize() override;

    //==============================================================================
    /** The framework's label, except for the value text of a button-form knob:
        dark text, shifted left to leave room for the knob's up-down glyph. */
    void drawLabel (juce::Graphics&, juce::Label&) override;

    //==============================================================================
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

    /** A new ComponentIgnoringRightButton<SliderLabelComp>; the slider owns it. */
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    //==============================================================================
    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void drawResizableFrame (juce::Graphics&, int w, int h, const juce::BorderSize<int>&) override;

private:
    void setupColours();
    void drawButtonFormKnob (juce::Graphics&, juce::Rectangle<float> area, juce::Slider&,
                             juce::Colour thumbColour, bool isOver, float hoverDarkening, float alphaMultiplier);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavuLookAndFeel)
};
