#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace ov::pluginCore
{

/** Shows, in a fixed place, the tooltip of the component under the mouse.
    Words between "**" markers are drawn in the highlight font and colour.

    It polls every 40 ms; no tooltip client knows of it. Only components
    inside the display's own top-level component (its editor's window) show
    their tooltips. The display clears when the mouse is over nothing with a
    tooltip or outside that window, when another process owns
    the foreground window, for touch input, and while a modal component
    blocks the one under the mouse.

    Message thread only.
*/
class TooltipDisplayComponent : public juce::Component,
                                public juce::Timer
{
public:
    enum ColourIds
    {
        backgroundColourId      = 0x0C32AADA,   ///< fill
        textColourId            = 0x0C32AADB,   ///< tooltip text
        highlightedTextColourId = 0x0C32AADC,   ///< text between "**" markers
        defaultTextColourId     = 0x0C32AADD    ///< the text shown while no tooltip is current
    };

    /** A run of tooltip text and whether it is emphasised. */
    struct Segment
    {
        juce::String text;
        bool emphasised = false;

        bool operator== (const Segment& other) const { return text == other.text && emphasised == other.emphasised; }
    };

    /** Splits a tooltip at its "**" markers: runs alternate normal,
        emphasised, normal..., the markers themselves dropped. A run before a
        marker may be empty; what follows the last marker is always normal,
        so an unpaired marker only disappears. */
    static std::vector<Segment> splitAtEmphasisMarkers (const juce::String& tooltip);

    /** JUCE's default font and its bold version, and a 40 ms poll. */
    TooltipDisplayComponent();
    ~TooltipDisplayComponent() override;

    /** Replaces both fonts; their height follows the component's at the next resize. */
    void setFonts (const juce::Font& normalFont, const juce::Font& highlightFont);

    /** The text shown while no tooltip is current; empty at start. */
    void setDefaultText (const juce::String& text);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

    /** One poll of the main mouse source. */
    void timerCallback() override;

    /** The rest of a poll, for a pointer over that component (null for
        none): touch input counts as pointing at nothing, as a finger has no
        hover to explain, and so does a component outside this display's own
        top-level component (another editor's window). Whether this process
        is in front is asked only when the component has a tooltip to show. */
    void pollPointer (juce::Component* componentUnderPointer, bool isTouch);

    /** The rest of a poll, for the component under the mouse (null for
        none): its tooltip, unless another process is in front or a modal
        component blocks it, becomes the current one; the text is rebuilt
        when the tooltip or the component differ from the last poll's. */
    void showTooltipOf (juce::Component* componentUnderMouse, bool processIsInFront);

    /** Rebuilds the displayed text from the current tooltip and the colours
        of this moment, then repaints. */
    void updateText();

    const juce::String& getCurrentTooltip() const noexcept { return currentTooltip; }
    const juce::AttributedString& getDisplayedText() const noexcept { return displayedText; }

private:
    /** True for this display's top-level component and what lies inside it. */
    bool isInOwnWindow (const juce::Component* component) const;

    /** The component's tooltip; empty for none, for a component that is no
        TooltipClient, and while a modal component blocks it. */
    static juce::String tooltipOf (juce::Component* component);

    void updateOpacity();

    juce::String currentTooltip;
    juce::String defaultText;
    juce::Font normalFont;
    juce::Font highlightFont;
    const juce::Component* lastComponent = nullptr;   // compared, never dereferenced
    juce::String lastTooltipText;
    juce::AttributedString displayedText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipDisplayComponent)
};

} // namespace ov::pluginCore
