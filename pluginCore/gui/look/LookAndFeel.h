#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

/** The framework's look-and-feel: JUCE's V4 dark scheme, plus a default colour
    for every colour id the framework's own components define, the fonts
    compiled into the plug-in, and its own scrollbars, labels, file rows,
    tree-view boxes, button and menu fonts and text caret.

    One instance is shared by every editor of the process; it does not make
    itself JUCE's default, its owner does. Products derive their own
    look-and-feel from it. Everything here runs on the message thread.

    Text is always drawn with the fonts held here (or copies of them at
    another height): on Linux a typeface made from memory cannot be looked up
    again by its family name, so a font built by name would silently fall
    back to JUCE's default face. Never change a held font's style either
    (bold, italic), for the same reason.
*/
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** The four typefaces compiled into the plug-in, each wrapped in a font of
        JUCE's default height (14). One record per process, reached only
        through juce::SharedResourcePointer: the first look-and-feel builds
        it, the last one to go deletes it and so the typefaces. */
    struct EmbeddedTypefaces
    {
        EmbeddedTypefaces();

        juce::Font regularFont;  ///< Barlow Regular
        juce::Font semiBoldFont; ///< Barlow SemiBold
        juce::Font boldFont;     ///< Barlow Bold
        juce::Font monoFont;     ///< League Mono Medium, the monospaced face; nothing draws with it
    };

    /** The text editors' caret, caretWidth pixels wide; blinking, painting and
        the rule for when it shows are JUCE's. */
    class MyCaretComponent : public juce::CaretComponent
    {
    public:
        /** keyFocusOwner may be null: the caret then always shows. */
        MyCaretComponent (juce::Component* keyFocusOwner, int widthInPixels);

        /** Restarts the blink, shows the caret only while its owner has the
            keyboard focus (and no other modal component blocks it), and
            places it at the character area's left edge. */
        void setCaretPosition (const juce::Rectangle<int>& characterArea) override;

        int caretWidth; ///< pixels; a negative width counts as 0

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyCaretComponent)
    };

    LookAndFeel();
    ~LookAndFeel() override;

    /** The colour with each of red, green and blue moved towards white,
        keeping the fraction keptDistance (0 to 1, clamped) of its distance
        to 255: 255 - (255 - c) * keptDistance, rounded down. Alpha stays. */
    static juce::Colour lightenedTowardsWhite (juce::Colour colour, float keptDistance) noexcept;

    /** The colour with each of red, green and blue multiplied by factor
        (0 to 1, clamped), rounded down: moved towards black. Alpha stays. */
    static juce::Colour scaledTowardsBlack (juce::Colour colour, float factor) noexcept;

    /** The largest font height, at most `height`, at which `text` in `font`
        (horizontal scale 1) is no wider than availableWidth; the width is
        assumed to grow in proportion to the height. Empty text keeps
        `height`; no width available gives 0. */
    int getFontHeightForWidth (juce::Font font, int availableWidth, int height, const juce::String& text) const;

    //==============================================================================
    /** Draws only the thumb, lighter under the mouse, and nothing at all while
        the whole range is visible. */
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;

    /** normalFont, sized to the button: large in the plug-in header, from the
        height alone in JUCE's own file dialog and alert windows (whose
        buttons take their width from this font), elsewhere small enough for
        the text to fit the button's width. */
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    /** JUCE's, after marking the buttons as alert buttons: an alert window
        sizes them before they join it, so nothing else tells them apart. */
    juce::Array<int> getWidthsForTextButtons (juce::AlertWindow&, const juce::Array<juce::TextButton*>&) override;

    /** A MyCaretComponent 1 pixel wide; the caller owns it. */
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

    /** A row of the preset file list: its background, a rounded highlight when
        selected, the icon unless the list has the property "noFolderIcon",
        and the name (plus size and date for files in rows wider than 450
        pixels) in normalFont. */
    void drawFileBrowserRow (juce::Graphics&, int width, int height,
                             const juce::File& file, const juce::String& filename, juce::Image* icon,
                             const juce::String& fileSizeDescription, const juce::String& fileTimeDescription,
                             bool isDirectory, bool isItemSelected, int itemIndex,
                             juce::DirectoryContentsDisplayComponent&) override;

    /** A small triangle: pointing right when closed, down when open. */
    void drawTreeviewPlusMinusBox (juce::Graphics&, const juce::Rectangle<float>& area,
                                   juce::Colour backgroundColour, bool isOpen, bool isMouseOver) override;

    /** A copy of normalFont. */
    juce::Font getPopupMenuFont() override;

    /** Background, then the text in getLabelFont over at least two lines and
        never squeezed sideways, then the outline; text and outline at 0.4 of
        their alpha while the label (or a parent) is disabled. A label with no
        room for text draws no text. */
    void drawLabel (juce::Graphics&, juce::Label&) override;

    /** normalFont, or strongFont for labels with the property "bold", at a
        height that follows the label's size and where it sits: the property
        "fontScale" (a positive number) times the label height; inside a
        slider 0.6 (vertical slider styles) or 0.9 of the label's height (of
        its width with the property "vertical"); inside the tooltip display
        0.6 of its height; elsewhere 0.8 of its height. The label's own font
        setting is not used. */
    juce::Font getLabelFont (juce::Label&) override;

    /** No border: labels use their whole area. */
    juce::BorderSize<int> getLabelBorderSize (juce::Label&) override;

    //==============================================================================
    /** The editor's size at its last resize, written by the editor base; the
        product's menus scale their text with it. */
    int lastEditorHeight = 100, lastEditorWidth = 100;

private:
    // Declared before the fonts: it must be acquired before they are copied
    // and released after they are gone.
    juce::SharedResourcePointer<EmbeddedTypefaces> typefaces;

public:
    /** Copies of the compiled-in fonts, at height 14. */
    juce::Font regularFont, semiBoldFont, boldFont, monoFont;

    /** The text font of labels, text buttons and popup menus (regularFont). */
    juce::Font normalFont;

    /** The font of labels marked "bold" (semiBoldFont). */
    juce::Font strongFont;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};

} // namespace ov::pluginCore
