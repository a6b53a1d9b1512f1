/*
 * Draws Savu's controls, menus and resizers on top of the framework's ov::pluginCore::LookAndFeel
 * and its colour helpers. The constructor derives the accent from JUCE's light blue and fills the
 * colour table once. Draw calls then read that table, the slider's own colour ids and a few
 * per-component properties (SavuPropertyKeys). Through these properties one control can ask for a
 * button-form knob, a centred arc, a thumb shade or alpha, or a text shadow. Hover and press come
 * from the component and, for a GenericComponentAnimator, from its animator's fade, so shadows and
 * tints follow the mouse. The shadow offset, animation progress and thumb colour helpers are
 * static, so the free helpers in this file call them without an instance.
 */
#include "editor/SavuLookAndFeel.h"

#include "editor/SavuPropertyKeys.h"
#include "editor/SliderLabelComp.h"

#include "pluginCore/gui/GuiUtilities.h"
#include "pluginCore/gui/controls/ComponentIgnoringRightButton.h"
#include "pluginCore/gui/controls/GenericComponentAnimator.h"
#include "pluginCore/gui/shell/DisplayTextComponent.h"
#include "pluginCore/gui/shell/PluginFooterComponent.h"
#include "pluginCore/gui/shell/PluginHeaderComponent.h"
#include "pluginCore/gui/shell/PresetsBar.h"
#include "pluginCore/gui/shell/TooltipDisplayComponent.h"
#include "pluginCore/gui/shell/UpdateChangeLogComponent.h"

#include <algorithm>
#include <cmath>

namespace
{
// The same factor, 1 / 1.4, in each of its roles:
/** JUCE's light blue is lightened by this (5/7) into the accent colour. */
constexpr float accentLightening = 1.0f / 1.4f;
/** The colour table's darker and lighter shades of the background and of its
    contrast: the display text's field and the tooltip's texts. */
constexpr float colourTableStep = 1.0f / 1.4f;
/** A disabled control's colours are scaled towards black by this. */
constexpr float disabledDimming = 1.0f / 1.4f;
/** A ticked box under the mouse lightens its accent by this. */
constexpr float tickHighlightLightening = 1.0f / 1.4f;

/** The alpha of the black shadow that buttons, tick boxes, tracks and rings
    cast. */
constexpr float controlShadowAlpha = 0.2f;

// A black drop shadow of the given alpha, blur radius and offset. Buttons, rings, knobs and
// drawable images differ only in these three values.
juce::DropShadow controlShadow (float alpha, int radius, juce::Point<int> offset)
{
    return juce::DropShadow (juce::Colours::black.withAlpha (alpha), radius, offset);
}

/** The soft shadow under a control's shape, which follows the control's mouse
    state (SavuLookAndFeel::getShadowOffset). */
void drawControlShadow (juce::Graphics& g, const juce::Component& control, const juce::Path& shape)
{
    // Blur radius 1 at controlShadowAlpha. For example, a hovered enabled control gets offset (1,
    // 2), so its shadow falls one pixel right and two down.
    controlShadow (controlShadowAlpha, 1, SavuLookAndFeel::getShadowOffset (control)).drawForPath (g, shape);
}

/** A pointer over the component or one of its children, where a touch only
    counts while it presses. */
bool isMouseOverEnabled (const juce::Component& component)
{
    // Passing true also counts the pointer over a child, so a slider's text box keeps its knob
    // highlighted. A disabled component never counts as hovered.
    return component.isEnabled() && component.isMouseOverOrDragging (true);
}

/** What a slider's drawing takes from its mouse state and enablement, for
    knobs and faders alike. */
struct SliderPaintState
{
    // Taken once per paint. A slider that is no animator gets its animation value from its hover
    // state as 1 or 0; an animated one gets its fade progress.
    explicit SliderPaintState (juce::Slider& slider)
        : over (isMouseOverEnabled (slider)),
          animation (SavuLookAndFeel::getAnimationProgress (slider, over ? 1.0f : 0.0f)),
          alphaMultiplier (slider.isEnabled() ? 1.0f : 0.5f)
    {
    }

    /** Below 1 while the hover fades in: the track lightens by it, a
        button-form knob's rim and glyph darken by it. */
    float hoverFactor() const noexcept { return 1.0f / (1.0f + 0.15f * animation); }

    /** The slider's track colour, lightened while the hover fades in; the
        caller decides how its alpha follows alphaMultiplier. */
    juce::Colour hoverTrackColour (const juce::Slider& slider) const
    {
        // With animation 1 the factor is 1 / 1.15, about 0.87. At 0 it is 1, and the track colour
        // is unchanged.
        return ov::pluginCore::LookAndFeel::lightenedTowardsWhite (slider.findColour (juce::Slider::trackColourId),
                                                                   hoverFactor());
    }

