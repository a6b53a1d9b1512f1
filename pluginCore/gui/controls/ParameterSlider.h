#pragma once

#include "pluginCore/gui/controls/AnimatedComponent.h"
#include "pluginCore/gui/controls/ComponentIgnoringRightButton.h"

namespace ov::pluginCore
{

/** The slider of the parameter controls: a juce::Slider with its own hover
    animator (attached by the owner), which drops right-button and ctrl+alt
    presses, tells which thumb of a two- or three-value slider the mouse is
    nearest to (and shows that thumb's tooltip), can run backwards, and by
    default takes the drop shadow off its value popup.

    Message thread only.
*/
class ParameterSlider : public ComponentIgnoringRightButton<AnimatedComponent<juce::Slider>>
{
public:
    /** The thumb nearest the mouse. */
    enum HoverZone
    {
        noThumb = 0, ///< no zone yet, or the middle thumb of a three-value slider
        minThumb = 1,
        maxThumb = 2
    };

    /** The animator has no target until the owner attaches it. */
    ParameterSlider (juce::Slider::SliderStyle style, juce::Slider::TextEntryBoxPosition textBoxPosition);
    ~ParameterSlider() override;

    /** The slider's own handling; then, for two- and three-value styles on an
        enabled slider, the hover zone of the mouse: when it changes, the
        tooltip becomes that thumb's (the middle thumb leaves it as it is)
        and the slider repaints. */
    void mouseMove (const juce::MouseEvent& e) override;

    /** The base's filtered press; then the value popup loses its shadow
        (unless kept). */
    void mouseDown (const juce::MouseEvent& e) override;

    /** Drops right-button and ctrl+alt double clicks, and any on a disabled slider. */
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    /** The slider's mapping, of 1 - proportion when inverted. */
    double proportionOfLengthToValue (double proportion) override;

    /** The slider's mapping, or 1 minus it when inverted. */
    double valueToProportionOfLength (double value) override;

    int getHoverZone() const noexcept { return hoverZone; }

    /** The zone for a mouse coordinate along the slider (x for horizontal
        styles, y for vertical ones). noThumb for one-value styles. */
    int getHoverZoneAt (float position) const;

    /** Tooltips while the mouse is nearest the min or the max thumb. */
    void setThumbTooltips (const juce::String& minThumbText, const juce::String& maxThumbText);

    /** Keeps the drop shadow that the look-and-feel gives the value popup. */
    void setKeepsPopupEffect (bool shouldKeep) noexcept { keepPopupEffect = shouldKeep; }

    /** Runs the slider backwards: its minimum at the right (or the top). */
    void setInverted (bool shouldBeInverted);
    bool isInverted() const noexcept { return inverted; }

private:
    void removePopupEffect();

    int hoverZone = noThumb;
    juce::String minThumbTooltip;
    juce::String maxThumbTooltip;
    bool keepPopupEffect = false;
    bool inverted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterSlider)
};

} // namespace ov::pluginCore
