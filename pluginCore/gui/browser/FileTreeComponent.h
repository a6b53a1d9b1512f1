#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

class FileListTreeItem;

/** A tree of the files of a juce::DirectoryContentsList, as JUCE's own file
    tree shows them, but built from FileListTreeItem objects: folders show an
    open box only when they hold sub-folders (following shortcuts), and a
    rescan keeps open folders open and selected files selected.

    Rows are drawn by the look-and-feel's drawFileBrowserRow. Listeners added
    through DirectoryContentsDisplayComponent hear of clicks, double clicks
    and selection changes. Message thread; the folders are scanned on the
    list's thread, which the owner runs and keeps alive longer than this. */
class FileTreeComponent : public juce::TreeView,
                          public juce::DirectoryContentsDisplayComponent,
                          private juce::ChangeListener
{
public:
    /** Shows the list, which must outlive this component. */
    explicit FileTreeComponent (juce::DirectoryContentsList& listToShow);
    ~FileTreeComponent() override;

    int getNumSelectedFiles() const override { return juce::TreeView::getNumSelectedItems(); }
    juce::File getSelectedFile (int index = 0) const override;
    void deselectAllFiles() override;
    void scrollToTop() override;

    /** Selects the item of the file, opening the folders on its way. Folders
        still being scanned are waited for; the request is dropped when the
        file turns out not to be there, or when another one replaces it. */
    void setSelectedFile (const juce::File& file) override;

    /** Scans again the list's folder and every open folder beneath it. */
    void refresh();

    /** A non-empty description lets items be dragged
        (juce::TreeViewItem::getDragSourceDescription). */
    void setDragAndDropDescription (const juce::String& description);
    const juce::String& getDragAndDropDescription() const noexcept { return dragAndDropDescription; }

    void setItemHeight (int newHeight);
    int getItemHeight() const noexcept { return itemHeight; }

    /** Called by the items after they brought their sub-items up to date. */
    void subItemsChanged();

private:
    void createRootItem();
    void resolvePendingSelection();
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    juce::String dragAndDropDescription;
    int itemHeight = 22;
    juce::File fileWaitingToBeSelected;
    bool isResolvingSelection = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileTreeComponent)
};

} // namespace ov::pluginCore