    const bool over;
    // From 0 to 1: how far the hover fade has come, from SavuLookAndFeel::getAnimationProgress.
    const float animation;
    /** 1 when enabled, 0.5 when disabled. */
    const float alphaMultiplier;
};

/** The point at this angle (0 up, clockwise) and radius around the centre. */
juce::Point<float> pointOnCircle (juce::Point<float> centre, float radius, float angle) noexcept
{
    // Sine for x and minus cosine for y: angle 0 gives the top point (centre.y - radius) and pi /
    // 2 the rightmost. These are the angles JUCE passes to rotary drawing.
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

// Only the first character changes: "reset" becomes "Reset", and later capitals stay as they are.
juce::String withCapitalInitial (const juce::String& text)
{
    return text.substring (0, 1).toUpperCase() + text.substring (1);
}

void setRepaintingOnChange (juce::Slider& slider, const juce::Identifier& property, float value)
{
    // NamedValueSet::set reports whether the stored value changed, so setting the same value again
    // costs no repaint.
    if (slider.getProperties().set (property, (double) value))
        slider.repaint();
}

/** Rounds halves away from zero, where JUCE's roundToInt would take the even neighbour. */
int roundHalfAway (float value) noexcept
{
    // roundHalfAway (22.5f) gives 23 and roundHalfAway (-2.5f) gives -3.
    return (int) std::lround (value);
}
} // namespace

//==============================================================================
SavuLookAndFeel::SavuLookAndFeel()
    : accentColour (lightenedTowardsWhite (juce::Colours::lightblue, accentLightening))
{
    // accentColour is initialised before the body because setupColours copies it into the table.
    setupColours();
}

SavuLookAndFeel::~SavuLookAndFeel() = default;

// Fills the colour table once. Components find these entries through findColour, so a colour set
// on a component itself still overrides them.
void SavuLookAndFeel::setupColours()
{
    using namespace ov::pluginCore;

    const auto bg = backgroundColour;
    const auto accent = accentColour;
    // contrasting (1.0f) is the fullest contrast to the background. The display text and the
    // tooltip texts are shades of it.
    const auto contrast = bg.contrasting (1.0f);
    const auto transparent = juce::Colours::transparentBlack;
    // The background darkened by 1 / 1.05. It serves as the header, presets bar and footer panels,
    // and as the popup menu's background.
    const auto panel = scaledTowardsBlack (bg, 1.0f / 1.05f);

    setColour (juce::Label::backgroundColourId, transparent);
    setColour (juce::Label::textColourId, accent);
    // A text button is background-coloured with accent text while off. While on it inverts to an
    // accent fill with background text.
    setColour (juce::TextButton::buttonColourId, bg);
    setColour (juce::TextButton::buttonOnColourId, accent);
    setColour (juce::TextButton::textColourOffId, accent);
    setColour (juce::TextButton::textColourOnId, bg);
    setColour (juce::ToggleButton::textColourId, accent);
    setColour (juce::Slider::backgroundColourId, bg);
    // The unfilled part of tracks and rings. drawTickBox and drawCornerResizer also read this
    // table entry for unticked boxes and resizer dots.
    setColour (juce::Slider::trackColourId, bg.contrasting (0.15f));
    setColour (juce::Slider::thumbColourId, accent);
    setColour (juce::Slider::textBoxOutlineColourId, transparent);
    setColour (juce::Slider::textBoxHighlightColourId, accent);
    setColour (juce::ComboBox::backgroundColourId, transparent);
    setColour (juce::ComboBox::textColourId, juce::Colours::orange);
    setColour (juce::ComboBox::outlineColourId, transparent);
    setColour (juce::ComboBox::buttonColourId, transparent);
    setColour (juce::ComboBox::arrowColourId, transparent);
    // Alpha 250 of 255, so the menu is nearly opaque over whatever it opens on.
    setColour (juce::PopupMenu::backgroundColourId, panel.withAlpha ((juce::uint8) 250));
    setColour (juce::PopupMenu::textColourId, bg.contrasting (0.9f));
    // Section headers invert the menu: drawPopupMenuSectionHeader fills the band with a strong
    // contrast of this colour and writes the name in it.
    setColour (juce::PopupMenu::headerTextColourId, bg);
    // drawPopupMenuItem takes the accent as the mark for highlighted, ticked and submenu items,
    // and the background as the text on a tick fill.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, accent);
    setColour (juce::PopupMenu::highlightedTextColourId, bg);
    setColour (juce::ScrollBar::thumbColourId, bg.contrasting (0.2f));
    setColour (UpdateChangeLogComponent::backgroundColourId, scaledTowardsBlack (bg, 1.0f / 1.1f));
    // The same 1 / 1.4 step has three uses. It darkens the background for the display text's field
    // and darkens the contrast for the tooltip's normal text. It also lightens the contrast for
    // the tooltip's highlighted text.
    setColour (DisplayTextComponent::backgroundColourId, scaledTowardsBlack (bg, colourTableStep));
    setColour (DisplayTextComponent::textColourId, contrast);
    setColour (TooltipDisplayComponent::backgroundColourId, bg);
    setColour (TooltipDisplayComponent::textColourId, scaledTowardsBlack (contrast, colourTableStep));
    setColour (TooltipDisplayComponent::highlightedTextColourId, lightenedTowardsWhite (contrast, colourTableStep));
    setColour (TooltipDisplayComponent::defaultTextColourId, juce::Colours::lightcoral);
    setColour (PluginHeaderComponent::backgroundColourId, panel);
    setColour (PresetsBar::colourId, panel);
    setColour (PluginFooterComponent::backgroundColourId, panel);
}

//==============================================================================
juce::Point<int> SavuLookAndFeel::getShadowOffset (const juce::Component& component)
{
    // A disabled control casts its shadow straight under itself, at offset (0, 0).
    if (! component.isEnabled())
        return {};

    // The global modifier state is read, because painting has no mouse event to ask.
    const auto mods = juce::ModifierKeys::currentModifiers;

    // Such presses never reach the control, so its shadow must not move.
    if (mods.isRightButtonDown() || ov::pluginCore::isCtrlAltDown (mods))
        return { 1, 1 };

    // A pressed control sits on its shadow at (0, 0). At rest the offset is (1, 1) and under the
    // mouse (1, 2), so the control looks raised on hover and pushed on click.
    if (component.isMouseButtonDown (true))
        return {};

    return component.isMouseOverOrDragging (true) ? juce::Point<int> (1, 2) : juce::Point<int> (1, 1);
}

// Hover progress from 0 to 1 for drawing. A component that is no GenericComponentAnimator gets the
// caller's fallback, and a disabled one gets 0.
float SavuLookAndFeel::getAnimationProgress (juce::Component& component, float fallback)
{
    using Animator = ov::pluginCore::ComponentMouseAnimator;
    const auto* animated = dynamic_cast<const ov::pluginCore::GenericComponentAnimator*> (&component);

    if (animated == nullptr)
        return fallback;

    if (! component.isEnabled())
        return 0.0f;

    const auto& animator = animated->animator;

    // While a fade runs, the enter phase counts up first. Once it is complete the exit phase
    // counts down from 1: exit progress 0.3 gives 0.7.
    if (animator.getState() != Animator::idle)
    {
        const auto entering = animator.getProgress (Animator::enterPhase);

        if (entering < 1.0f)
            return entering;

        const auto leaving = animator.getProgress (Animator::exitPhase);

        if (leaving < 1.0f)
            return 1.0f - leaving;
    }

    // When idle, or with both phases complete, the settled state applies: 1 with the mouse inside,
    // 0 without.
    return animator.isMouseInside() ? 1.0f : 0.0f;
}

// Checks the component and its direct parent only, so a slider's text box, whose parent is the
// slider, draws as part of a button-form knob.
bool SavuLookAndFeel::isButtonSlider (const juce::Component& component)
{
    if ((bool) component.getProperties()[SavuPropertyKeys::buttonSlider])
        return true;

    const auto* parent = component.getParentComponent();
    return parent != nullptr && (bool) parent->getProperties()[SavuPropertyKeys::buttonSlider];
}

// Starts from the slider's thumb colour. The optional thumbShade darkens it by its factor, then
// thumbAlpha replaces the alpha, so with both set the alpha is exactly thumbAlpha.
juce::Colour SavuLookAndFeel::getThumbColour (const juce::Slider& slider)
{
    auto colour = slider.findColour (juce::Slider::thumbColourId);
    const auto& properties = slider.getProperties();

    if (const auto* shade = properties.getVarPointer (SavuPropertyKeys::thumbShade))
        colour = scaledTowardsBlack (colour, (float) (double) *shade);

    if (const auto* alpha = properties.getVarPointer (SavuPropertyKeys::thumbAlpha))
        colour = colour.withAlpha ((float) (double) *alpha);

    return colour;
}

// Stores the value in the slider's properties, where getThumbColour reads it. The slider repaints
// only when the stored value changes.
void SavuLookAndFeel::setThumbAlpha (juce::Slider& slider, float alpha)
{
    setRepaintingOnChange (slider, SavuPropertyKeys::thumbAlpha, alpha);
}

void SavuLookAndFeel::setThumbShade (juce::Slider& slider, float factor)
{
    setRepaintingOnChange (slider, SavuPropertyKeys::thumbShade, factor);
}

//==============================================================================
void SavuLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                                            bool /*shouldDrawButtonAsHighlighted*/, bool shouldDrawButtonAsDown)
{
    // A disabled button draws no body, shadow or rim here; only its text drawing remains.
    if (! button.isEnabled())
        return;

    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    // The corner is 15 % of the height, rounded to whole pixels, so a 40-pixel button gets 6.
    const auto cornerSize = (float) juce::roundToInt (0.15f * h);

    juce::Path body;
    // The body stands 2 pixels in from each edge, leaving room for the shadow's offset and blur.
    // std::max keeps a tiny button from getting a negative size.
    body.addRoundedRectangle (2.0f, 2.0f, std::max (0.0f, w - 4.0f), std::max (0.0f, h - 4.0f), cornerSize);

    drawControlShadow (g, button, body);
    g.setColour (colour);
    g.fillPath (body);

    // A pressed button loses its rim.
    if (! shouldDrawButtonAsDown)
    {
        // The rim is barely visible in the header (contrast 0.02, against 0.1 elsewhere). The 2.5
        // inset centres its 1-pixel stroke half a pixel inside the body's edge.
        const auto inHeader = button.findParentComponentOfClass<ov::pluginCore::PluginHeaderComponent>() != nullptr;
        g.setColour (colour.contrasting (inHeader ? 0.02f : 0.1f));
        g.drawRoundedRectangle (2.5f, 2.5f, std::max (0.0f, w - 5.0f), std::max (0.0f, h - 5.0f), cornerSize, 1.0f);
    }
}

