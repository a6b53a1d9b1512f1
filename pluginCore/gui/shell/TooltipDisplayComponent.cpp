/*
 * A 40 ms timer polls the main mouse source and shows the tooltip of the component under it in
 * this fixed strip. pollPointer treats touch input, and components outside this display's own
 * top-level component, as pointing at nothing. showTooltipOf compares the result with the previous
 * poll's tooltip and component, and rebuilds only on a change. updateText splits the tooltip at
 * "**" markers into an AttributedString, which paint draws. Font heights are set only in resized,
 * so fonts passed to setFonts keep their own height until the next resize.
 */
#include "pluginCore/gui/shell/TooltipDisplayComponent.h"

#include "pluginCore/gui/platform/ForegroundProcess.h"

namespace ov::pluginCore
{

std::vector<TooltipDisplayComponent::Segment> TooltipDisplayComponent::splitAtEmphasisMarkers (const juce::String& tooltip)
{
    static const juce::String marker ("**");

    std::vector<Segment> segments;
    auto rest = tooltip;
    auto emphasised = false;

    // Traced for "a **b** c": the first pass pushes {"a ", false}; the second pushes {"b", true};
    // " c" has no marker and is pushed as normal. An empty tooltip yields no segments, and "**x"
    // starts with an empty normal run.
    while (rest.isNotEmpty())
    {
        const auto index = rest.indexOf (marker);

        if (index < 0)
        {
            // The last run is pushed as normal whatever the flag says, so "a**b" gives {"a",
            // false}, {"b", false}.
            segments.push_back ({ rest, false });
            break;
        }

        segments.push_back ({ rest.substring (0, index), emphasised });
        rest = rest.substring (index + marker.length());
        // The flag flips after each marker, so the next run takes the other style.
        emphasised = ! emphasised;
    }

    return segments;
}

TooltipDisplayComponent::TooltipDisplayComponent()
{
    const juce::Font defaultFont;
    // Both heights are replaced by half the component's height at the first resize.
    setFonts (defaultFont, defaultFont.boldened());
    updateOpacity();
    displayedText.setJustification (juce::Justification::centredLeft);
    startTimer (40);
}

TooltipDisplayComponent::~TooltipDisplayComponent()
{
    stopTimer();
}

void TooltipDisplayComponent::setFonts (const juce::Font& newNormalFont, const juce::Font& newHighlightFont)
{
    normalFont = newNormalFont;
    highlightFont = newHighlightFont;
}

void TooltipDisplayComponent::setDefaultText (const juce::String& text)
{
    defaultText = text;
    updateText();
}

void TooltipDisplayComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));

    // A left margin of a third of the height.
    const auto margin = juce::jmin (getWidth(), getHeight() / 3);
    // The margin is a third of the height, but never more than the width: at 200 by 30 it is 10,
    // and the text fills x 10 to 200.
    displayedText.draw (g, juce::Rectangle<int> (margin, 0, getWidth() - margin, getHeight()).toFloat());
}

void TooltipDisplayComponent::resized()
{
    // Each run of the AttributedString keeps the font it was appended with, so updateText must
    // rebuild the runs for the new height to show.
    const auto height = (float) getHeight() * 0.5f;
    normalFont.setHeight (height);
    highlightFont.setHeight (height);
    updateText();
}

void TooltipDisplayComponent::colourChanged()
{
    updateOpacity();
}

void TooltipDisplayComponent::updateOpacity()
{
    // An opaque component lets JUCE skip painting what lies behind it, so this holds only while
    // the background colour has no transparency.
    setOpaque (findColour (backgroundColourId).isOpaque());
}

void TooltipDisplayComponent::timerCallback()
{
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    pollPointer (mouse.getComponentUnderMouse(), mouse.isTouch());
}

void TooltipDisplayComponent::pollPointer (juce::Component* componentUnderPointer, bool isTouch)
{
    // A null component has no tooltip, so the poll clears the display.
    auto* component = isTouch || ! isInOwnWindow (componentUnderPointer) ? nullptr : componentUnderPointer;

    // Asking who is in front takes several round trips to the X server; only
    // a tooltip that would show needs the answer.
    const auto hasTooltip = tooltipOf (component).isNotEmpty();
    showTooltipOf (component, hasTooltip && isForegroundProcess());
}

bool TooltipDisplayComponent::isInOwnWindow (const juce::Component* component) const
{
    // The pointer is the desktop's: with two editors open in one host it may
    // be over the other one's controls, whose hints are not this one's.
    const auto* ownWindow = getTopLevelComponent();
    // isParentOf matches children at any depth, not only direct ones.
    return component != nullptr && (component == ownWindow || ownWindow->isParentOf (component));
}

juce::String TooltipDisplayComponent::tooltipOf (juce::Component* component)
{
    // A component that is no TooltipClient, or one blocked by a modal component, yields an empty
    // text.
    if (auto* client = dynamic_cast<juce::TooltipClient*> (component))
        if (! component->isCurrentlyBlockedByAnotherModalComponent())
            return client->getTooltip();

    return {};
}

void TooltipDisplayComponent::showTooltipOf (juce::Component* componentUnderMouse, bool processIsInFront)
{
    const auto tooltip = processIsInFront ? tooltipOf (componentUnderMouse) : juce::String();

    // Another control with the same text counts as a change too, and gets
    // its text rebuilt with the colours of this moment.
    const auto changed = tooltip != lastTooltipText || componentUnderMouse != lastComponent;
    // These are stored before the early return, so the next poll compares against this one.
    lastTooltipText = tooltip;
    lastComponent = componentUnderMouse;

    if (! changed)
        return;

    if (tooltip.isNotEmpty())
    {
        currentTooltip = tooltip;
        updateText();
    }
    else if (currentTooltip.isNotEmpty())
    {
        currentTooltip.clear();
        updateText();
    }
}

void TooltipDisplayComponent::updateText()
{
    displayedText.clear();

    if (currentTooltip.isNotEmpty())
    {
        const auto normalColour = findColour (textColourId);
        const auto highlightColour = findColour (highlightedTextColourId);

        for (const auto& segment : splitAtEmphasisMarkers (currentTooltip))
        {
            if (segment.emphasised)
                displayedText.append (segment.text, highlightFont, highlightColour);
            else
                displayedText.append (segment.text, normalFont, normalColour);
        }
    }
    else
    {
        // With no tooltip, the default text is drawn in the normal font and its own colour.
        displayedText.append (defaultText, normalFont, findColour (defaultTextColourId));
    }

    // Both branches rebuild the text, and every rebuild repaints.
    repaint();
}

} // namespace ov::pluginCore
