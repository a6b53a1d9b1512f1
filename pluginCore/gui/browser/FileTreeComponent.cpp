#include "pluginCore/gui/browser/FileTreeComponent.h"

#include "pluginCore/gui/browser/FileListTreeItem.h"

namespace ov::pluginCore
{

FileTreeComponent::FileTreeComponent (juce::DirectoryContentsList& listToShow)
    : juce::DirectoryContentsDisplayComponent (listToShow)
{
    setRootItemVisible (false);

    // Listening first: the list may be scanning already, and a change it
    // announces while the root item is being filled must not be missed.
    directoryContentsList.addChangeListener (this);
    createRootItem();
}

FileTreeComponent::~FileTreeComponent()
{
    directoryContentsList.removeChangeListener (this);
    deleteRootItem();
}

void FileTreeComponent::createRootItem()
{
    deleteRootItem();

    auto root = std::make_unique<FileListTreeItem> (*this, directoryContentsList.getDirectory(),
                                                    directoryContentsList.getTimeSliceThread());
    root->showContentsOf (directoryContentsList);

    // The tree owns its root item from here on (deleteRootItem).
    setRootItem (root.release());
}

void FileTreeComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* root = dynamic_cast<FileListTreeItem*> (getRootItem());

    // A list pointed at another folder starts a new tree.
    if (root == nullptr || root->file != directoryContentsList.getDirectory())
        createRootItem();
    else
        root->rebuildItemsFromContentList();
}

juce::File FileTreeComponent::getSelectedFile (int index) const
{
    if (const auto* item = dynamic_cast<const FileListTreeItem*> (getSelectedItem (index)))
        return item->file;

    return {};
}

void FileTreeComponent::deselectAllFiles()
{
    clearSelectedItems();
}

void FileTreeComponent::scrollToTop()
{
    getViewport()->getVerticalScrollBar().setCurrentRangeStart (0);
}

void FileTreeComponent::setSelectedFile (const juce::File& file)
{
    fileWaitingToBeSelected = file;
    resolvePendingSelection();
}

void FileTreeComponent::subItemsChanged()
{
    resolvePendingSelection();
}

void FileTreeComponent::resolvePendingSelection()
{
    // Opening a folder below rebuilds its items, which calls back here.
    if (isResolvingSelection || fileWaitingToBeSelected == juce::File())
        return;

    const juce::ScopedValueSetter<bool> resolving (isResolvingSelection, true);
    const auto target = fileWaitingToBeSelected;
    auto* item = dynamic_cast<FileListTreeItem*> (getRootItem());

    if (item == nullptr || ! (item->file == target || target.isAChildOf (item->file)))
    {
        fileWaitingToBeSelected = juce::File();
        return;
    }

    while (item->file != target)
    {
        item->setOpen (true);
        auto* next = item->findSubItemLeadingTo (target);

        if (next == nullptr)
        {
            // The end of the scan is announced: wait for it.
            if (item->isStillLoading())
                return;

            // The scan may have ended since the items were last made.
            item->rebuildItemsFromContentList();
            next = item->findSubItemLeadingTo (target);

            if (next == nullptr)
            {
                fileWaitingToBeSelected = juce::File();
                return;
            }
        }

        item = next;
    }

    fileWaitingToBeSelected = juce::File();
    item->setSelected (true, true);
    scrollToKeepItemVisible (item);
}

void FileTreeComponent::refresh()
{
    directoryContentsList.refresh();

    if (auto* root = dynamic_cast<FileListTreeItem*> (getRootItem()))
        root->refreshOpenSubLists();
}

void FileTreeComponent::setDragAndDropDescription (const juce::String& description)
{
    dragAndDropDescription = description;
}

void FileTreeComponent::setItemHeight (int newHeight)
{
    if (itemHeight != newHeight)
    {
        itemHeight = newHeight;

        if (auto* root = getRootItem())
            root->treeHasChanged();
    }
}

} // namespace ov::pluginCore
