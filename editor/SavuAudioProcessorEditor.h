#pragma once

#include "editor/AboutComponent.h"
#include "editor/MainComponent.h"
#include "editor/SharedSavuLookAndFeel.h"
#include "pluginCore/gui/shell/PluginEditor.h"
#include "pluginCore/gui/shell/PluginFooterComponent.h"
#include "pluginCore/gui/shell/PluginHeaderComponent.h"

class SavuAudioProcessor;

/** Savu's editor window: the framework's header (presets, logos) on top,
    the main view with every control in the middle, the footer with the
    tooltip display at the bottom, and the about panel over all of them,
    hidden until a logo is clicked.

    It keeps the product look-and-feel alive, and JUCE's default, for as long
    as it exists; several editors of several plug-in instances share it. The
    size limits and the fixed aspect ratio go to the editor base, which
    remembers every size.

    Message thread only. The processor creates it through its editor factory
    and outlives it.
*/
class SavuAudioProcessorEditor : public ov::pluginCore::PluginEditor
{
public:
    explicit SavuAudioProcessorEditor (SavuAudioProcessor& processor);

    /** Closes any open menu first: menus draw with the product
        look-and-feel, which the last editor releases. */
    ~SavuAudioProcessorEditor() override;

    /** Nothing: the children cover the whole window. */
    void paint (juce::Graphics&) override {}

    /** Horizontal bands: header 15 % and footer 8 % of the height, the main
        view between them; the about panel over the whole window. */
    void resized() override;

    /** 200 x 200 up to 10000 x 10000 pixels. */
    SizeLimits getSizeLimits() override;

    /** 2.3: width over height. */
    double getFixedAspectRatio() override;

    /** Shows the about panel over everything; a click on it hides it again. */
    void showAboutPanel();

    MainComponent& getMainComponent() noexcept { return mainComponent; }
    ov::pluginCore::PluginHeaderComponent& getHeader() noexcept { return header; }
    ov::pluginCore::PluginFooterComponent& getFooter() noexcept { return footer; }
    AboutComponent& getAboutPanel() noexcept { return aboutPanel; }
    SavuLookAndFeel& getProductLookAndFeel() noexcept { return lookAndFeel->getLookAndFeel(); }

private:
    // First: the product look-and-feel is JUCE's default before any child
    // is built, and is released only after all of them are gone.
    juce::SharedResourcePointer<SharedSavuLookAndFeel> lookAndFeel;
    SavuAudioProcessor& processor;
    MainComponent mainComponent;
    ov::pluginCore::PluginFooterComponent footer;
    ov::pluginCore::PluginHeaderComponent header;
    AboutComponent aboutPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavuAudioProcessorEditor)
};