int SavuLookAndFeel::getTextButtonWidthToFitText (juce::TextButton& button, int buttonHeight)
{
    const auto font = getTextButtonFont (button, buttonHeight);
    // Text width rounded up, plus 40 % of the height on each side. Text of 57.3 pixels on a
    // 30-pixel button needs 58 + 24 = 82.
    return (int) std::ceil (font.getStringWidthFloat (button.getButtonText())) + (int) (0.8f * (float) buttonHeight);
}

void SavuLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                      bool shouldDrawButtonAsHighlighted, bool /*shouldDrawButtonAsDown*/)
{
    const auto w = button.getWidth();
    const auto h = button.getHeight();
    const auto font = getTextButtonFont (button, h);
    g.setFont (font);

    // A toggled-on button takes textColourOnId unchanged, with no dimming or shadow gradient.
    if (button.getToggleState())
    {
        g.setColour (button.findColour (juce::TextButton::textColourOnId));
    }
    else
    {
        // When off, disabled text is scaled by 1 / 1.4 and plain text by 1 / 1.1. Hovered text
        // keeps its full colour, so hover brightens it.
        const auto dimming = ! button.isEnabled() ? 0.4f : (shouldDrawButtonAsHighlighted ? 0.0f : 0.1f);
        const auto colour = scaledTowardsBlack (button.findColour (juce::TextButton::textColourOffId), 1.0f / (1.0f + dimming));

        // lightShadow text is a vertical gradient that goes from more to less lightened between 30
        // % and 35 % of the height. Above and below that band the end colours hold.
        if ((bool) button.getProperties()[SavuPropertyKeys::lightShadow])
            g.setGradientFill (juce::ColourGradient::vertical (lightenedTowardsWhite (colour, 1.0f / 1.2f), 0.3f * (float) h,
                                                               lightenedTowardsWhite (colour, 1.0f / 1.1f), 0.35f * (float) h));
        else
            g.setColour (colour);
    }

    // At most 4 pixels top and bottom: a 30-pixel button gives 0.3 * 30 = 9, so 4.
    const auto yIndent = std::min (4, juce::roundToInt (0.3f * (float) h));
    const auto cornerSize = std::min (w, h) / 2;
    const auto fontHeight = (int) (0.6f * font.getHeight());
    // A side joined to a neighbour gets a quarter of the corner instead of half, capped at 60 % of
    // the font height. For example, w 100, h 30 and a 20-pixel font give corner 15, so 9 on a free
    // side and 5 on a joined one, both under 12.
    const auto leftIndent = std::min (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const auto rightIndent = std::min (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));

    // The initial is capitalised only when drawn; the button keeps its own text. Up to two lines
    // fit.
    g.drawFittedText (withCapitalInitial (button.getButtonText()),
                      leftIndent, yIndent, w - leftIndent - rightIndent, h - 2 * yIndent,
                      juce::Justification::centred, 2);
}

void SavuLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto h = (float) button.getHeight();
    // The box is square, 70 % of the height, and centred vertically: a 20-pixel button gets a
    // 14-pixel box at x 14, y 3.
    const auto tickWidth = 0.7f * h;

    // The box stands one box width in from the left edge.
    drawTickBox (g, button, tickWidth, (h - tickWidth) / 2.0f, tickWidth, tickWidth, button.getToggleState(),
                 button.isEnabled(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    // Without text, only the box is drawn.
    if (button.getButtonText().isEmpty())
        return;

    auto colour = button.findColour (juce::ToggleButton::textColourId);

    if (! button.isEnabled())
        colour = scaledTowardsBlack (colour, disabledDimming);

    const auto& properties = button.getProperties();

    // knobShadow wins when both properties are set. It darkens the text above 45 % of the height,
    // blending back by 55 %. lightShadow is a lighter band near a third of the height.
    if ((bool) properties[SavuPropertyKeys::knobShadow])
        g.setGradientFill (juce::ColourGradient::vertical (scaledTowardsBlack (colour, 1.0f / 1.07f), 0.45f * h, colour, 0.55f * h));
    else if ((bool) properties[SavuPropertyKeys::lightShadow])
        g.setGradientFill (juce::ColourGradient::vertical (lightenedTowardsWhite (colour, 1.0f / 1.02f), 0.3f * h, colour, 0.35f * h));
    else
        g.setColour (colour);

    // Text height is 90 % of the button's height, with halves rounded away from zero.
    g.setFont (normalFont.withHeight ((float) roundHalfAway (0.9f * h)));

    // The box spans one to two box widths, so text starting at 2.2 widths begins 0.2 widths past
    // it, at 31 for a 14-pixel box. 2 pixels stay free on the right, and the text may wrap to ten
    // lines.
    const auto textX = juce::roundToInt (2.2f * tickWidth);
    g.drawFittedText (button.getButtonText(), textX, 0, button.getWidth() - textX - 2, button.getHeight(),
                      juce::Justification::centredLeft, 10);
}

void SavuLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                   bool ticked, bool /*isEnabled*/,
                                   bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    juce::Path outline;
    outline.addEllipse (x, y, w, h);
    drawControlShadow (g, component, outline);

    const auto enabled = component.isEnabled();
    const auto dimming = enabled ? 1.0f : disabledDimming;
    juce::Colour colour;

    // Pressed draws like ticked, so the box shows the accent as soon as the mouse goes down.
    if (ticked || shouldDrawButtonAsDown)
    {
        colour = accentColour;

        if (shouldDrawButtonAsHighlighted && enabled)
            colour = lightenedTowardsWhite (colour, tickHighlightLightening);
    }
    else
    {
        // Unticked boxes use the table's track colour, not the component's own. Unlike the ticked
        // branch, they lighten on hover with no enablement check.
        colour = findColour (juce::Slider::trackColourId);

        if (shouldDrawButtonAsHighlighted)
            colour = lightenedTowardsWhite (colour, 1.0f / 1.15f);
    }

    // A disabled box of either kind is darkened by disabledDimming last.
    g.setColour (scaledTowardsBlack (colour, dimming));
    g.fillEllipse (x + w / 8.0f, y + w / 8.0f, std::max (0.0f, w - w / 4.0f), std::max (0.0f, h - w / 4.0f));
}

void SavuLookAndFeel::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button,
                                          bool /*shouldDrawButtonAsHighlighted*/, bool /*shouldDrawButtonAsDown*/)
{
    // The image is painted by the button's drawable child; only its shadow is ours.
    if (const auto* image = button.getCurrentImage())
    {
        // Shadow strength shows the state: 0.8 when toggled on, 0.6 under the mouse and 0.4
        // otherwise, with blur radius 2. A button with no current image draws nothing here.
        const auto alpha = button.getToggleState() ? 0.8f : (button.isOver() ? 0.6f : 0.4f);
        controlShadow (alpha, 2, getShadowOffset (button)).drawForPath (g, image->getOutlineAsPath());
    }
}

// The caret colour contrasts with both the owner's highlight and its highlighted text, so it stays
// visible over a selection. With no owner the caret keeps its default colour.
juce::CaretComponent* SavuLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    auto* caret = new MyCaretComponent (keyFocusOwner, 2);

    if (keyFocusOwner != nullptr)
        caret->setColour (juce::CaretComponent::caretColourId,
                          juce::Colour::contrasting (keyFocusOwner->findColour (juce::TextEditor::highlightColourId),
                                                     keyFocusOwner->findColour (juce::TextEditor::highlightedTextColourId)));

    return caret;
}

//==============================================================================
void SavuLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // The menu window is filled with 4-pixel rounded corners in the table's nearly opaque menu
    // background.
    g.setColour (findColour (juce::PopupMenu::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 4.0f);
}

void SavuLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                         bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                         bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                                         const juce::Drawable* icon, const juce::Colour* textColour)
{
    // An item with an icon falls back to JUCE's V4 drawing unchanged; the rest of this method
    // handles text items.
    if (icon != nullptr)
    {
        juce::LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                                 text, shortcutKeyText, icon, textColour);
        return;
    }

    if (isSeparator)
    {
        g.setColour (findColour (juce::PopupMenu::backgroundColourId).contrasting (0.15f));
        // A one-pixel line across the middle, 4 pixels in from each side, contrasted against the
        // menu background. std::min keeps it inside an item under a pixel tall.
        g.fillRect (area.getX() + 4, area.getY() + (area.getHeight() / 2 - 1),
                    std::max (0, area.getWidth() - 8), std::min (1, area.getHeight()));
        return;
    }

    // The menu's own colours are not used: every menu looks the same.
    const auto plainText = findColour (juce::PopupMenu::textColourId);
    const auto highlightedText = findColour (juce::PopupMenu::highlightedTextColourId);
    const auto highlightedBackground = findColour (juce::PopupMenu::highlightedBackgroundColourId);

    // base is the text colour, and mark is the fill for ticks, hover and the submenu bar. An item
    // colour (textColour) becomes the fill of a ticked leaf item. On any other item it becomes the
    // text colour, and also the mark when the item is ticked or highlighted.
    auto base = plainText;
    auto mark = highlightedBackground;

    if (textColour != nullptr)
    {
        if (isTicked && ! hasSubMenu)
        {
            mark = *textColour;
        }
        else
        {
            base = *textColour;
            mark = (isTicked || isHighlighted) ? *textColour : highlightedBackground;
        }
    }

    // Fills and text keep 3 pixels from the item's edges. f, 40 % of the item height, sizes the
    // indents and the submenu bar: a 30-pixel item gives f 12.
    const auto inner = area.reduced (3);
    const auto f = (int) (0.4f * (float) area.getHeight());
    // Ticked items never dim, even when inactive. Dimmed parts keep 40 % of their alpha.
    const auto dimmed = ! isActive && ! isTicked;
    auto barIndent = 0;

    // A ticked leaf item is filled solid with the mark, and its text is drawn in highlightedText
    // further down.
    if (isTicked && ! hasSubMenu)
    {
        g.setColour (mark);
        g.fillRect (inner);
    }

    if (isHighlighted)
    {
        // Hover lays the mark at alpha 51 (20 %) over the item, on top of any tick fill.
        g.setColour (mark.withAlpha ((juce::uint8) 51));
        g.fillRect (inner);
    }

    // A ticked or hovered submenu item gets a bar f / 2 wide, f / 4 in; for f 12 that is 6 pixels
    // wide at 3. Its text moves right by f / 4.
    if (hasSubMenu && (isHighlighted || isTicked))
    {
        g.setColour (mark);
        g.fillRect (inner.getX() + f / 4, inner.getY(), f / 2, inner.getHeight());
        barIndent = f / 4;
    }

    auto font = getPopupMenuFont();
    // The text shrinks to fit the width, but never grows past 75 % of the item height.
    font.setHeight (std::min ((float) getFontHeightForWidth (font, area.getWidth(), area.getHeight(), text),
                              0.75f * (float) area.getHeight()));
    g.setFont (font);

    // The text indent is f for submenu items and f / 2 for others, never past the inner width.
    // room tracks the width left to the right of the indent.
    const auto indent = std::min (inner.getWidth(), hasSubMenu ? f : f / 2);
    const auto textX = inner.getX() + indent;
    auto room = inner.getWidth() - indent;

    if (hasSubMenu)
    {
        // The arrow is sized from the menu font, not the fitted one, and takes its width off the
        // right end of room. The triangle points right and is 0.6 of its height wide.
        const auto arrow = 0.6f * getPopupMenuFont().getHeight();
        room -= std::min (room, (int) arrow);

        const auto left = (float) (textX + room);
        const auto centreY = (float) inner.getY() + (float) inner.getHeight() / 2.0f;

        juce::Path triangle;
        triangle.addTriangle (left, centreY - arrow / 2.0f, left, centreY + arrow / 2.0f, left + 0.6f * arrow, centreY);
        g.setColour (dimmed ? base.withMultipliedAlpha (0.4f) : base);
        g.fillPath (triangle);
    }

    auto colour = (isTicked && ! hasSubMenu) ? highlightedText : (isHighlighted ? mark : base);
    g.setColour (dimmed ? colour.withMultipliedAlpha (0.4f) : colour);

    // 3 pixels stay free on the right, then the submenu bar's shift comes off. A 200-pixel leaf
    // item with f 12 has inner width 194, indent 6 and a text width of 185.
    room -= std::min (room, 3);
    const auto shift = std::min (room, barIndent);
    const juce::Rectangle<int> textArea (textX + shift, inner.getY(), room - shift, inner.getHeight());
    g.drawFittedText (text, textArea, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // Shortcut text is 75 % as tall and 95 % as wide, right-aligned in the same area as the
        // item text.
        g.setFont (font.withHeight (font.getHeight() * 0.75f).withHorizontalScale (0.95f));
        g.drawText (shortcutKeyText, textArea, juce::Justification::centredRight, true);
    }
}

void SavuLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                  const juce::String& sectionName)
{
    // The header inverts the menu: the band is filled with a strong contrast of
    // headerTextColourId, which is the background, and the name is written in that colour.
    const auto header = findColour (juce::PopupMenu::headerTextColourId);

    g.setColour (header.contrasting (0.9f));
    g.fillRect (area);

    g.setFont (getPopupMenuFont());
    g.setColour (header);

    // A fifth of the height serves as margin. For a 25-pixel band it is 5: the name sits
    // bottom-left, 5 pixels in, with the top moved down 2 and the height cut by 5.
    const auto edge = (int) (0.2f * (float) area.getHeight());
    g.drawFittedText (sectionName, area.getX() + edge, area.getY() + edge / 2, area.getWidth() - edge,
                      area.getHeight() - edge, juce::Justification::bottomLeft, 1);
}

juce::Font SavuLookAndFeel::getPopupMenuFont()
{
    // Menu text grows with lastEditorWidth at one fortieth of it, never under 11: width 800 gives
    // 20, and width 300 gives 11.
    return normalFont.withHeight (std::max (11.0f, (float) lastEditorWidth / 40.0f));
}

void SavuLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                 int& idealWidth, int& idealHeight)
{
    // Separators are 50 wide and a tenth of the standard item height tall, or 10 tall when no
    // standard height is given.
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 10 : 10;
        return;
    }

    const auto font = getPopupMenuFont();
    // Without a standard height an item is 80 % of the font height. Its text is measured at 75 %
    // of that, the cap drawPopupMenuItem uses, and one item height is added for the indents, with
    // two heights as the least width. For example, font 20 gives height 16, and 60 pixels of text
    // give 16 + 60 = 76.
    const auto height = standardMenuItemHeight > 0 ? standardMenuItemHeight : juce::roundToInt (0.8f * font.getHeight());
    const auto textWidth = (int) std::ceil (font.withHeight (0.75f * (float) height).getStringWidthFloat (text));

    idealHeight = height;
    idealWidth = std::max (2 * height, height + textWidth);
}

int SavuLookAndFeel::getPopupMenuBorderSize()
{
    return 3;
}

//==============================================================================
void SavuLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // Ordinary labels keep the base drawing, and so does a button-form knob's value while it is
    // being typed into.
    if (! isButtonSlider (label) || label.isBeingEdited())
    {
        ov::pluginCore::LookAndFeel::drawLabel (g, label);
        return;
    }

    // The value text of a button-form knob: dark on the pale button, moved
    // left, away from the knob's up-down glyph.
    const auto bounds = label.getLocalBounds();
    const auto alpha = label.isEnabled() ? 1.0f : 0.4f;
    const auto font = getLabelFont (label);

    g.setColour (label.findColour (juce::Label::backgroundColourId));
    g.fillRect (bounds);

    // The border comes off first, then the text moves left by a quarter of the label height, 5
    // pixels for a 20-pixel label.
    const auto textArea = getLabelBorderSize (label).subtractedFrom (bounds).translated (-label.getHeight() / 4, 0);

    if (! textArea.isEmpty() && font.getHeight() > 0.0f)
    {
        // Room for at least two lines, or more when several font heights fit. The minimum
        // horizontal scale of 1.0 means the text is never squeezed to fit.
        const auto lines = std::max (2, (int) ((float) textArea.getHeight() / font.getHeight()));
        g.setFont (font);
        // Dark grey text, whatever the label's text colour. A disabled label draws its text and
        // outline at 40 % alpha.
        g.setColour (juce::Colour (0xff333333).withAlpha (alpha));
        g.drawFittedText (label.getText(), textArea, label.getJustificationType(), lines, 1.0f);
    }

    g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    g.drawRect (bounds.toFloat(), 1.0f);
}

