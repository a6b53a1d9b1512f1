#include "pluginCore/gui/shell/UpdateChangeLogComponent.h"

#include "pluginCore/gui/platform/ExternalOpener.h"

namespace ov::pluginCore
{

namespace
{
/** Every measure of the layout is a single-precision product cut to a whole
    pixel, so that the panel lands on the same pixels wherever it is drawn. */
int truncatedProduct (float factor, int length) noexcept
{
    return static_cast<int> (factor * static_cast<float> (length));
}

/** How much the overlay darkens what lies beneath: black at 40 %. */
constexpr juce::uint8 dimmingAlpha = 0x66;

/** The width a button's text needs at this height, at most `available`. It is
    measured with the button as wide as it may become, because the framework's
    look-and-feel fits the button font to the button's current width: measured
    at the width of the last layout (0 at first) the buttons would shrink to
    unreadable and grow a little with every later layout. */
int widthToFitText (juce::LookAndFeel& lookAndFeel, juce::TextButton& button, int height, int available)
{
    button.setSize (available, height);
    return juce::jmin (available, lookAndFeel.getTextButtonWidthToFitText (button, height));
}
} // namespace

UpdateChangeLogComponent::UpdateChangeLogComponent()
    : titleLabel ({}, TRANS ("An update is available") + ":"),
      downloadButton (TRANS ("proceed to download page")),
      closeButton (TRANS ("close"))
{
    setOpaque (false);
    setBufferedToImage (true);

    closeButton.onClick = [this]
    {
        if (onClose != nullptr)
            onClose();
    };

    downloadButton.onClick = [this] { openDownloadPage(); };

    addAndMakeVisible (closeButton);
    addAndMakeVisible (downloadButton);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (displayText);

    colourChanged();
}

UpdateChangeLogComponent::~UpdateChangeLogComponent() = default;

void UpdateChangeLogComponent::setDownloadPageUrl (const juce::String& address)
{
    downloadPageUrl = juce::URL (address);
}

void UpdateChangeLogComponent::setChangeLogText (const juce::String& text)
{
    displayText.setText (text);
}

void UpdateChangeLogComponent::openDownloadPage()
{
    if (! downloadPageUrl.isEmpty())
        ExternalOpener::openUrl (downloadPageUrl);

    // The overlay closes even when there was nothing to open.
    if (onDownloadPageOpened != nullptr)
        onDownloadPageOpened();
}

juce::Rectangle<int> UpdateChangeLogComponent::getPanelArea() const noexcept
{
    return { truncatedProduct (panelBounds.getX(), getWidth()),
             truncatedProduct (panelBounds.getY(), getHeight()),
             truncatedProduct (panelBounds.getWidth(), getWidth()),
             truncatedProduct (panelBounds.getHeight(), getHeight()) };
}

void UpdateChangeLogComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (dimmingAlpha));

    const auto panel = getPanelArea();
    const auto cornerSize = truncatedProduct (0.02f, panel.getHeight());

    g.setColour (findColour (backgroundColourId));
    g.fillRoundedRectangle (panel.toFloat(), (float) cornerSize);
}

void UpdateChangeLogComponent::resized()
{
    const auto panel = getPanelArea();
    const auto margin = juce::jmin (truncatedProduct (0.08f, panel.getHeight()), truncatedProduct (0.08f, panel.getWidth()));
    const auto x0 = panel.getX() + margin;
    const auto y0 = panel.getY() + margin;
    const auto innerWidth = juce::jmax (0, panel.getWidth() - 2 * margin);
    const auto innerHeight = juce::jmax (0, panel.getHeight() - 2 * margin);

    // One unit sets every height; the gaps are a third of it.
    const auto unit = truncatedProduct (0.12f, innerHeight);
    const auto gap = unit / 3;

    const auto titleHeight = juce::jmin (innerHeight, unit);
    titleLabel.setBounds (x0, y0, innerWidth, titleHeight);
    auto remaining = innerHeight - titleHeight;

    const auto gapBelowTitle = juce::jmin (remaining, gap);
    remaining -= gapBelowTitle;
    const auto textTop = y0 + titleHeight + gapBelowTitle;

    const auto buttonHeight = juce::jmin (remaining, unit);
    const auto buttonTop = textTop + remaining - buttonHeight;
    remaining -= buttonHeight;

    auto& lf = getLookAndFeel();
    const auto closeWidth = widthToFitText (lf, closeButton, unit, innerWidth);
    closeButton.setBounds (x0 + innerWidth - closeWidth, buttonTop, closeWidth, buttonHeight);

    // Right-aligned beside the close button, a unit apart.
    const auto downloadSpace = juce::jmax (0, innerWidth - closeWidth - unit);
    const auto downloadWidth = widthToFitText (lf, downloadButton, unit, downloadSpace);
    downloadButton.setBounds (x0 + downloadSpace - downloadWidth, buttonTop, downloadWidth, buttonHeight);

    remaining -= juce::jmin (remaining, gap);

    displayText.getTextEditor().applyFontToAllText (juce::Font ((float) unit * 0.5f));
    displayText.setBounds (x0, textTop, innerWidth, remaining);
}

void UpdateChangeLogComponent::colourChanged()
{
    if (! isColourSpecified (backgroundColourId) && ! getLookAndFeel().isColourSpecified (backgroundColourId))
        return;

    const auto panelColour = findColour (backgroundColourId);
    displayText.setColour (DisplayTextComponent::backgroundColourId, panelColour.darker (0.1f));
    displayText.setColour (DisplayTextComponent::textColourId, panelColour.contrasting (0.8f));
}

void UpdateChangeLogComponent::lookAndFeelChanged()
{
    colourChanged();
}

} // namespace ov::pluginCore
