#pragma once

#include "pluginCore/gui/browser/FileTreeComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

/** A tree of the folders below a root folder (files are not shown), for
    picking a preset folder. A folder shows an open box only when it holds
    sub-folders, also through shortcuts. Selecting a folder that exists tells
    the listeners. Message thread; the folders are scanned on the given
    thread, which the owner runs and keeps alive longer than this. */
class FolderTreeComponent : public juce::Component,
                            public juce::FileBrowserListener
{
public:
    struct Listener
    {
        virtual ~Listener() = default;

        /** The user selected an existing folder. */
        virtual void folderSelected (FolderTreeComponent& tree, const juce::File& folder) = 0;
    };

    FolderTreeComponent (const juce::File& rootFolder, juce::TimeSliceThread& scanThread);
    ~FolderTreeComponent() override;

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** The folder selected last; an empty file before the first selection. */
    const juce::File& getCurrentFolder() const noexcept { return currentFolder; }

    FileTreeComponent& getTree() noexcept { return tree; }

    void resized() override;

    void selectionChanged() override;
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File&) override {}
    void browserRootChanged (const juce::File&) override {}

private:
    /** Lets folders through, never files. */
    struct FolderFilter : public juce::FileFilter
    {
        FolderFilter() : juce::FileFilter ("Folders") {}
        bool isFileSuitable (const juce::File&) const override { return false; }
        bool isDirectorySuitable (const juce::File&) const override { return true; }
    };

    juce::ListenerList<Listener> listeners;
    FolderFilter fileFilter;
    juce::DirectoryContentsList directoryList;
    juce::File currentFolder;
    FileTreeComponent tree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FolderTreeComponent)
};

} // namespace ov::pluginCore
