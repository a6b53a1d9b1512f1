#pragma once

#include <juce_core/juce_core.h>

/** The names of the component properties through which Savu's views tell
    SavuLookAndFeel how to draw a control; the framework's own keys are in
    ov::pluginCore::ComponentPropertyKeys. All are booleans but the two thumb
    keys, which are numbers.

    Of the framework's keys, this product sets only labelAbove: bold,
    fontScale, vertical and noFolderIcon keep the framework's default look.
*/
struct SavuPropertyKeys
{
    /** On a slider (or its parent): the knob is drawn as a rounded button
        showing its value, and its value text is drawn dark on it. */
    static inline const juce::Identifier buttonSlider { "buttonSlider" };

    /** On a knob's slider: its value arc starts at the double-click value
        rather than at the start angle. */
    static inline const juce::Identifier centered { "centered" };

    /** Marks the four small knobs of the lower row. Nothing reads it: they
        draw like every knob, at their own size. */
    static inline const juce::Identifier smallKnob { "smallKnob" };

    /** On a toggle button: its text darkens slightly towards its top. Read by
        SavuLookAndFeel, set by nothing in this product. */
    static inline const juce::Identifier knobShadow { "knobShadow" };

    /** On a text or toggle button: its text lightens towards its top. Read by
        SavuLookAndFeel, set by nothing in this product. */
    static inline const juce::Identifier lightShadow { "lightShadow" };

    /** On a slider, 0 to 1: the alpha its value is drawn with, in place of
        its thumb colour's own. Set through SavuLookAndFeel::setThumbAlpha. */
    static inline const juce::Identifier thumbAlpha { "thumbAlpha" };

    /** On a slider: the factor by which its thumb colour's red, green and
        blue are scaled. Set through SavuLookAndFeel::setThumbShade. */
    static inline const juce::Identifier thumbShade { "thumbShade" };
};
