/*
 * Tests copyValueTreeState, which makes a destination ValueTree match a source while reusing the
 * destination's own child objects where it can. In the first case the source is B:b1 A:a1 A:a2 and
 * the destination is A:old C:c1. The existing A takes a1's properties in place, copies of a2 and
 * b1 are appended, and C is removed. Each case builds both trees with the child helper and reads
 * the result back as a "type:name" string. A listener counts the notifications the destination
 * sends, which tells in-place updates apart from wholesale replacement. Further cases cover
 * surplus children, an invalid source, the same tree on both sides, an invalid destination and
 * undo.
 */
#include "pluginCore/plugin/CopyValueTreeState.h"

#include <gtest/gtest.h>

using ov::pluginCore::copyValueTreeState;

namespace
{
juce::ValueTree child (const char* type, const char* name)
{
    // ValueTree::setProperty returns a reference to the tree itself, so the chained call yields
    // the new typed tree with its "name" already set.
    return juce::ValueTree (type).setProperty ("name", name, nullptr);
}

/** The types and "name" properties of a tree's children, e.g. "A:a1 B:b1". */
juce::String describeChildren (const juce::ValueTree& tree)
{
    juce::StringArray parts;

    // Iterating a ValueTree visits its direct children in order, so the string also records their
    // order.
    for (const auto& c : tree)
        parts.add (c.getType().toString() + ":" + c.getProperty ("name").toString());

    return parts.joinIntoString (" ");
}

/** Counts what the tree's listeners hear. */
struct ChangeCounter : juce::ValueTree::Listener
{
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++properties; }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { ++added; }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { ++removed; }

    int properties = 0, added = 0, removed = 0;
};
} // namespace

TEST (CopyValueTreeState, MergesByTypeKeepingLiveChildrenAndAppendingCopiesInTypeOrder)
{
    juce::ValueTree source ("Data");
    source.appendChild (child ("B", "b1"), nullptr);
    source.appendChild (child ("A", "a1").setProperty ("extra", 1, nullptr), nullptr);
    source.appendChild (child ("A", "a2"), nullptr);

    juce::ValueTree destination ("Data");
    auto keptA = child ("A", "old");
    keptA.setProperty ("stale", true, nullptr);
    destination.appendChild (keptA, nullptr);
    destination.appendChild (child ("C", "c1"), nullptr);

    // The listener is attached only after both trees are built, so it counts only what
    // copyValueTreeState itself changes, including changes inside the destination's children.
    ChangeCounter heard;
    destination.addListener (&heard);
    copyValueTreeState (source, destination, nullptr);

    // The source lists B before A, but the result puts the kept A first, then the appended copy of
    // a2, then the copy of b1.
    EXPECT_EQ (describeChildren (destination), "A:a1 A:a2 B:b1");
    // ValueTree equality compares the shared underlying object, not the content, so this proves
    // keptA was updated rather than replaced.
    EXPECT_EQ (destination.getChild (0), keptA) << "the destination's A is the same object";
    EXPECT_EQ ((int) keptA.getProperty ("extra"), 1);
    EXPECT_FALSE (keptA.hasProperty ("stale"));
    // Inequality of the handles together with isEquivalentTo below shows a distinct object with
    // equal content: a copy, not the source's child moved across.
    EXPECT_NE (destination.getChild (1), source.getChild (2)) << "appended children are copies";
    EXPECT_NE (destination.getChild (2), source.getChild (0));
    EXPECT_TRUE (destination.getChild (2).isEquivalentTo (source.getChild (0)));

    // One removal (C) and two additions (the copies of a2 and b1); a reused child counts as
    // neither.
    EXPECT_EQ (heard.removed, 1);
    EXPECT_EQ (heard.added, 2);
    EXPECT_EQ (heard.properties, 3); // name and extra set, stale removed
}

TEST (CopyValueTreeState, CopiesPropertiesRecursivelyAndTrimsSurplusFromTheEnd)
{
    juce::ValueTree source ("Root");
    source.setProperty ("x", 1, nullptr);
    auto sourceSlot = child ("Slot", "s");
    sourceSlot.appendChild (child ("Leaf", "deep"), nullptr);
    source.appendChild (sourceSlot, nullptr);

    juce::ValueTree destination ("Root");
    destination.setProperty ("y", 2, nullptr);
    auto first = child ("Slot", "first");
    destination.appendChild (first, nullptr);
    destination.appendChild (child ("Slot", "second"), nullptr);
    destination.appendChild (child ("Slot", "third"), nullptr);

    // The destination has three Slot children against the source's one: the first is reused and
    // receives the Leaf child, and the second and third are dropped from the end.
    copyValueTreeState (source, destination, nullptr);

    EXPECT_EQ ((int) destination.getProperty ("x"), 1);
    // A property missing from the source is removed from the destination, not kept alongside the
    // copied ones.
    EXPECT_FALSE (destination.hasProperty ("y"));
    ASSERT_EQ (destination.getNumChildren(), 1);
    EXPECT_EQ (destination.getChild (0), first);
    EXPECT_EQ (describeChildren (first), "Leaf:deep");
    EXPECT_TRUE (destination.isEquivalentTo (source));
}

TEST (CopyValueTreeState, InvalidSourceEmptiesTheDestination)
{
    juce::ValueTree destination ("Data");
    destination.setProperty ("x", 1, nullptr);
    destination.appendChild (child ("A", "a"), nullptr);

    // A default-constructed ValueTree is invalid; copying it clears the destination's properties
    // and children but leaves its type untouched.
    copyValueTreeState ({}, destination, nullptr);

    EXPECT_EQ (destination.getNumProperties(), 0);
    EXPECT_EQ (destination.getNumChildren(), 0);
    EXPECT_EQ (destination.getType().toString(), "Data");
}

TEST (CopyValueTreeState, SameTreeOrInvalidDestinationIsLeftAlone)
{
    juce::ValueTree tree ("Data");
    tree.setProperty ("x", 1, nullptr);
    tree.appendChild (child ("A", "a"), nullptr);

    // With the same tree as source and destination, the contents are expected to be unchanged, as
    // is an invalid destination below.
    copyValueTreeState (tree, tree, nullptr);
    EXPECT_EQ (describeChildren (tree), "A:a");
    EXPECT_EQ ((int) tree.getProperty ("x"), 1);

    juce::ValueTree invalid;
    copyValueTreeState (tree, invalid, nullptr);
    EXPECT_FALSE (invalid.isValid());
}

TEST (CopyValueTreeState, ChangesCanBeUndone)
{
    juce::UndoManager undo;
    juce::ValueTree source ("Data");
    source.setProperty ("x", 2, nullptr);
    source.appendChild (child ("A", "new"), nullptr);

    juce::ValueTree destination ("Data");
    destination.setProperty ("x", 1, nullptr);
    // createCopy is a deep copy, so it still holds the old state after the destination changes.
    const auto before = destination.createCopy();

    // Opening a transaction first puts every action the copy records into one step, so a single
    // undo() reverts all of them.
    undo.beginNewTransaction();
    copyValueTreeState (source, destination, &undo);
    EXPECT_TRUE (destination.isEquivalentTo (source));

    undo.undo();
    EXPECT_TRUE (destination.isEquivalentTo (before));
}
