/*
 * Merges source into destination in place. Both trees' children are grouped by type name before
 * anything changes, so the groups still name the original children. Destination's surplus children
 * of each type are removed first. Then each source child is either merged recursively into the
 * kept child at the same position of its type, or appended as a deep copy.
 */
#include "pluginCore/plugin/CopyValueTreeState.h"

#include <map>
#include <vector>

namespace ov::pluginCore
{

namespace
{
struct TypeNameOrder
{
    bool operator() (const juce::String& a, const juce::String& b) const noexcept { return a.compare (b) < 0; }
};

/** Children by type name, in ascending order of the names, each keeping the
    children's order within the tree. */
using ChildrenByType = std::map<juce::String, std::vector<juce::ValueTree>, TypeNameOrder>;

ChildrenByType groupChildrenByType (const juce::ValueTree& tree)
{
    ChildrenByType groups;

    for (const auto& child : tree)
        groups[child.getType().toString()].push_back (child);

    return groups;
}
} // namespace

void copyValueTreeState (const juce::ValueTree& source, juce::ValueTree& destination, juce::UndoManager* undoManager)
{
    if (source == destination || ! destination.isValid())
        return;

    destination.copyPropertiesFrom (source, undoManager);

    const auto sourceChildren = groupChildrenByType (source);
    const auto destinationChildren = groupChildrenByType (destination);

    for (const auto& [type, children] : destinationChildren)
    {
        const auto found = sourceChildren.find (type);
        const auto keep = found != sourceChildren.end() ? found->second.size() : 0;

        // Removes from the end of the type's list, so the first `keep` survive; e.g. three
        // destination children and one in source removes indices 2 and 1.
        for (auto index = children.size(); index > keep; --index)
            destination.removeChild (children[index - 1], undoManager);
    }

    for (const auto& [type, children] : sourceChildren)
    {
        const auto found = destinationChildren.find (type);
        const auto existing = found != destinationChildren.end() ? found->second.size() : 0;

        for (size_t index = 0; index < children.size(); ++index)
        {
            // `existing` is nonzero only when `found` is valid, so this dereference is guarded.
            if (index < existing)
            {
                // The recursive call needs a non-const handle; this one refers to the same child
                // object.
                auto kept = found->second[index];
                copyValueTreeState (children[index], kept, undoManager);
            }
            else
            {
                destination.appendChild (children[index].createCopy(), undoManager);
            }
        }
    }
}

} // namespace ov::pluginCore
