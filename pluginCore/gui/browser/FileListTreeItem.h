#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace ov::pluginCore
{

class FileTreeComponent;

/** One file or folder of a FileTreeComponent. An open folder item scans its
    folder into a list of its own, on the thread of the tree's list, and keeps
    one sub-item per entry, in the list's order. Rebuilding keeps the items of
    entries that are still there, so their selection and openness survive a
    rescan.

    An item offers an open box only where opening it can show something: in a
    tree of folders alone, a folder with at least one sub-folder, counting
    folders reached through shortcuts. A tree that also lists files offers
    none.

    Message thread, except the icon lookup, which runs on the list's thread. */
class FileListTreeItem : public juce::TreeViewItem,
                         private juce::TimeSliceClient,
                         private juce::AsyncUpdater,
                         private juce::ChangeListener
{
public:
    /** An item for a file of the tree's folders. Its size, date and kind come
        with setFileInfo; until then it counts as a folder. */
    FileListTreeItem (FileTreeComponent& owner, const juce::File& file, juce::TimeSliceThread& thread);
    ~FileListTreeItem() override;

    /** Takes the size, date and kind that a list found for this file, and its
        position in that list. */
    void setFileInfo (const juce::DirectoryContentsList::FileInfo& info, int indexInContents);

    /** Makes this item show the entries of a list that someone else owns and
        watches (the tree's own list, for its root item). */
    void showContentsOf (juce::DirectoryContentsList& list);

    /** Brings the sub-items in line with the entries of the list shown. While
        that list is still loading, items of entries not yet found again are
        kept, so that a rescan does not close or deselect them. */
    void rebuildItemsFromContentList();

    /** Scans again the folder of every open item at or beneath this one that
        owns its list. */
    void refreshOpenSubLists();

    /** True while the list shown beneath this item is scanning. */
    bool isStillLoading() const;

    /** The sub-item whose file is the given file or one of its parent folders. */
    FileListTreeItem* findSubItemLeadingTo (const juce::File& target) const;

    bool mightContainSubItems() override;
    juce::String getUniqueName() const override;
    int getItemHeight() const override;
    juce::var getDragSourceDescription() override;
    void itemOpennessChanged (bool isNowOpen) override;
    void paintItem (juce::Graphics& g, int width, int height) override;
    juce::String getAccessibilityName() override;
    void itemClicked (const juce::MouseEvent& event) override;
    void itemDoubleClicked (const juce::MouseEvent& event) override;
    void itemSelectionChanged (bool isNowSelected) override;

    const juce::File file;

private:
    bool hasSubFoldersToShow() const;
    void updateIcon (bool onlyUpdateIfCached);

    int useTimeSlice() override;
    void handleAsyncUpdate() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    FileTreeComponent& owner;
    juce::TimeSliceThread& thread;
    std::unique_ptr<juce::DirectoryContentsList> ownedContents;
    juce::DirectoryContentsList* contents = nullptr;
    int indexInContentsList = 0;
    bool isDirectory = true;
    juce::String fileSize, modificationTime;

    // Looking for sub-folders reads the disk, and the tree asks often.
    std::optional<bool> openBoxAnswer;

    juce::CriticalSection iconLock;
    juce::Image icon;
    bool iconLookupRequested = false;   // message thread only

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileListTreeItem)
};

} // namespace ov::pluginCore