//==============================================================================
void SavuLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPos, float /*minSliderPos*/, float /*maxSliderPos*/,
                                        juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // sliderPos is the value's pixel position along the track that getSliderLayout left for the
    // fader.
    const SliderPaintState state (slider);

    // A fader sets its alpha from the enablement, where a knob multiplies it.
    const auto thickness = std::max (1.0f, (float) width / (slider.getTextBoxWidth() == 0 ? 3.5f : 15.0f));
    const auto trackColour = state.hoverTrackColour (slider).withAlpha (state.alphaMultiplier);
    const auto fillColour = getThumbColour (slider).withAlpha (state.alphaMultiplier);

    const auto vertical = style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical
                       || style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical;

    juce::Rectangle<int> track;
    float cornerSize;

    // The half-pixel steps keep an odd-sized track centred on whole pixels.
    if (vertical)
    {
        // A vertical track is thickness wide: width / 3.5 without a text box, width / 15 with one,
        // at least 1 pixel. A 35-pixel fader without a box gets 10. Even widths shift the centre
        // half a pixel left.
        const auto centreX = (float) x + (float) width / 2.0f - (width % 2 == 0 ? 0.5f : 0.0f);
        track = juce::Rectangle<float> (centreX - thickness / 2.0f, (float) y, thickness, (float) height)
                    .getSmallestIntegerContainer();
        cornerSize = 0.4f * thickness;
    }
    else
    {
        // A horizontal track fills the lower half, from the middle down. Height 20 gives half 9.5
        // and a track from y + 9.5, which the integer container widens to the rows y + 9 to y +
        // 19.
        const auto half = (float) height / 2.0f - (height % 2 == 0 ? 0.5f : 0.0f);
        track = juce::Rectangle<float> ((float) x, (float) y + half, (float) width, half).getSmallestIntegerContainer();
        cornerSize = 0.4f * half;
    }

    juce::Path trackPath;
    trackPath.addRoundedRectangle (track.toFloat(), cornerSize);
    drawControlShadow (g, slider, trackPath);
    g.setColour (trackColour);
    g.fillPath (trackPath);

    // The value bar runs from the value to the bottom on a vertical track, and from the track's
    // left end to the value on a horizontal one. A value left of the start leaves an empty bar.
    const auto position = (int) std::round (sliderPos);
    const auto valueBar = vertical
        ? juce::Rectangle<int> (track.getX(), position, track.getWidth(), std::max (0, track.getBottom() - position))
        : juce::Rectangle<int> (std::min (position, track.getX()), track.getY(), std::max (0, position - track.getX()),
                                track.getHeight());

    g.setColour (fillColour);
    // The fill uses the track's corner size, so a short bar is rounded like the track.
    g.fillRoundedRectangle (valueBar.toFloat(), cornerSize);
}

int SavuLookAndFeel::getSliderThumbRadius (juce::Slider&)
{
    // One pixel, so getSliderLayout keeps thumbRadius + 1 = 2 pixels free at each end of a fader's
    // track.
    return 1;
}

void SavuLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                        juce::Slider& slider)
{
    // A knob draws either as a ring with a value arc or, when isButtonSlider holds, as a button.
    // Both forms use these hover and enablement colours.
    const SliderPaintState state (slider);
    const auto over = state.over;

    // A knob multiplies its alpha by the enablement, where a fader sets it.
    const auto trackColour = state.hoverTrackColour (slider).withMultipliedAlpha (state.alphaMultiplier);
    auto thumbColour = getThumbColour (slider).withMultipliedAlpha (state.alphaMultiplier);

    // A disabled thumb is both half transparent and darkened; a hovered one lightens slightly, by
    // 1 / 1.06.
    if (! slider.isEnabled())
        thumbColour = scaledTowardsBlack (thumbColour, disabledDimming);

    if (over)
        thumbColour = lightenedTowardsWhite (thumbColour, 1.0f / 1.06f);

    if (isButtonSlider (slider))
    {
        drawButtonFormKnob (g, juce::Rectangle<int> (x, y, width, height).toFloat(), slider, thumbColour, over,
                            state.hoverFactor(), state.alphaMultiplier);
        return;
    }

    // 2 pixels stay free on every side for the shadow, and the ring fills a centred square. A 100
    // x 80 knob gives size 76 at x + 12, y + 2.
    const auto size = (float) (std::min (width, height) - 4);

    if (size <= 0.0f)
        return;

    const juce::Rectangle<float> square ((float) x + ((float) width - size) / 2.0f,
                                         (float) y + ((float) height - size) / 2.0f, size, size);
    const auto centre = square.getCentre();
    const auto radius = size / 2.0f;
    // Ring thickness is 8 % of the size, 6.08 for size 76. That gives an inner proportion of (38 -
    // 6.08) / 38, about 0.84.
    const auto thickness = 0.08f * size;
    const auto innerProportion = (radius - thickness) / radius;
    // With start -2.4 and end 2.4 radians, a half-way value gives angle 0, the top.
    const auto angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);

    juce::Path ring;
    ring.addPieSegment (square, 0.0f, juce::MathConstants<float>::twoPi, innerProportion);
    drawControlShadow (g, slider, ring);

    // Under the mouse the part of the ring still to go fades towards the background.
    if (over && angle < rotaryEndAngle)
        g.setGradientFill (juce::ColourGradient (trackColour, pointOnCircle (centre, radius - thickness, rotaryEndAngle),
                                                 trackColour.interpolatedWith (backgroundColour, 0.3f * state.animation),
                                                 pointOnCircle (centre, radius - thickness, angle), false));
    else
        g.setColour (trackColour);

    g.fillPath (ring);

    auto arcStart = rotaryStartAngle;

    // A centred knob's arc starts at the double-click return value and grows either way from
    // there. A range of -12 to 12 that returns to 0 starts it at proportion 0.5. Without a return
    // value the arc starts at the start angle.
    if ((bool) slider.getProperties()[SavuPropertyKeys::centered] && slider.isDoubleClickReturnEnabled())
        arcStart = rotaryStartAngle
                 + (float) slider.valueToProportionOfLength ((double) (float) slider.getDoubleClickReturnValue())
                       * (rotaryEndAngle - rotaryStartAngle);

    juce::Path arc;
    arc.addPieSegment (square, arcStart, angle, innerProportion);
    g.setColour (thumbColour);
    g.fillPath (arc);

    // Round caps at the start angle (even for a centred arc) and at the value.
    // A translucent cap would darken where it overlaps the arc, so it only
    // covers the half outside the arc.
    const auto capCorner = 0.4f * thickness;
    const auto half = thickness / 2.0f;

    // Each cap is a square of ring thickness, centred on the ring's middle line and turned with
    // its angle. Its x axis then runs along the ring in the clockwise direction.
    const auto drawCap = [&] (float capAngle, bool isStart)
    {
        juce::Path cap;

        // A translucent cap keeps only its outside half, rounded on its outer corners only. For
        // the start cap that is the half before the start angle; for the value cap, the half past
        // the value.
        if (thumbColour.isOpaque())
            cap.addRoundedRectangle (-half, -half, thickness, thickness, capCorner);
        else if (isStart)
            cap.addRoundedRectangle (-half, -half, half, thickness, capCorner, capCorner, true, false, true, false);
        else
            cap.addRoundedRectangle (0.0f, -half, half, thickness, capCorner, capCorner, false, true, false, true);

        const auto origin = pointOnCircle (centre, radius - half, capAngle);
        g.fillPath (cap, juce::AffineTransform::rotation (capAngle).translated (origin));
    };

    drawCap (rotaryStartAngle, true);
    drawCap (angle, false);
}

