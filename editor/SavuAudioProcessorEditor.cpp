#include "editor/SavuAudioProcessorEditor.h"

#include "editor/ProductIcons.h"
#include "processor/SavuAudioProcessor.h"

namespace
{
constexpr float headerShare = 0.15f;
constexpr float footerShare = 0.08f;
} // namespace

SavuAudioProcessorEditor::SavuAudioProcessorEditor (SavuAudioProcessor& owner)
    : ov::pluginCore::PluginEditor (owner),
      processor (owner),
      mainComponent (owner),
      header (owner.getPresetsManager(), &owner.getUndoManager()),
      aboutPanel (owner)
{
    addAndMakeVisible (mainComponent);
    addAndMakeVisible (footer);

    auto& productLookAndFeel = lookAndFeel->getLookAndFeel();
    footer.getTooltipDisplay().setFonts (productLookAndFeel.regularFont, productLookAndFeel.semiBoldFont);

    // Bottom to top: main view, footer, header, about panel.
    addAndMakeVisible (header);
    addChildComponent (aboutPanel);

    header.setLogoPath (ProductIcons::logo());
    header.onLogoClicked = [this] { showAboutPanel(); };
}

SavuAudioProcessorEditor::~SavuAudioProcessorEditor()
{
    // An open presets or interval menu still draws with the product
    // look-and-feel, which this editor may be the last to hold; the base's
    // own dismissal would come after the release.
    juce::PopupMenu::dismissAllActiveMenus();
}

ov::pluginCore::PluginEditor::SizeLimits SavuAudioProcessorEditor::getSizeLimits()
{
    return { 200, 200, 10000, 10000 };
}

double SavuAudioProcessorEditor::getFixedAspectRatio()
{
    return 2.3;
}

void SavuAudioProcessorEditor::showAboutPanel()
{
    aboutPanel.setVisible (true);
}

void SavuAudioProcessorEditor::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    aboutPanel.setBounds (getLocalBounds());

    const auto headerHeight = juce::jmin (height, (int) ((float) height * headerShare));
    header.setBounds (0, 0, width, headerHeight);

    // The footer's share is of the whole height, not of what the header left.
    const auto rest = height - headerHeight;
    const auto footerHeight = juce::jmin (rest, (int) ((float) height * footerShare));
    footer.setBounds (0, height - footerHeight, width, footerHeight);

    mainComponent.setBounds (0, headerHeight, width, rest - footerHeight);
}
