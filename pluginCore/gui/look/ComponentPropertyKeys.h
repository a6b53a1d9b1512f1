#pragma once

#include <juce_core/juce_core.h>

namespace ov::pluginCore
{

/** The names of the component properties through which a view tells the
    framework's controls and look-and-feel how to show a component. The
    property's setter and its reader both use these names, so that a key
    spelled one way on one side cannot go unread on the other.

    All are booleans but fontScale. A product's own keys, which only its own
    look-and-feel reads, live with that product.
*/
struct ComponentPropertyKeys
{
    /** On a PluginSliderControl: its caption strip goes above the slider
        instead of below it. */
    static inline const juce::Identifier labelAbove { "labelAbove" };

    /** On a label: drawn in the look-and-feel's strongFont. */
    static inline const juce::Identifier bold { "bold" };

    /** On a label, a positive number: its font height is this times the
        label's height. */
    static inline const juce::Identifier fontScale { "fontScale" };

    /** On a slider's value label: its font follows the label's width rather
        than its height. */
    static inline const juce::Identifier vertical { "vertical" };

    /** On a file list: its rows show no folder icon. */
    static inline const juce::Identifier noFolderIcon { "noFolderIcon" };

    /** Marks the presets bar's button for a look-and-feel that would draw it
        differently; nothing reads it today. */
    static inline const juce::Identifier presetsButton { "PresetsButton" };
};

} // namespace ov::pluginCore