// Draws the knob as a rounded button filling area, with corners of 30 % of the height and an
// up-and-down glyph near its right end. hoverDarkening is the caller's hover factor.
void SavuLookAndFeel::drawButtonFormKnob (juce::Graphics& g, juce::Rectangle<float> area, juce::Slider& slider,
                                          juce::Colour thumbColour, bool isOver, float hoverDarkening, float alphaMultiplier)
{
    const auto cornerSize = 0.3f * area.getHeight();

    juce::Path body;
    body.addRoundedRectangle (area, cornerSize);

    // Shadow strength grows with the thumb's alpha and on hover, capped at 1. An opaque thumb
    // gives 0.45, or 0.5 under the mouse.
    const auto shadowAlpha = std::min (1.0f, thumbColour.getFloatAlpha() * 0.25f + (isOver ? 0.25f : 0.2f));
    controlShadow (shadowAlpha, 1, getShadowOffset (slider)).drawForPath (g, body);

    // The background goes under the thumb colour, so a translucent thumb shows over it and not
    // over whatever lies behind the knob.
    g.setColour (backgroundColour);
    g.fillPath (body);
    g.setColour (thumbColour);
    g.fillPath (body);

    // The rim uses the thumb colour before the hover lightening and disabled darkening, darkened
    // by the hover factor instead.
    g.setColour (scaledTowardsBlack (getThumbColour (slider), hoverDarkening).withMultipliedAlpha (alphaMultiplier));
    g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, std::max (0.0f, area.getWidth() - 1.0f),
                            std::max (0.0f, area.getHeight() - 1.0f), cornerSize, 1.0f);

    // The up-and-down glyph sits in the second quarter-height strip from the right.
    const auto quarter = area.getHeight() / 4.0f;
    const auto tipHeight = area.getHeight() / 6.0f;
    // For a 120 x 40 knob the quarter is 10: the right 10 pixels are skipped, and the glyph fills
    // the next 10, from right - 20. A narrower knob shrinks the strip and centres the glyph on it.
    const auto skipped = std::min (area.getWidth(), quarter);
    const auto stripWidth = std::min (area.getWidth() - skipped, quarter);
    const auto glyphX = area.getRight() - skipped - stripWidth + (stripWidth - quarter) / 2.0f;
    const auto centreY = area.getCentreY();

    juce::Path glyph;
    // Two triangles one pixel apart across the middle, each a sixth of the height tall, one
    // pointing up and one pointing down.
    glyph.addTriangle (glyphX, centreY - 0.5f, glyphX + quarter, centreY - 0.5f, glyphX + quarter / 2.0f, centreY - 0.5f - tipHeight);
    glyph.addTriangle (glyphX, centreY + 0.5f, glyphX + quarter, centreY + 0.5f, glyphX + quarter / 2.0f, centreY + 0.5f + tipHeight);

    // The glyph's alpha is set, not multiplied: 1 when enabled and 0.5 when disabled.
    g.setColour (scaledTowardsBlack (slider.findColour (juce::Slider::textBoxTextColourId), hoverDarkening).withAlpha (alphaMultiplier));
    g.fillPath (glyph);
}

juce::Label* SavuLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The slider owns the returned label. Its tooltip, keyboard type and colours are copied from
    // the slider here, at creation.
    auto* box = new ov::pluginCore::ComponentIgnoringRightButton<SliderLabelComp>();

    box->setTooltip (slider.getTooltip());
    box->setKeyboardType (juce::TextInputTarget::decimalKeyboard);
    // Right-aligned for horizontal sliders and centred for the rest.
    box->setJustificationType (slider.isHorizontal() ? juce::Justification::centredRight : juce::Justification::centred);

    const auto textColour = slider.findColour (juce::Slider::textBoxTextColourId);
    const auto background = slider.findColour (juce::Slider::textBoxBackgroundColourId);
    const auto outline = slider.findColour (juce::Slider::textBoxOutlineColourId);
    const auto highlight = slider.findColour (juce::Slider::textBoxHighlightColourId);

    box->setColour (juce::Label::textColourId, textColour);
    // A bar's text box covers the whole bar, so its background is transparent and the fill shows
    // through.
    box->setColour (juce::Label::backgroundColourId, slider.isBar() ? juce::Colours::transparentBlack : background);
    box->setColour (juce::Label::textWhenEditingColourId, textColour);
    box->setColour (juce::Label::outlineColourId, outline);
    box->setColour (juce::Label::backgroundWhenEditingColourId, background);
    box->setColour (juce::TextEditor::textColourId, textColour);
    box->setColour (juce::TextEditor::outlineColourId, outline);
    box->setColour (juce::TextEditor::focusedOutlineColourId, outline);
    box->setColour (juce::TextEditor::highlightColourId, highlight);
    box->setColour (juce::TextEditor::highlightedTextColourId, highlight.contrasting (0.8f));

    // No border, so the box uses all of the text-box bounds that getSliderLayout gives it.
    box->setBorderSize (juce::BorderSize<int> (0));
    return box;
}

