/*
 * Shows only the folders beneath a root, and turns the tree's selection changes into
 * folderSelected calls that carry the chosen folder.
 */
#include "pluginCore/gui/browser/FolderTreeComponent.h"

namespace ov::pluginCore
{

// Members initialise in declaration order, so fileFilter and directoryList exist before tree uses
// them.
FolderTreeComponent::FolderTreeComponent (const juce::File& rootFolder, juce::TimeSliceThread& scanThread)
    : directoryList (&fileFilter, scanThread),
      tree (directoryList)
{
    // Without files in the list, folders get their open boxes.
    directoryList.setDirectory (rootFolder, true, false);
    tree.addListener (this);
    addAndMakeVisible (tree);
}

FolderTreeComponent::~FolderTreeComponent()
{
    tree.removeListener (this);
}

void FolderTreeComponent::addListener (Listener* listener)
{
    listeners.add (listener);
}

void FolderTreeComponent::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void FolderTreeComponent::resized()
{
    tree.setBounds (getLocalBounds().reduced (1));
}

void FolderTreeComponent::selectionChanged()
{
    const auto selected = tree.getSelectedFile (0);

    // An empty path means nothing is selected; a vanished folder is skipped too, keeping
    // currentFolder.
    if (selected.getFullPathName().isEmpty() || ! selected.exists())
        return;

    if (auto* firstItem = tree.getItemOnRow (0))
        firstItem->setOpen (true);

    // Set before notifying, so getCurrentFolder inside folderSelected returns this folder.
    currentFolder = selected;
    listeners.call ([this] (Listener& listener) { listener.folderSelected (*this, currentFolder); });
}

} // namespace ov::pluginCore
