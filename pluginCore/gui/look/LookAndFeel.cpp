/*
 * Builds the framework look-and-feel on JUCE's V4 scheme. The constructor copies the four fonts
 * from the one shared EmbeddedTypefaces record and registers default colours for the framework's
 * own components. The overrides then draw scrollbars, file rows, tree triangles and labels, and
 * pick fonts for buttons, labels and menus from normalFont or strongFont. Sizing alert buttons
 * depends on an order: getWidthsForTextButtons marks them before JUCE asks getTextButtonFont for
 * their fonts. Label fonts follow component properties and the component the label sits inside.
 */
#include "pluginCore/gui/look/LookAndFeel.h"

#include "pluginCore/gui/look/ComponentPropertyKeys.h"
#include "pluginCore/gui/shell/DisplayTextComponent.h"
#include "pluginCore/gui/shell/PluginFooterComponent.h"
#include "pluginCore/gui/shell/PluginHeaderComponent.h"
#include "pluginCore/gui/shell/PresetsBar.h"
#include "pluginCore/gui/shell/TooltipDisplayComponent.h"
#include "pluginCore/gui/shell/UpdateChangeLogComponent.h"

#include <OvFonts.h>

#include <algorithm>
#include <cmath>

namespace ov::pluginCore
{

namespace
{
/** Set on the buttons of JUCE's alert windows when they are sized. */
const juce::Identifier alertButtonProperty { "ovAlertButton" };

// The int byte count is cast to the size_t that JUCE takes.
juce::Font makeEmbeddedFont (const char* data, int size)
{
    return juce::Font (juce::Typeface::createSystemTypefaceFor (data, (size_t) size));
}
} // namespace

//==============================================================================
LookAndFeel::EmbeddedTypefaces::EmbeddedTypefaces()
    : regularFont (makeEmbeddedFont (ovFonts::BarlowRegular_ttf, ovFonts::BarlowRegular_ttfSize)),
      semiBoldFont (makeEmbeddedFont (ovFonts::BarlowSemiBold_ttf, ovFonts::BarlowSemiBold_ttfSize)),
      boldFont (makeEmbeddedFont (ovFonts::BarlowBold_ttf, ovFonts::BarlowBold_ttfSize)),
      monoFont (makeEmbeddedFont (ovFonts::LeagueMonoMedium_otf, ovFonts::LeagueMonoMedium_otfSize))
{
}

//==============================================================================
LookAndFeel::MyCaretComponent::MyCaretComponent (juce::Component* keyFocusOwner, int widthInPixels)
    : juce::CaretComponent (keyFocusOwner),
      caretWidth (widthInPixels)
{
}

void LookAndFeel::MyCaretComponent::setCaretPosition (const juce::Rectangle<int>& characterArea)
{
    // JUCE's version restarts the 380 ms blink and applies the focus rule;
    // only its fixed width of 2 pixels is replaced.
    juce::CaretComponent::setCaretPosition (characterArea);
    // withWidth keeps the character area's position and height, so the caret spans the line at its
    // left edge: an area (40, 10, 9, 16) with caretWidth 1 becomes (40, 10, 1, 16).
    setBounds (characterArea.withWidth (std::max (0, caretWidth)));
}

//==============================================================================
LookAndFeel::LookAndFeel()
    : regularFont (typefaces->regularFont),
      semiBoldFont (typefaces->semiBoldFont),
      boldFont (typefaces->boldFont),
      monoFont (typefaces->monoFont),
      normalFont (regularFont),
      strongFont (semiBoldFont)
{
    // The change log, tooltip display, header, footer and presets bar share this one panel colour.
    const juce::Colour panel (0xff111111);

    setColour (UpdateChangeLogComponent::backgroundColourId, panel);
    setColour (DisplayTextComponent::backgroundColourId, juce::Colour (0xff0c0c0c));
    setColour (DisplayTextComponent::textColourId, juce::Colour (0xffeeeeee));
    setColour (TooltipDisplayComponent::backgroundColourId, panel);
    setColour (TooltipDisplayComponent::textColourId, juce::Colour (0xffaaaaaa));
    setColour (TooltipDisplayComponent::highlightedTextColourId, juce::Colour (0xfff2f2f2));
    setColour (TooltipDisplayComponent::defaultTextColourId, juce::Colour (0xfff08080));
    // Transparent backgrounds in both states leave only a drawable button's images visible.
    setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00000000));
    setColour (PluginHeaderComponent::backgroundColourId, panel);
    setColour (PluginFooterComponent::backgroundColourId, panel);
    // The footer text colour comes from the panel colour through contrasting (0.7f), so it follows
    // the panel if that colour changes.
    setColour (PluginFooterComponent::textColourId, panel.contrasting (0.7f));
    setColour (PresetsBar::colourId, panel);
}