juce::Slider::SliderLayout SavuLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    const auto w = slider.getWidth();
    const auto h = slider.getHeight();
    juce::Slider::SliderLayout layout;

    if (slider.isRotary())
    {
        // The value sits in the middle of the knob, whatever the text-box position.
        const auto boxWidth = juce::roundToInt (0.8f * (float) w);
        const auto boxHeight = juce::roundToInt (0.25f * (float) h);
        layout.sliderBounds = { 0, 0, w, h };
        // The text box is 80 % of the width and 25 % of the height, centred: 100 x 80 gives an 80
        // x 20 box at (10, 30).
        layout.textBoxBounds = { (w - boxWidth) / 2, (h - boxHeight) / 2, boxWidth, boxHeight };

        if (isButtonSlider (slider))
        {
            // A button-form knob widens the box by 5 % of the width on each side, giving 90 wide
            // at x 5 for a 100-wide knob. The whole knob is then drawn in that band.
            const auto extra = juce::roundToInt (0.05f * (float) w);
            layout.textBoxBounds = layout.textBoxBounds.withX (layout.textBoxBounds.getX() - extra)
                                                      .withWidth (layout.textBoxBounds.getWidth() + 2 * extra);
            layout.sliderBounds = layout.textBoxBounds;
        }

        return layout;
    }

    const auto horizontal = slider.isHorizontal();
    // Horizontal boxes are 35 % of the width and half the height; vertical ones are full width and
    // 15 % of the height.
    const auto boxWidth = horizontal ? juce::roundToInt (0.35f * (float) w) : w;
    const auto boxHeight = juce::roundToInt ((horizontal ? 0.5f : 0.15f) * (float) h);
    const auto position = slider.getTextBoxPosition();
    const auto style = slider.getSliderStyle();

    if (position != juce::Slider::NoTextBox)
    {
        if (slider.isBar())
            layout.textBoxBounds = { 0, 0, w, h };
        else if (position == juce::Slider::TextBoxLeft)
            layout.textBoxBounds = { 0, 0, boxWidth, boxHeight };
        else if (position == juce::Slider::TextBoxRight)
            layout.textBoxBounds = { w - boxWidth, 0, boxWidth, boxHeight };
        else if (position == juce::Slider::TextBoxAbove)
            layout.textBoxBounds = { (w - boxWidth) / 2, 0, boxWidth, boxHeight };
        else if (position == juce::Slider::TextBoxBelow)
            layout.textBoxBounds = { (w - boxWidth) / 2, h - boxHeight, boxWidth, boxHeight };
    }

    auto bounds = juce::Rectangle<int> (0, 0, w, h);

    // A bar is drawn over the whole area less a 1-pixel margin, under its text box.
    if (slider.isBar())
    {
        layout.sliderBounds = bounds.reduced (1);
        return layout;
    }

    const auto boxBand = std::min (h, boxHeight);

    // Left and right boxes take the top band just as an above box does, so the track runs below
    // them. Two- and three-value horizontal sliders without a box keep a bottom band free.
    if (position == juce::Slider::TextBoxBelow)
        bounds.removeFromBottom (boxBand);
    else if (position == juce::Slider::TextBoxLeft || position == juce::Slider::TextBoxRight
             || position == juce::Slider::TextBoxAbove)
        bounds.removeFromTop (boxBand);
    else if (position == juce::Slider::NoTextBox
             && (style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal))
        bounds.removeFromBottom (boxBand);

    const auto thumbRadius = getSliderThumbRadius (slider);
    auto left = bounds.getX(), top = bounds.getY(), width = bounds.getWidth(), height = bounds.getHeight();

    if (horizontal)
    {
        left += thumbRadius + 1;
        width -= 2 * thumbRadius + 2;
        top += 2;
        height -= 4;
    }
    else if (slider.isVertical())
    {
        top += thumbRadius + 1;
        height -= 2 * thumbRadius + 2;
    }

    // For example, a 200 x 40 horizontal slider with TextBoxRight gets a 70 x 20 box at (130, 0).
    // Its top band of 20 is removed, leaving track bounds (2, 22, 196, 16). std::max keeps tiny
    // sliders from negative sizes.
    layout.sliderBounds = { left, top, std::max (0, width), std::max (0, height) };
    return layout;
}

//==============================================================================
void SavuLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    // The dots take the table's track colour, lightened while hovered or dragged and darkened
    // otherwise.
    const auto track = findColour (juce::Slider::trackColourId);
    g.setColour (isMouseOver || isMouseDragging ? lightenedTowardsWhite (track, 1.0f / 1.2f) : scaledTowardsBlack (track, 1.0f / 1.2f));

    // Each dot is 22 % of the smaller side in whole pixels, with top-left corners at the middle,
    // top-middle and middle-left. A 20 x 20 resizer gets 4-pixel dots at (10, 10), (10, 0) and (0,
    // 10).
    const auto dot = (float) juce::roundToInt (0.22f * (float) std::min (w, h));

    for (const auto& corner : { juce::Point<int> (w / 2, h / 2), juce::Point<int> (w / 2, 0), juce::Point<int> (0, h / 2) })
        g.fillEllipse ((float) corner.x, (float) corner.y, dot, dot);
}

void SavuLookAndFeel::drawResizableFrame (juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border)
{
    // With no border there is nothing to draw.
    if (border.isEmpty())
        return;

    juce::Graphics::ScopedSaveState state (g);
    // The inner area is clipped out, so the outline shows only on the border strip. The saved
    // state restores the clip afterwards.
    g.excludeClipRegion ({ border.getLeft(), border.getTop(), w - border.getLeftAndRight(), h - border.getTopAndBottom() });
    g.setColour (backgroundColour.contrasting (0.2f));
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (0.0f, (float) w - 1.0f), std::max (0.0f, (float) h - 1.0f), 3.0f, 1.0f);
}
