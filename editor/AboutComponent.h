#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SavuAudioProcessor;

/** The about panel: a full-window overlay with the product's title, the
    version line of the running plug-in and the maker's web address.

    The editor keeps it hidden as its topmost child and shows it when a logo
    is clicked. Any click on it hides it again; a click on the web address
    first opens that address through ov::pluginCore::ExternalOpener.

    Colours come from the product look-and-feel when it is the panel's (see
    colourChanged); the labels draw with the look-and-feel's label font.
    Message thread only.
*/
class AboutComponent : public juce::Component
{
public:
    /** Reads the version line once: the panel does not follow later changes. */
    explicit AboutComponent (SavuAudioProcessor& processor);
    ~AboutComponent() override;

    /** Opens the web address when the press began on it; hides the panel
        in every case, whichever button was pressed. */
    void mouseDown (const juce::MouseEvent& event) override;

    void paint (juce::Graphics& g) override;

    /** Title, version line and web address stacked in the middle third;
        the web address is only as wide as its text, so that only the text
        is clickable. */
    void resized() override;

    /** Takes the background and accent colours of SavuLookAndFeel; under
        any other look-and-feel nothing changes. */
    void colourChanged() override;

    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::Label& getVersionLabel() noexcept { return versionLabel; }
    juce::Label& getWebLabel() noexcept { return webLabel; }
    juce::Colour getBackgroundColour() const noexcept { return backgroundColour; }

private:
    void applyProductColours();

    SavuAudioProcessor& processor;
    juce::Colour backgroundColour;
    juce::Label titleLabel, versionLabel, blankLabel, legalLabel1, legalLabel2, webLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutComponent)
};