LookAndFeel::~LookAndFeel() = default;

juce::Colour LookAndFeel::lightenedTowardsWhite (juce::Colour colour, float keptDistance) noexcept
{
    const auto k = juce::jlimit (0.0f, 1.0f, keptDistance);
    // Example: red 100 with keptDistance 0.8 gives 255 - 155 * 0.8 = 131; keptDistance 1 leaves
    // the channel as it is, 0 makes it 255.
    const auto channel = [k] (juce::uint8 c) { return (juce::uint8) (255.0f - (255.0f - (float) c) * k); };
    return juce::Colour (channel (colour.getRed()), channel (colour.getGreen()), channel (colour.getBlue()),
                         colour.getAlpha());
}

juce::Colour LookAndFeel::scaledTowardsBlack (juce::Colour colour, float factor) noexcept
{
    const auto k = juce::jlimit (0.0f, 1.0f, factor);
    // Example: green 200 with factor 0.5 gives 100; the cast truncates, so 201 also gives 100.
    const auto channel = [k] (juce::uint8 c) { return (juce::uint8) ((float) c * k); };
    return juce::Colour (channel (colour.getRed()), channel (colour.getGreen()), channel (colour.getBlue()),
                         colour.getAlpha());
}

int LookAndFeel::getFontHeightForWidth (juce::Font font, int availableWidth, int height, const juce::String& text) const
{
    // The text is measured at the target height with the horizontal scale reset, so a squeezed
    // input font cannot make the text seem narrower than it is.
    const auto measured = font.withHeight ((float) height).withHorizontalScale (1.0f);
    const auto width = (int) std::ceil (measured.getStringWidthFloat (text));

    // An empty text fits anywhere; without the check a width of 0 against a
    // negative availableWidth would divide by zero.
    if (width <= availableWidth || width <= 0)
        return height;

    // The height is scaled by the fraction of the width that fits: text 150 pixels wide at height
    // 20, with 100 pixels available, gives 100 / 150 * 20 = 13.3, truncated to 13. A negative
    // availableWidth gives a negative value, which is clamped to 0.
    return std::max (0, (int) ((float) availableWidth / (float) width * (float) height));
}

//==============================================================================
void LookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                                 bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                 bool isMouseOver, bool /*isMouseDown*/)
{
    if (scrollbar.getRangeLimit() == scrollbar.getCurrentRange())
        return;

    auto colour = scrollbar.findColour (juce::ScrollBar::thumbColourId);

    // With 0.8 kept, each channel moves a fifth of the way towards white.
    if (isMouseOver)
        colour = lightenedTowardsWhite (colour, 0.8f);

    const auto thumb = isScrollbarVertical ? juce::Rectangle<int> (x, thumbStartPosition, width, thumbSize)
                                           : juce::Rectangle<int> (thumbStartPosition, y, thumbSize, height);

    g.setColour (colour);
    // The thumb is inset one pixel on every side and rounded with radius 4; no track is painted
    // behind it.
    g.fillRoundedRectangle (thumb.reduced (1).toFloat(), 4.0f);
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // 0.8 of the height, but never below 8: a 20-pixel button gets 16, a 6-pixel one gets 8.
    if (button.findParentComponentOfClass<PluginHeaderComponent>() != nullptr)
        return normalFont.withHeight (std::max (0.8f * (float) buttonHeight, 8.0f));

    // JUCE's own file dialog (shown where the system has none) and its alert
    // windows size their buttons from this font, starting at no width at
    // all: a font fitted to the width would shrink to nothing, so there the
    // height alone decides.
    if (button.findParentComponentOfClass<juce::FileChooserDialogBox>() != nullptr
        || (bool) button.getProperties()[alertButtonProperty])
        return normalFont.withHeight (0.7f * (float) buttonHeight);

    // The smaller of 0.9 of the fitting height and 0.7 of the button height: for a 30-pixel
    // button, a fitting height of 30 gives min (27, 21) = 21, and a fitting height of 20 gives 18.
    const auto fitting = getFontHeightForWidth (normalFont, button.getWidth(), buttonHeight, button.getButtonText());
    return normalFont.withHeight (std::min (0.9f * (float) fitting, 0.7f * (float) buttonHeight));
}

