#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ov::pluginCore
{

/** Makes destination hold the content of source while keeping destination's
    own child objects wherever they can be reused, so that whoever listens to
    them or holds them keeps working after a state load.

    Properties: destination takes exactly source's (an invalid source clears
    them). Children are matched by type and by position within their type:
    the first k children of a type in both trees (k the smaller count) are
    merged pairwise by this same procedure; destination's surplus children of
    a type are removed (a type that source lacks loses every child), and
    source's surplus children are appended as deep copies, type by type in
    ascending order of the type names. Every change goes through the ordinary
    tree operations with undoManager, so listeners hear each one.

    Nothing happens when both refer to the same tree object. Recursion goes
    as deep as source; callers parse untrusted text with a depth limit.
    Thread: whichever thread owns destination. */
void copyValueTreeState (const juce::ValueTree& source, juce::ValueTree& destination, juce::UndoManager* undoManager);

} // namespace ov::pluginCore
