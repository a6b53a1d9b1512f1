#pragma once

// Placeholder until the editor base's version arrives: the real one hands
// the file to the system's file manager through a function tests can replace.

#include <juce_core/juce_core.h>

namespace ov::pluginCore
{

struct ExternalOpener
{
    static void revealFile (const juce::File&) {}
};

} // namespace ov::pluginCore
