#include "pluginCore/gui/controls/ParameterSlider.h"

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
        const auto zone = getHoverZoneAt (isVertical() ? e.position.y : e.position.x);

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

    removePopupEffect();
}

int ParameterSlider::getHoverZoneAt (float position) const
{
    if (! (isTwoValue() || isThreeValue()))
        return noThumb;

    // A tenth of a pixel decides between thumbs on the same spot: the min
    // thumb takes the side towards the track's start (the left, or the
    // bottom of a vertical slider), the max thumb the spot itself and the
    // other side. juce::Slider picks the thumb to drag by the same rule, so
    // the thumb under the highlight is the one that a press moves.
    const auto offset = isVertical() ? -0.1f : 0.1f;
    const auto distanceToMin = std::abs (getPositionOfValue (getMinValue()) - offset - position);
    const auto distanceToMax = std::abs (getPositionOfValue (getMaxValue()) + offset - position);

    if (isTwoValue())
        return distanceToMin >= distanceToMax ? maxThumb : minThumb;

    const auto distanceToMiddle = std::abs (getPositionOfValue (getValue()) - position);

    if (distanceToMin <= distanceToMiddle && distanceToMin <= distanceToMax)
        return minThumb;

    return distanceToMax <= distanceToMiddle ? maxThumb : noThumb;
}

void ParameterSlider::mouseDown (const juce::MouseEvent& e)
{
    ComponentIgnoringRightButton::mouseDown (e);

    // The slider opens its value popup on the press.
    if (! isPressDropped())
        removePopupEffect();
}

void ParameterSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! isIgnoredMouseEvent (e) && isEnabled())
        juce::Slider::mouseDoubleClick (e);
}

double ParameterSlider::proportionOfLengthToValue (double proportion)
{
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
    if (inverted == shouldBeInverted)
        return;

    inverted = shouldBeInverted;
    repaint();
}

void ParameterSlider::removePopupEffect()
{
    if (keepPopupEffect)
        return;

    if (auto* popup = getCurrentPopupDisplay(); popup != nullptr && popup->getComponentEffect() != nullptr)
    {
        popup->setComponentEffect (nullptr);
        popup->repaint();
    }
}

} // namespace ov::pluginCore
