#include "pluginCore/gui/browser/FileListTreeItem.h"

#include "pluginCore/gui/browser/FileTreeComponent.h"
#include "pluginCore/storage/FileUtilities.h"

#include <map>
#include <set>

namespace juce
{
// The system icon of a file, as JUCE's own file browsers get it (juce_gui_basics
// defines it for every platform but declares it in no header).
Image juce_createIconForFile (const File& file);
} // namespace juce

namespace ov::pluginCore
{

FileListTreeItem::FileListTreeItem (FileTreeComponent& ownerTree, const juce::File& f, juce::TimeSliceThread& t)
    : file (f), owner (ownerTree), thread (t)
{
}

FileListTreeItem::~FileListTreeItem()
{
    // Waits for an icon lookup of this item that may be running.
    thread.removeTimeSliceClient (this);
    cancelPendingUpdate();
    clearSubItems();

    if (ownedContents != nullptr)
        ownedContents->removeChangeListener (this);
}

void FileListTreeItem::setFileInfo (const juce::DirectoryContentsList::FileInfo& info, int indexInContents)
{
    indexInContentsList = indexInContents;
    fileSize = juce::File::descriptionOfSizeInBytes (info.fileSize);
    modificationTime = info.modificationTime.formatted ("%d %b '%y %H:%M");
    isDirectory = info.isDirectory;

    // The folder was just scanned again: it may have gained or lost sub-folders.
    openBoxAnswer.reset();
}

void FileListTreeItem::showContentsOf (juce::DirectoryContentsList& list)
{
    if (ownedContents != nullptr)
        ownedContents->removeChangeListener (this);

    ownedContents.reset();
    contents = &list;
}

bool FileListTreeItem::isStillLoading() const
{
    return contents != nullptr && contents->isStillLoading();
}

void FileListTreeItem::rebuildItemsFromContentList()
{
    if (! isOpen() || contents == nullptr)
    {
        clearSubItems();
        return;
    }

    std::map<juce::File, std::unique_ptr<FileListTreeItem>> previousItems;

    for (int i = getNumSubItems(); --i >= 0;)
    {
        auto* item = static_cast<FileListTreeItem*> (getSubItem (i));
        removeSubItem (i, false);
        previousItems[item->file].reset (item);
    }

    // The list grows on its own thread while this runs, keeping its entries
    // sorted: an entry may move on under the index, be seen twice or be
    // missed. The list announces every change, so the next rebuild sees what
    // this one missed; entries seen twice are skipped. Each entry's name
    // comes from its information, so that name and information match.
    juce::DirectoryContentsList::FileInfo info;
    const auto folder = contents->getDirectory();
    std::set<juce::File> shown;

    for (int i = 0; contents->getFileInfo (i, info); ++i)
    {
        const auto entry = folder.getChildFile (info.filename);

        if (! shown.insert (entry).second)
            continue;

        std::unique_ptr<FileListTreeItem> item;

        if (const auto found = previousItems.find (entry); found != previousItems.end())
        {
            item = std::move (found->second);
            previousItems.erase (found);
        }
        else
        {
            item = std::make_unique<FileListTreeItem> (owner, entry, thread);
        }

        item->setFileInfo (info, i);
        addSubItem (item.release());
    }

    if (contents->isStillLoading())
        for (auto& remaining : previousItems)
            addSubItem (remaining.second.release());

    owner.subItemsChanged();
}

void FileListTreeItem::refreshOpenSubLists()
{
    if (isOpen() && ownedContents != nullptr)
        ownedContents->refresh();

    for (int i = 0; i < getNumSubItems(); ++i)
        static_cast<FileListTreeItem*> (getSubItem (i))->refreshOpenSubLists();
}

FileListTreeItem* FileListTreeItem::findSubItemLeadingTo (const juce::File& target) const
{
    for (int i = 0; i < getNumSubItems(); ++i)
    {
        auto* item = static_cast<FileListTreeItem*> (getSubItem (i));

        if (item->file == target || target.isAChildOf (item->file))
            return item;
    }

    return nullptr;
}

bool FileListTreeItem::mightContainSubItems()
{
    if (! openBoxAnswer.has_value())
        openBoxAnswer = hasSubFoldersToShow();

    return *openBoxAnswer;
}

bool FileListTreeItem::hasSubFoldersToShow() const
{
    const auto& list = owner.directoryContentsList;

    if (const auto* filter = list.getFilter(); filter != nullptr && ! filter->isDirectorySuitable (file))
        return false;

    if (list.isFindingFiles())
        return false;

    return containsFilesFollowingShortcuts (file, juce::File::findDirectories, true, "*");
}

juce::String FileListTreeItem::getUniqueName() const
{
    return file.getFullPathName();
}

int FileListTreeItem::getItemHeight() const
{
    return owner.getItemHeight();
}

juce::var FileListTreeItem::getDragSourceDescription()
{
    return owner.getDragAndDropDescription();
}

void FileListTreeItem::itemOpennessChanged (bool isNowOpen)
{
    if (! isNowOpen)
        return;

    isDirectory = file.isDirectory();

    if (isDirectory && contents == nullptr)
    {
        const auto& treeList = owner.directoryContentsList;
        ownedContents = std::make_unique<juce::DirectoryContentsList> (treeList.getFilter(), thread);
        ownedContents->setIgnoresHiddenFiles (treeList.ignoresHiddenFiles());
        ownedContents->addChangeListener (this);
        contents = ownedContents.get();
        contents->setDirectory (file, treeList.isFindingDirectories(), treeList.isFindingFiles());
    }

    rebuildItemsFromContentList();
}

void FileListTreeItem::paintItem (juce::Graphics& g, int width, int height)
{
    const juce::ScopedLock lock (iconLock);

    if (file != juce::File())
    {
        updateIcon (true);

        // Where the system has no icons for files (Linux) the look-up never
        // succeeds; asking again at every paint would only keep the thread busy.
        if (icon.isNull() && ! iconLookupRequested)
        {
            iconLookupRequested = true;
            thread.addTimeSliceClient (this);
        }
    }

    owner.getLookAndFeel().drawFileBrowserRow (g, width, height, file, file.getFileName(), &icon,
                                               fileSize, modificationTime, isDirectory, isSelected(),
                                               indexInContentsList, owner);
}

juce::String FileListTreeItem::getAccessibilityName()
{
    return file.getFileName();
}

void FileListTreeItem::itemClicked (const juce::MouseEvent& event)
{
    owner.sendMouseClickMessage (file, event);
}

void FileListTreeItem::itemDoubleClicked (const juce::MouseEvent& event)
{
    juce::TreeViewItem::itemDoubleClicked (event);
    owner.sendDoubleClickMessage (file);
}

void FileListTreeItem::itemSelectionChanged (bool)
{
    owner.sendSelectionChangeMessage();
}

void FileListTreeItem::updateIcon (bool onlyUpdateIfCached)
{
    if (! icon.isNull())
        return;

    const auto hashCode = (file.getFullPathName() + "_iconCacheSalt").hashCode();
    auto image = juce::ImageCache::getFromHashCode (hashCode);

    if (image.isNull() && ! onlyUpdateIfCached)
    {
        image = juce::juce_createIconForFile (file);

        if (image.isValid())
            juce::ImageCache::addImageToCache (image, hashCode);
    }

    if (image.isValid())
    {
        {
            const juce::ScopedLock lock (iconLock);
            icon = image;
        }

        triggerAsyncUpdate();
    }
}

int FileListTreeItem::useTimeSlice()
{
    updateIcon (false);
    return -1;
}

void FileListTreeItem::handleAsyncUpdate()
{
    owner.repaint();
}

void FileListTreeItem::changeListenerCallback (juce::ChangeBroadcaster*)
{
    rebuildItemsFromContentList();
}

} // namespace ov::pluginCore
