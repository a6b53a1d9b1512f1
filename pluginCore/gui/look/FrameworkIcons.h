#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace ov::pluginCore
{

/** Reads icon data in JUCE's path stream format (as written by
    juce::Path::writePathToStream) into a path. Empty data gives an empty
    path. Allocates; any thread. */
juce::Path loadIconPath (const void* data, std::size_t numBytes);

/** The framework's icons, compiled into the plug-in as path data
    (resources/icons/framework). Each call reads a fresh path; none is kept.
    Allocates; any thread. */
struct FrameworkIcons
{
    /** The maker's emblem followed by the maker's name, in outlines. */
    static juce::Path makerLogo();

    /** A circular arrow turning anticlockwise. */
    static juce::Path undo();

    /** The same arrow turning clockwise. */
    static juce::Path redo();

    /** A chevron pointing right. */
    static juce::Path chevron();

    /** A padlock. */
    static juce::Path padlock();

    /** A musical note, also the tempo-sync icon. */
    static juce::Path note();
};

} // namespace ov::pluginCore
