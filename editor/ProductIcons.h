#pragma once

#include <juce_graphics/juce_graphics.h>

/** Savu's own icons, compiled into the plug-in as path data
    (resources/icons/product). Each call reads a fresh path from the embedded
    bytes, without copying them first; none is kept. Allocates; any thread.

    The framework's icons (the padlock and the note among them) are in
    ov::pluginCore::FrameworkIcons. */
struct ProductIcons
{
    /** The product's name in capital letters, as outlines: the header's logo. */
    static juce::Path logo();

    /** A six-armed snowflake with a short bar to its right. */
    static juce::Path freeze();

    /** A rewind sign: two triangles pointing left. */
    static juce::Path reverse();
};
