/*
 * Builds the editor's top bar and places its buttons and presets bar, either through a
 * look-and-feel implementing LookAndFeelMethods or by fixed fractions of the size. Button images
 * are the icons drawn in contrasts of the background colour, and they are redrawn on each colour
 * change.
 */
#include "pluginCore/gui/shell/PluginHeaderComponent.h"

#include "pluginCore/gui/look/DrawableButtonImages.h"
#include "pluginCore/gui/look/FrameworkIcons.h"

namespace ov::pluginCore
{

PluginHeaderComponent::PluginHeaderComponent (PresetsManager& presetsManager, juce::UndoManager* undoManagerToUse)
    : presetsBar (presetsManager),
      undoManager (undoManagerToUse)
{
    setOpaque (true);
    addAndMakeVisible (presetsBar);

    undoButton.onClick = [this] { if (undoManager != nullptr) undoManager->undo(); };
    redoButton.onClick = [this] { if (undoManager != nullptr) undoManager->redo(); };
    iconButton.onClick = [this] { if (onLogoClicked) onLogoClicked(); };
    logoButton.onClick = [this] { if (onLogoClicked) onLogoClicked(); };

    for (auto* button : { &undoButton, &redoButton, &iconButton, &logoButton })
    {
        button->setTriggeredOnMouseDown (true);
        addAndMakeVisible (button);
    }

    // Gives the buttons their images at once; colourChanged rebuilds them whenever the colours
    // change later.
    updateButtonImages();
}

void PluginHeaderComponent::setButtonPath (juce::DrawableButton& button, const juce::Path& path)
{
    // The three states contrast less and less with the background, so the resting image stands out
    // most.
    const auto base = findColour (backgroundColourId);
    const auto normal = base.contrasting (0.8f);
    const auto pressed = base.contrasting (0.75f);
    const auto over = base.contrasting (0.65f);

    setDrawableButtonImages (button, path, normal, path, pressed, over, over);
}

void PluginHeaderComponent::updateButtonImages()
{
    setButtonPath (iconButton, FrameworkIcons::makerLogo());
    setButtonPath (undoButton, FrameworkIcons::undo());
    setButtonPath (redoButton, FrameworkIcons::redo());
}

void PluginHeaderComponent::setLogoPath (const juce::Path& path)
{
    setButtonPath (logoButton, path);
}

void PluginHeaderComponent::resized()
{
    if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
    {
        methods->layoutPluginHeader (*this, presetsBar, undoButton, redoButton, iconButton, logoButton);
        return;
    }

    // Every product is taken in single precision and truncated.
    const auto fraction = [] (float factor, int length) { return (int) (factor * (float) length); };

    const auto w = getWidth();
    const auto h = getHeight();

    // Example, 600 by 60: dx is 18, dy is 6, the inner area is 564 by 48 and e is 112 (112.8
    // truncated). The product's logo gets 56 at x 18, and the maker's logo gets 112, flush right
    // at x 470.
    const auto dx = fraction (0.03f, w);
    const auto dy = fraction (0.1f, h);
    const auto innerWidth = juce::jmax (0, w - 2 * dx);
    const auto innerHeight = juce::jmax (0, h - 2 * dy);
    const auto e = fraction (0.2f, innerWidth);

    const auto logoWidth = juce::jmin (innerWidth, e / 2);
    logoButton.setBounds (dx, dy, logoWidth, innerHeight);

    const auto iconWidth = juce::jmin (innerWidth - logoWidth, e);
    iconButton.setBounds (dx + innerWidth - iconWidth, dy, iconWidth, innerHeight);

    // The presets bar sits in a second, tighter inset. For 600 by 60: px is 120, py is 9, the
    // inner area is 360 by 42, qx is 82 and qy is 4, giving 196 by 34 at (202, 13).
    const auto px = fraction (0.2f, w);
    const auto py = fraction (0.15f, h);
    const auto w2 = juce::jmax (0, w - 2 * px);
    const auto h2 = juce::jmax (0, h - 2 * py);
    const auto qx = fraction (0.23f, w2);
    const auto qy = fraction (0.1f, h2);
    presetsBar.setBounds (px + qx, py + qy, juce::jmax (0, w2 - 2 * qx), juce::jmax (0, h2 - 2 * qy));

    // Undo and redo get no room here.
}

void PluginHeaderComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));
}

void PluginHeaderComponent::colourChanged()
{
    updateButtonImages();
}

} // namespace ov::pluginCore
