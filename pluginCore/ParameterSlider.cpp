/*
 * A parameter slider that, in two- and three-value styles, tracks which thumb the mouse is over
 * and shows that thumb's tooltip. With setInverted, it maps proportions as 1 minus p in both
 * directions. After mouse moves and presses, it strips the effect from its value popup unless
 * keepPopupEffect is set. Presses, releases and double-clicks that isIgnoredMouseEvent rejects
 * never reach juce::Slider.
 */
#include "pluginCore/ParameterSlider.h"

namespace ov::pluginCore
{

ParameterSlider::ParameterSlider (juce::Slider::SliderStyle style, juce::Slider::TextEntryBoxPosition textBoxPosition)
    : ComponentIgnoringRightButton<AnimatedComponent<juce::Slider>> (style, textBoxPosition)
{
}

ParameterSlider::~ParameterSlider() = default;

void ParameterSlider::mouseMove (const juce::MouseEvent& e)
{
    juce::Slider::mouseMove (e);

    if (isEnabled() && (isTwoValue() || isThreeValue()))
    {
        const auto vertical = getSliderStyle() == TwoValueVertical || getSliderStyle() == ThreeValueVertical;
        // Only the coordinate along the slider's axis decides which thumb is nearest.
        const auto zone = getHoverZoneAt (vertical ? e.position.y : e.position.x);

        // The tooltip and the repaint change only when the zone changes; over the middle thumb, or
        // over no thumb, the previous tooltip stays.
        if (zone != hoverZone)
        {
            hoverZone = zone;

            if (zone == minThumb)
                setTooltip (minThumbTooltip);
            else if (zone == maxThumb)
                setTooltip (maxThumbTooltip);

            repaint();
        }
    }

    // Runs on every move, even when the slider is disabled or single-valued.
    removePopupEffect();
}

int ParameterSlider::getHoverZoneAt (float position) const
{
    if (! (isTwoValue() || isThreeValue()))
        return noThumb;

    // The tenth of a pixel decides between thumbs on the same spot: the min
    // thumb takes the side below the spot, the max thumb the spot and above.
    const auto distanceToMin = std::abs (getPositionOfValue (getMinValue()) - 0.1f - position);
    const auto distanceToMax = std::abs (getPositionOfValue (getMaxValue()) + 0.1f - position);

    // On a tie, >= gives the mouse to the max thumb: with both thumbs at 50 px, a mouse at 50 is
    // 0.1 from each, so max wins, while at 49.9 min is 0.0 away and wins.
    if (isTwoValue())
        return distanceToMin >= distanceToMax ? maxThumb : minThumb;

    const auto distanceToMiddle = std::abs (getPositionOfValue (getValue()) - position);

    if (distanceToMin <= distanceToMiddle && distanceToMin <= distanceToMax)
        return minThumb;

    // With three values, min wins ties against both other thumbs and max wins a tie with the
    // middle; otherwise the middle thumb is nearest, which reports noThumb.
    return distanceToMax <= distanceToMiddle ? maxThumb : noThumb;
}

void ParameterSlider::mouseDown (const juce::MouseEvent& e)
{
    if (isIgnoredMouseEvent (e))
        return;

    juce::Slider::mouseDown (e);
    removePopupEffect();
}

void ParameterSlider::mouseUp (const juce::MouseEvent& e)
{
    if (! isIgnoredMouseEvent (e))
        juce::Slider::mouseUp (e);
}

void ParameterSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Double-clicks are also dropped while the slider is disabled.
    if (! isIgnoredMouseEvent (e) && isEnabled())
        juce::Slider::mouseDoubleClick (e);
}

double ParameterSlider::proportionOfLengthToValue (double proportion)
{
    // When inverted, a proportion of 0.25 yields the value at 0.75, so this and
    // valueToProportionOfLength stay inverses of each other.
    return juce::Slider::proportionOfLengthToValue (inverted ? 1.0 - proportion : proportion);
}

double ParameterSlider::valueToProportionOfLength (double value)
{
    const auto proportion = juce::Slider::valueToProportionOfLength (value);
    return inverted ? 1.0 - proportion : proportion;
}

void ParameterSlider::setThumbTooltips (const juce::String& minThumbText, const juce::String& maxThumbText)
{
    minThumbTooltip = minThumbText;
    maxThumbTooltip = maxThumbText;
}

void ParameterSlider::setInverted (bool shouldBeInverted)
{
    // An unchanged setting skips the repaint.
    if (inverted == shouldBeInverted)
        return;

    inverted = shouldBeInverted;
    repaint();
}

void ParameterSlider::removePopupEffect()
{
    if (keepPopupEffect)
        return;

    // Acts only while a popup is showing and still has an effect, so repeated calls do not repaint
    // it again.
    if (auto* popup = getCurrentPopupDisplay(); popup != nullptr && popup->getComponentEffect() != nullptr)
    {
        popup->setComponentEffect (nullptr);
        popup->repaint();
    }
}

} // namespace ov::pluginCore