juce::Array<int> LookAndFeel::getWidthsForTextButtons (juce::AlertWindow& alert, const juce::Array<juce::TextButton*>& buttons)
{
    // The mark must be set before JUCE's version runs, because that version asks getTextButtonFont
    // for each button's font to work out its width.
    for (auto* button : buttons)
        button->getProperties().set (alertButtonProperty, true);

    return juce::LookAndFeel_V4::getWidthsForTextButtons (alert, buttons);
}

juce::CaretComponent* LookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    return new MyCaretComponent (keyFocusOwner, 1);
}

void LookAndFeel::drawFileBrowserRow (juce::Graphics& g, int width, int height,
                                      const juce::File& /*file*/, const juce::String& filename, juce::Image* icon,
                                      const juce::String& fileSizeDescription, const juce::String& fileTimeDescription,
                                      bool isDirectory, bool isItemSelected, int /*itemIndex*/,
                                      juce::DirectoryContentsDisplayComponent& contents)
{
    // Every JUCE file list is a component; colours set on it win over ours.
    const auto* list = dynamic_cast<const juce::Component*> (&contents);
    const auto colour = [this, list] (int colourId)
    {
        return list != nullptr ? list->findColour (colourId) : findColour (colourId);
    };

    g.fillAll (colour (juce::TreeView::backgroundColourId));

    if (isItemSelected)
    {
        // The highlight fills the area being painted, with a corner radius of a quarter of its
        // height, so a 20-pixel row gets a radius of 5.
        const auto clip = g.getClipBounds().toFloat();
        g.setColour (colour (juce::DirectoryContentsDisplayComponent::highlightColourId));
        g.fillRoundedRectangle (clip, clip.getHeight() * 0.25f);
    }

    g.setColour (juce::Colours::black);

    if (list != nullptr && list->getProperties()[ComponentPropertyKeys::noFolderIcon])
        icon = nullptr;

    // The name starts half a row height in, or one and a half when there is an icon. A 20-pixel
    // row gives 10 or 30, and the icon then fits, only ever shrinking, into a 26 by 16 box at (2,
    // 2).
    int textX = juce::roundToInt ((float) height * 0.5f);

    if (icon != nullptr)
    {
        textX = juce::roundToInt ((float) height * 1.5f);

        // An invalid image still keeps the icon's column, so names stay aligned with the other
        // rows.
        if (icon->isValid())
            g.drawImageWithin (*icon, 2, 2, textX - 4, height - 4,
                               juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
    }

    g.setColour (colour (isItemSelected ? juce::DirectoryContentsDisplayComponent::highlightedTextColourId
                                        : juce::DirectoryContentsDisplayComponent::textColourId));
    g.setFont (normalFont.withHeight ((float) height * 0.7f));

    // At a width of 600 the name runs up to 420, the size is right-aligned in 420 to 472 and the
    // date in 480 to 592, both at half the row height in a fixed grey.
    if (width > 450 && ! isDirectory)
    {
        const auto sizeX = juce::roundToInt ((float) width * 0.7f);
        const auto dateX = juce::roundToInt ((float) width * 0.8f);

        g.drawFittedText (filename, textX, 0, sizeX - textX, height, juce::Justification::centredLeft, 1);

        g.setFont (normalFont.withHeight ((float) height * 0.5f));
        g.setColour (juce::Colour (0xff555555));
        g.drawFittedText (fileSizeDescription, sizeX, 0, dateX - sizeX - 8, height, juce::Justification::centredRight, 1);
        g.drawFittedText (fileTimeDescription, dateX, 0, width - 8 - dateX, height, juce::Justification::centredRight, 1);
    }
    else
    {
        g.drawFittedText (filename, textX, 0, width - textX, height, juce::Justification::centredLeft, 1);
    }
}

void LookAndFeel::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area,
                                            juce::Colour backgroundColour, bool isOpen, bool isMouseOver)
{
    juce::Path triangle;

    // The open triangle is twice as wide as it is tall and points down; the closed one is twice as
    // tall as it is wide and points right.
    if (isOpen)
        triangle.addTriangle (0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.5f);
    else
        triangle.addTriangle (0.0f, 0.0f, 0.5f, 0.5f, 0.0f, 1.0f);

    // The triangle is scaled, keeping its proportions, into the middle third of the area's height,
    // moved 2 pixels right: a 12 by 12 area gives a 12 by 4 box.
    const juce::Rectangle<float> box (area.getX() + 2.0f, area.getY() + area.getHeight() / 3.0f,
                                      area.getWidth(), area.getHeight() / 3.0f);

    // The triangle takes the colour that contrasts fully with the background, at alpha 0.3, or 0.5
    // under the mouse.
    g.setColour (backgroundColour.contrasting (1.0f).withAlpha (isMouseOver ? 0.5f : 0.3f));
    g.fillPath (triangle, triangle.getTransformToScaleToFit (box, true));
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return normalFont;
}

