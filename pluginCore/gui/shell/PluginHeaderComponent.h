#pragma once

#include "pluginCore/gui/shell/PresetsBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ov::pluginCore
{

/** The bar at the top of the editor: the product's logo at the left, the
    presets bar in the middle, the maker's logo at the right, and undo and
    redo buttons acting on the processor's undo manager (which this layout
    gives no room, so they are not seen unless a look-and-feel places them).

    Every button fires on mouse-down. Button images are the icons in colours
    contrasting with the header's background.

    Message thread only. The presets manager and the undo manager must
    outlive the header.
*/
class PluginHeaderComponent : public juce::Component,
                              public juce::Timer
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0C324433   ///< fill, and the base of every button colour
    };

    /** A look-and-feel that implements this lays the header out itself. */
    class LookAndFeelMethods
    {
    public:
        virtual ~LookAndFeelMethods() = default;

        virtual void layoutPluginHeader (PluginHeaderComponent& header, PresetsBar& presetsBar,
                                         juce::Button& undo, juce::Button& redo,
                                         juce::Button& icon, juce::Button& logo) = 0;
    };

    /** Run by both the maker's and the product's logo buttons; empty at start. */
    std::function<void()> onLogoClicked;

    /** undoManager may be null: undo and redo then do nothing. */
    PluginHeaderComponent (PresetsManager& presetsManager, juce::UndoManager* undoManager);

    /** The product's logo, in the colours of this moment; a later colour
        change leaves it as it is until the next call. */
    void setLogoPath (const juce::Path& path);

    /** Rebuilds the images of the undo, redo and maker's logo buttons from
        the current background colour. */
    void updateButtonImages();

    void resized() override;
    void paint (juce::Graphics& g) override;
    void colourChanged() override;

    PresetsBar& getPresetsBar() noexcept { return presetsBar; }
    juce::DrawableButton& getUndoButton() noexcept { return undoButton; }
    juce::DrawableButton& getRedoButton() noexcept { return redoButton; }
    juce::DrawableButton& getIconButton() noexcept { return iconButton; }
    juce::DrawableButton& getLogoButton() noexcept { return logoButton; }

private:
    // The header never starts its timer.
    void timerCallback() override {}

    void setButtonPath (juce::DrawableButton& button, const juce::Path& path);

    PresetsBar presetsBar;
    juce::DrawableButton undoButton { {}, juce::DrawableButton::ImageFitted };
    juce::DrawableButton redoButton { {}, juce::DrawableButton::ImageFitted };
    juce::DrawableButton iconButton { {}, juce::DrawableButton::ImageFitted };
    juce::DrawableButton logoButton { {}, juce::DrawableButton::ImageFitted };
    juce::UndoManager* undoManager = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginHeaderComponent)
};

} // namespace ov::pluginCore
