#pragma once

#include "pluginCore/gui/shell/DisplayTextComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ov::pluginCore
{

/** The overlay that tells the user about a newer version: it dims whatever
    lies beneath, and on a rounded panel in the middle shows the title, the
    change log in a read-only scrolling text, a button that opens the
    product's download page and one that closes the overlay. Both buttons end
    in a callback; showing and hiding the overlay is the owner's business.
    Message thread.
*/
class UpdateChangeLogComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x00C89320 ///< the panel, and the base of the text's colours
    };

    UpdateChangeLogComponent();
    ~UpdateChangeLogComponent() override;

    /** Run after "proceed to download page" opened the page (or found no
        address to open). */
    std::function<void()> onDownloadPageOpened;

    /** Run by "close". */
    std::function<void()> onClose;

    /** The page "proceed to download page" opens; nothing is opened while it is empty. */
    void setDownloadPageUrl (const juce::String& address);
    const juce::URL& getDownloadPageUrl() const noexcept { return downloadPageUrl; }

    /** Shows the change log, without a change message. */
    void setChangeLogText (const juce::String& text);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Derives the text's colours from the panel colour, once one is given
        here or by the look-and-feel. */
    void colourChanged() override;
    void lookAndFeelChanged() override;

    // The parts, for tests and for owners that restyle them.
    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::TextButton& getDownloadButton() noexcept { return downloadButton; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    DisplayTextComponent& getDisplayText() noexcept { return displayText; }

    /** The panel's rectangle in pixels for the current size (what paint fills). */
    juce::Rectangle<int> getPanelArea() const noexcept;

private:
    void openDownloadPage();

    /** The panel's rectangle as fractions of the component's size. */
    const juce::Rectangle<float> panelBounds { 0.15f, 0.15f, 0.7f, 0.7f };

    juce::Label titleLabel;
    juce::TextButton downloadButton;
    juce::TextButton closeButton;
    DisplayTextComponent displayText;
    juce::URL downloadPageUrl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateChangeLogComponent)
};

} // namespace ov::pluginCore