//==============================================================================
void LookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto bounds = label.getLocalBounds();

    g.setColour (label.findColour (juce::Label::backgroundColourId));
    g.fillRect (bounds);

    // While the label is being edited its text editor shows the text, so only the outline is
    // drawn, and only if the label is enabled.
    if (! label.isBeingEdited())
    {
        const auto alpha = label.isEnabled() ? 1.0f : 0.4f;
        const auto font = getLabelFont (label);
        const auto textArea = getLabelBorderSize (label).subtractedFrom (bounds);

        // A label squeezed to nothing (or a font without height) has no line
        // to fill; the line count below would otherwise divide by zero.
        if (! textArea.isEmpty() && font.getHeight() > 0.0f)
        {
            // Example: a 30-pixel area with a 24-pixel font gives 30 / 24 = 1 line, which is
            // raised to 2; a 60-pixel area with a 14-pixel font allows 4.
            const auto lines = std::max (2, (int) ((float) textArea.getHeight() / font.getHeight()));

            g.setFont (font);
            g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
            g.drawFittedText (label.getText(), textArea, label.getJustificationType(), lines, 1.0f);
        }

        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
        g.drawRect (bounds.toFloat(), 1.0f);
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
        g.drawRect (bounds.toFloat(), 1.0f);
    }
}

juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    const auto& properties = label.getProperties();
    const auto& base = properties[ComponentPropertyKeys::bold] ? strongFont : normalFont;
    // A missing fontScale converts to 0, and the check below also rejects negative, infinite and
    // NaN values, so all of these fall through to the placement rules.
    const auto scale = (double) properties[ComponentPropertyKeys::fontScale];

    if (scale > 0.0 && std::isfinite (scale))
        return base.withHeight ((float) (label.getHeight() * scale));

    // The nearest Slider ancestor decides the size: a 20-pixel label gets 18 in a horizontal
    // slider and 12 in a vertical one.
    if (const auto* slider = label.findParentComponentOfClass<juce::Slider>())
    {
        const auto side = properties[ComponentPropertyKeys::vertical] ? label.getWidth() : label.getHeight();
        return base.withHeight ((float) side * (slider->isVertical() ? 0.6f : 0.9f));
    }

    if (label.findParentComponentOfClass<TooltipDisplayComponent>() != nullptr)
        return base.withHeight ((float) label.getHeight() * 0.6f);

    return base.withHeight ((float) label.getHeight() * 0.8f);
}

juce::BorderSize<int> LookAndFeel::getLabelBorderSize (juce::Label&)
{
    return juce::BorderSize<int> (0);
}

} // namespace ov::pluginCore
