#pragma once

#include "pluginCore/gui/shell/TooltipDisplayComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

/** The bar at the bottom of the editor: the tooltip display over its width
    less a square at the right end, and a right-aligned label laid over the
    display, inset by 15 % of the height. Message thread only. */
class PluginFooterComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0C321192,   ///< fill, also given to the tooltip display
        textColourId       = 0x0C321193    ///< the label's text
    };

    PluginFooterComponent();

    /** The owner gives it its fonts. */
    TooltipDisplayComponent& getTooltipDisplay() noexcept { return tooltipDisplay; }

    juce::Label& getLabel() noexcept { return label; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Hands the footer's colours on to the tooltip display and the label;
        the footer is opaque exactly when its background is. */
    void colourChanged() override;

private:
    TooltipDisplayComponent tooltipDisplay;
    juce::Label label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginFooterComponent)
};

} // namespace ov::pluginCore
