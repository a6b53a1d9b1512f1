/*
 * Tests the folder tree and the file tree over a temporary folder of sub-folders, files and
 * symbolic links, some of which point back up to an ancestor. The fixture builds the folders,
 * starts one scan thread shared by every list, makes the tree and waits until no list in it is
 * scanning; waitForScans repeats that wait after any step that may start new scans. The tests
 * check which items offer an open box, what the look-and-feel is asked to draw, which selections
 * reach the listener, how setSelectedFile opens the way and waits for scans, that a rescan keeps
 * the state, and snapshots of a whole browser.
 */
#include "pluginCore/gui/browser/FileListTreeItem.h"
#include "pluginCore/gui/browser/FileTreeComponent.h"
#include "pluginCore/gui/browser/FolderTreeComponent.h"
#include "pluginCore/gui/look/LookAndFeel.h"
#include "tests/pluginCore/gui/browser/BrowserTestHelpers.h"
#include "tests/support/MessagePump.h"
#include "tests/pluginCore/support/PresetTable.h"
#include "tests/support/SnapshotFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

using namespace ov::pluginCore;
using savu::test::pumpMessagesUntil;
using savu::test::waitUntilLoaded;

namespace
{
/** Remembers what the tree asked the look-and-feel to draw. */
struct RecordingLookAndFeel : public juce::LookAndFeel_V4
{
    // What one drawn row was: its texts, whether it was a folder and whether it had a usable icon.
    struct Row
    {
        juce::String name, size, time;
        bool isDirectory = false, hasIcon = false;
    };

    void drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File& file, const juce::String& filename,
                             juce::Image* icon, const juce::String& fileSizeDescription, const juce::String& fileTimeDescription,
                             bool isDirectory, bool isItemSelected, int itemIndex, juce::DirectoryContentsDisplayComponent& component) override
    {
        // Records the row, then draws it as the base class would, so the snapshot still looks
        // normal.
        rows.push_back ({ filename, fileSizeDescription, fileTimeDescription, isDirectory, icon != nullptr && icon->isValid() });
        juce::LookAndFeel_V4::drawFileBrowserRow (g, width, height, file, filename, icon, fileSizeDescription, fileTimeDescription,
                                                  isDirectory, isItemSelected, itemIndex, component);
    }

    void drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour background, bool isOpen, bool isMouseOver) override
    {
        // Counts every open box drawn.
        ++openBoxesDrawn;
        juce::LookAndFeel_V4::drawTreeviewPlusMinusBox (g, area, background, isOpen, isMouseOver);
    }

    // First recorded row with that file name, or null.
    const Row* findRow (const juce::String& name) const
    {
        for (auto& row : rows)
            if (row.name == name)
                return &row;

        return nullptr;
    }

    std::vector<Row> rows;
    int openBoxesDrawn = 0;
};

struct SelectionRecorder : public FolderTreeComponent::Listener
{
    // Each selection reported to listeners, in order.
    void folderSelected (FolderTreeComponent&, const juce::File& folder) override { folders.push_back (folder); }
    std::vector<juce::File> folders;
};

/** A preset folder tree with every kind of link: shortcuts (".lnk" links) and
    plain links, to folders, to a file, to nothing, and two cycles back to
    an ancestor. */
class FolderTreeComponentTest : public ::testing::Test
{
protected:
    // Every folder, file and link is made before the tree exists, so the first scans see them all.
    FolderTreeComponentTest()
    {
        makeFolder ("Alpha/Inner");
        makeLink ("Alpha/Inner/up", "..");                          // plain link back to Alpha
        // The target "nowhere" does not exist.
        makeLink ("Broken/gone.lnk", "nowhere");
        makeLink ("Cycle/back.lnk", "..");                          // shortcut back to the root
        makeFolder ("Empty");
        makeLink ("FileShortcut/doc.lnk", "../FilesOnly/x.ovpreset");
        makeFile ("FilesOnly/x.ovpreset");
        makeLink ("LinkHolder/plain", "../Empty");                  // a plain link to a folder is a folder
        makeLink ("PlainCycle", ".");                               // plain link to the root itself
        makeLink ("ShortcutHolder/toAlpha.lnk", "../Alpha");
        makeLink ("ToAlpha.lnk", "Alpha");
        makeLink ("ToEmpty.lnk", "Empty");
        makeFile ("loose.ovpreset");

        // The thread must run before the tree is made, since a list whose thread is not running
        // keeps loading.
        thread.startThread();
        folderTree = std::make_unique<FolderTreeComponent> (root, thread);
        folderTree->setSize (300, 400);
        folderTree->addListener (&recorder);
        waitForScans();
    }

    ~FolderTreeComponentTest() override
    {
        // The tree and its lists are destroyed before the folder they list is removed; false keeps
        // the deletion from following links, several of which lead back up to the root.
        folderTree.reset();
        root.deleteRecursively (false);
    }

    void makeFolder (const juce::String& path) const { EXPECT_TRUE (root.getChildFile (path).createDirectory()); }

    // The parent folder is made first; "x" only gives the file some content.
    void makeFile (const juce::String& path) const
    {
        root.getChildFile (path).getParentDirectory().createDirectory();
        EXPECT_TRUE (root.getChildFile (path).replaceWithText ("x"));
    }

    // The target is stored as given and resolved from the link's own folder, so ".." from
    // Alpha/Inner/up leads to Alpha. The last argument replaces a link already there.
    void makeLink (const juce::String& path, const juce::String& target) const
    {
        root.getChildFile (path).getParentDirectory().createDirectory();
        EXPECT_TRUE (juce::File::createSymbolicLink (root.getChildFile (path), target, true));
    }

    FileTreeComponent& tree() const { return folderTree->getTree(); }

    /** Runs the message loop until no list of the tree is scanning. */
    void waitForScans()
    {
        // True while any item of the tree, at any depth, is still scanning its folder.
        const auto anyLoading = [this]
        {
            std::function<bool (juce::TreeViewItem&)> loading = [&] (juce::TreeViewItem& item)
            {
                // Every item of this tree is taken to be a FileListTreeItem.
                if (static_cast<FileListTreeItem&> (item).isStillLoading())
                    return true;

                for (int i = 0; i < item.getNumSubItems(); ++i)
                    if (loading (*item.getSubItem (i)))
                        return true;

                return false;
            };

            // A tree with no root item yet also counts as loading.
            return tree().getRootItem() == nullptr || loading (*tree().getRootItem());
        };

        // Settling may open folders (a selection waiting for them), which
        // starts new scans.
        do
        {
            // A fatal failure here returns from waitForScans only.
            ASSERT_TRUE (pumpMessagesUntil ([&] { return ! anyLoading(); }));
            // settle delivers the messages of the scans that ended; the loop runs again if that
            // started more.
            savu::test::settle (thread);
        } while (anyLoading());
    }

    // Matches by file name among direct sub-items only; null for a null parent or no match.
    static FileListTreeItem* subItemNamed (juce::TreeViewItem* parent, const juce::String& name)
    {
        if (parent != nullptr)
            for (int i = 0; i < parent->getNumSubItems(); ++i)
                if (auto* item = dynamic_cast<FileListTreeItem*> (parent->getSubItem (i)); item->file.getFileName() == name)
                    return item;

        return nullptr;
    }

    static std::vector<juce::String> namesBelow (juce::TreeViewItem* parent)
    {
        std::vector<juce::String> names;

        // Names in the tree's order; empty for a null parent.
        for (int i = 0; parent != nullptr && i < parent->getNumSubItems(); ++i)
            names.push_back (static_cast<FileListTreeItem*> (parent->getSubItem (i))->file.getFileName());

        return names;
    }

    void openAndWait (FileListTreeItem* item)
    {
        ASSERT_NE (item, nullptr);
        // Opening the item starts the scan of its folder, which waitForScans then lets finish.
        item->setOpen (true);
        waitForScans();
    }

    // A fresh name each run, so a folder left behind earlier is never reused.
    const juce::File root { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("preset-folders", {}, false) };
    juce::TimeSliceThread thread { "folder scan" };
    SelectionRecorder recorder;
    // Held by pointer so the destructor can destroy it before deleting root.
    std::unique_ptr<FolderTreeComponent> folderTree;
};
} // namespace

TEST_F (FolderTreeComponentTest, OnlyFoldersWithSubFoldersGetAnOpenBoxFollowingShortcuts)
{
    auto* top = tree().getRootItem();
    // Only folders and links are listed: loose.ovpreset is left out, ".lnk" names keep their
    // suffix, and the names come sorted.
    const std::vector<juce::String> expectedFolders { "Alpha", "Broken", "Cycle", "Empty", "FileShortcut", "FilesOnly",
                                                      "LinkHolder", "PlainCycle", "ShortcutHolder", "ToAlpha.lnk", "ToEmpty.lnk" };
    ASSERT_EQ (namesBelow (top), expectedFolders);

    // std::map iterates in key order; SCOPED_TRACE names the item that fails.
    const std::map<juce::String, bool> hasOpenBox {
        { "Alpha", true },            // a real sub-folder
        { "Broken", false },          // a shortcut to nothing
        { "Cycle", true },            // a shortcut back to the root
        { "Empty", false },
        { "FileShortcut", false },    // a shortcut to a file
        { "FilesOnly", false },
        { "LinkHolder", true },       // a plain link to a folder
        { "PlainCycle", true },       // itself a plain link to the root
        { "ShortcutHolder", true },   // a shortcut to a folder
        { "ToAlpha.lnk", true },      // a shortcut to a folder with sub-folders
        { "ToEmpty.lnk", false },     // a shortcut to a folder without any
    };

    for (const auto& [name, expected] : hasOpenBox)
    {
        SCOPED_TRACE (name);
        auto* item = subItemNamed (top, name);
        ASSERT_NE (item, nullptr);
        EXPECT_EQ (item->mightContainSubItems(), expected);
    }

    // Down the cycles: every level opens and lists its folders again.
    auto* alpha = subItemNamed (top, "Alpha");
    openAndWait (alpha);
    auto* inner = subItemNamed (alpha, "Inner");
    ASSERT_NE (inner, nullptr);
    // Inner has no real sub-folder; its only entry is the link up back to Alpha.
    EXPECT_TRUE (inner->mightContainSubItems());   // through its link back to Alpha
    openAndWait (inner);
    auto* up = subItemNamed (inner, "up");
    ASSERT_NE (up, nullptr);
    EXPECT_TRUE (up->mightContainSubItems());
    openAndWait (up);
    // up is Alpha again, so it lists Inner, and opening that would go round the cycle once more.
    EXPECT_EQ (namesBelow (up), std::vector<juce::String> { "Inner" });

    auto* plainCycle = subItemNamed (top, "PlainCycle");
    openAndWait (plainCycle);
    // PlainCycle points at the root, so it lists the same eleven folders as the top.
    EXPECT_EQ (namesBelow (plainCycle), expectedFolders);

    auto* shortcut = subItemNamed (top, "ToAlpha.lnk");
    openAndWait (shortcut);
    // Through the link it shows Alpha's content.
    EXPECT_EQ (namesBelow (shortcut), std::vector<juce::String> { "Inner" });
}

TEST_F (FolderTreeComponentTest, OpenBoxesAreDrawnByTheLookAndFeelForTheFoldersThatHaveThem)
{
    RecordingLookAndFeel lookAndFeel;
    // The tree asks this look-and-feel to draw each visible row and open box during the snapshot.
    folderTree->setLookAndFeel (&lookAndFeel);

    const auto image = folderTree->createComponentSnapshot (folderTree->getLocalBounds());
    folderTree->setLookAndFeel (nullptr);

    // The eleven top-level folders; the six boxes are the six items marked true in the map of the
    // test above.
    EXPECT_EQ (lookAndFeel.rows.size(), 11u);
    EXPECT_EQ (lookAndFeel.openBoxesDrawn, 6);

    for (auto& row : lookAndFeel.rows)
        EXPECT_TRUE (row.isDirectory) << row.name;
}

TEST (FileTreeComponent, ATreeThatListsFilesShowsNoOpenBoxesAndDatesItsRows)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("file-tree", {}, false);
    folder.getChildFile ("Sub/Deeper").createDirectory();
    const auto preset = folder.getChildFile ("a.ovpreset");
    // "twelve bytes" is 12 characters long, so the size text below is "12 bytes".
    ASSERT_TRUE (preset.replaceWithText ("twelve bytes"));
    // juce::Time counts months from 0, so month 2 is March, hence "Mar" below.
    const auto modified = juce::Time (2023, 2, 7, 9, 5);
    ASSERT_TRUE (preset.setLastModificationTime (modified));

    // An icon already in the cache under the key the items use.
    const auto iconKey = (preset.getFullPathName() + "_iconCacheSalt").hashCode();
    // An empty 8 by 8 image is enough for the row to report a valid icon.
    juce::ImageCache::addImageToCache (juce::Image (juce::Image::ARGB, 8, 8, true), iconKey);

    juce::TimeSliceThread thread ("file scan");
    thread.startThread();
    juce::DirectoryContentsList list (nullptr, thread);
    // Both folders and files are listed.
    list.setDirectory (folder, true, true);

    {
        // Scoped so the tree is destroyed before the folder is deleted at the end.
        FileTreeComponent tree (list);
        tree.setSize (600, 200);
        ASSERT_TRUE (waitUntilLoaded (list));

        auto* top = tree.getRootItem();
        // Sub and a.ovpreset; Deeper lies a level below.
        ASSERT_EQ (top->getNumSubItems(), 2);

        // Even Sub, which holds Deeper, offers no box in a tree that lists files.
        for (int i = 0; i < top->getNumSubItems(); ++i)
            EXPECT_FALSE (top->getSubItem (i)->mightContainSubItems());

        RecordingLookAndFeel lookAndFeel;
        tree.setLookAndFeel (&lookAndFeel);
        tree.createComponentSnapshot (tree.getLocalBounds());
        tree.setLookAndFeel (nullptr);

        EXPECT_EQ (lookAndFeel.openBoxesDrawn, 0);
        const auto* row = lookAndFeel.findRow ("a.ovpreset");
        ASSERT_NE (row, nullptr);
        EXPECT_FALSE (row->isDirectory);
        EXPECT_EQ (row->size, "12 bytes");
        // Day, short month, two-digit year, then hours and minutes.
        EXPECT_EQ (row->time, modified.formatted ("%d %b '%y %H:%M"));
        EXPECT_EQ (row->time, "07 Mar '23 09:05");
        EXPECT_TRUE (row->hasIcon);
        ASSERT_NE (lookAndFeel.findRow ("Sub"), nullptr);
        EXPECT_TRUE (lookAndFeel.findRow ("Sub")->isDirectory);
    }

    folder.deleteRecursively();
}

// The system may have no icon for a file at all (Linux never has): a row
// asks the scan thread to look once, not at every paint.
TEST (FileTreeComponent, ARowWithoutIconAsksTheScanThreadForItOnlyOnce)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("icon-tree", {}, false);
    folder.getChildFile ("Sub").createDirectory();

    for (const auto* name : { "b.ovpreset", "c.ovpreset" })
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("x"));

    juce::TimeSliceThread thread ("file scan");
    thread.startThread();
    juce::DirectoryContentsList list (nullptr, thread);
    list.setDirectory (folder, true, true);

    {
        FileTreeComponent tree (list);
        tree.setSize (600, 200);
        ASSERT_TRUE (waitUntilLoaded (list));
        // Sub and the two presets.
        ASSERT_EQ (tree.getRootItem()->getNumSubItems(), 3);

        // The first paint asks for the missing icons; settle lets the scan thread run those
        // requests and delivers what they posted.
        tree.createComponentSnapshot (tree.getLocalBounds());
        savu::test::settle (thread);

        // Stopped, the thread keeps every client that asks from now on.
        ASSERT_TRUE (thread.stopThread (savu::test::hangTimeoutMs));
        // Clients added from now on stay queued, so any new icon request would raise this count.
        const auto clientsBefore = thread.getNumClients();

        // Three more paints, each of which would add a client if the rows asked again.
        for (int paint = 0; paint < 3; ++paint)
            tree.createComponentSnapshot (tree.getLocalBounds());

        EXPECT_EQ (thread.getNumClients(), clientsBefore);
    }

    folder.deleteRecursively();
}

TEST_F (FolderTreeComponentTest, SelectingAnExistingFolderTellsTheListenersAndOpensTheFirstRow)
{
    auto* top = tree().getRootItem();
    auto* empty = subItemNamed (top, "Empty");
    ASSERT_NE (empty, nullptr);
    // Alpha, on row 0, starts closed, so the check below sees an effect of the selection.
    ASSERT_FALSE (tree().getItemOnRow (0)->isOpen());

    // The second argument deselects every other item first.
    empty->setSelected (true, true);

    // Exactly one report, with Empty's path.
    EXPECT_EQ (recorder.folders, std::vector<juce::File> { root.getChildFile ("Empty") });
    EXPECT_EQ (folderTree->getCurrentFolder(), root.getChildFile ("Empty"));
    EXPECT_TRUE (subItemNamed (top, "Alpha")->isOpen());
}

TEST_F (FolderTreeComponentTest, AFolderGoneFromDiskOrAClearedSelectionTellsNobody)
{
    auto* top = tree().getRootItem();
    // Reported once, as the baseline.
    subItemNamed (top, "FilesOnly")->setSelected (true, true);
    ASSERT_EQ (recorder.folders.size(), 1u);

    ASSERT_TRUE (root.getChildFile ("Empty").deleteRecursively());
    // The item is still in the tree though its folder is gone from disk; selecting it reports
    // nothing.
    subItemNamed (top, "Empty")->setSelected (true, true);
    tree().deselectAllFiles();

    EXPECT_EQ (recorder.folders.size(), 1u);
    // The current folder stays the last one reported.
    EXPECT_EQ (folderTree->getCurrentFolder(), root.getChildFile ("FilesOnly"));
}

TEST_F (FolderTreeComponentTest, SetSelectedFileOpensTheWayAndWaitsForTheScans)
{
    const auto inner = root.getChildFile ("Alpha/Inner");

    // With the scanning thread held, Alpha's scan cannot have found Inner yet.
    thread.stopThread (savu::test::hangTimeoutMs);
    // The request is kept: nothing is selected yet, and Alpha, opened on the way to Inner, waits
    // for its scan.
    tree().setSelectedFile (inner);
    EXPECT_EQ (tree().getNumSelectedFiles(), 0);
    EXPECT_TRUE (subItemNamed (tree().getRootItem(), "Alpha")->isStillLoading());

    thread.startThread();
    // Once the scans run, the kept request is carried out.
    waitForScans();

    EXPECT_EQ (tree().getSelectedFile (0), inner);
    EXPECT_TRUE (subItemNamed (tree().getRootItem(), "Alpha")->isOpen());
    ASSERT_FALSE (recorder.folders.empty());
    EXPECT_EQ (recorder.folders.back(), inner);

    // A folder that is not there changes nothing, now or after a scan.
    tree().setSelectedFile (root.getChildFile ("Alpha/Missing"));
    // Waiting lets any scan the request started end without changing the selection.
    waitForScans();
    EXPECT_EQ (tree().getSelectedFile (0), inner);

    // Outside the tree's folder.
    tree().setSelectedFile (root.getParentDirectory());
    // A folder above root lies outside the tree and leaves the selection as it was.
    EXPECT_EQ (tree().getSelectedFile (0), inner);
}

TEST_F (FolderTreeComponentTest, SetSelectedFileFindsAFolderWhoseScanEndedBeforeItsItemsWereMade)
{
    auto* linkHolder = subItemNamed (tree().getRootItem(), "LinkHolder");
    // With the thread stopped, opening LinkHolder starts a scan that cannot run yet, so it has no
    // items.
    thread.stopThread (savu::test::hangTimeoutMs);
    linkHolder->setOpen (true);
    ASSERT_EQ (linkHolder->getNumSubItems(), 0);

    // The scan ends, but its announcement has not been delivered yet.
    thread.startThread();
    const auto giveUp = savu::test::hangDeadline();

    // Sleeping rather than pumping keeps the scan's change message undelivered, so the list is
    // done while its items are still unmade.
    while (linkHolder->isStillLoading() && juce::Time::getMillisecondCounter() < giveUp)
        juce::Thread::sleep (5);

    ASSERT_FALSE (linkHolder->isStillLoading());
    ASSERT_EQ (linkHolder->getNumSubItems(), 0);

    const auto plain = root.getChildFile ("LinkHolder/plain");
    // The folder is found at once, though its item did not exist before the call.
    tree().setSelectedFile (plain);
    EXPECT_EQ (tree().getSelectedFile (0), plain);
}

TEST_F (FolderTreeComponentTest, ARescanKeepsOpenFoldersOpenAndSelectionsSelected)
{
    auto* alpha = subItemNamed (tree().getRootItem(), "Alpha");
    openAndWait (alpha);
    subItemNamed (alpha, "Inner")->setSelected (true, true);
    makeFolder ("Alpha/Second");
    makeFolder ("Zeta");

    // Every list is scanned again and the items are replaced, so alpha is looked up anew below.
    tree().refresh();
    waitForScans();

    alpha = subItemNamed (tree().getRootItem(), "Alpha");
    ASSERT_NE (alpha, nullptr);
    EXPECT_TRUE (alpha->isOpen());
    // Sorted: the new Second comes after Inner.
    EXPECT_EQ (namesBelow (alpha), (std::vector<juce::String> { "Inner", "Second" }));
    EXPECT_EQ (tree().getSelectedFile (0), root.getChildFile ("Alpha/Inner"));
    // New top-level folders appear too.
    EXPECT_NE (subItemNamed (tree().getRootItem(), "Zeta"), nullptr);
}

TEST_F (FolderTreeComponentTest, BrowserSnapshot)
{
    for (auto* name : { "Cathedral", "Plate 2", "Small room" })
        makeFile (juce::String ("Alpha/Inner/") + name + ".ovpreset");

    // A second list on the same scan thread, for the preset table.
    juce::DirectoryContentsList presets (nullptr, thread);
    savu::test::PresetTable table (presets);

    struct Browser : public juce::Component, public FolderTreeComponent::Listener
    {
        // Holds references only; the tree and table are owned by the fixture and the test.
        Browser (FolderTreeComponent& t, savu::test::PresetTable& p, juce::DirectoryContentsList& l) : tree (t), table (p), list (l)
        {
            addAndMakeVisible (tree);
            addAndMakeVisible (table);
            tree.addListener (this);
        }

        // folderTree outlives this Browser, so the listener is removed here.
        ~Browser() override { tree.removeListener (this); }

        // Each folder the tree reports is shown in the table, files only.
        void folderSelected (FolderTreeComponent&, const juce::File& folder) override { list.setDirectory (folder, false, true); }

        // As an editor would: the tree draws no background of its own.
        void paint (juce::Graphics& g) override
        {
            g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
        }

        void resized() override
        {
            auto area = getLocalBounds();
            // The tree takes the left 240 pixels, the table the rest.
            tree.setBounds (area.removeFromLeft (240));
            table.setBounds (area);
        }

        FolderTreeComponent& tree;
        savu::test::PresetTable& table;
        juce::DirectoryContentsList& list;
    };

    Browser browser (*folderTree, table, presets);
    browser.setSize (640, 320);
    // Selecting the folder reports it, which points presets at it; both scans are then waited for.
    tree().setSelectedFile (root.getChildFile ("Alpha/Inner"));
    waitForScans();
    ASSERT_TRUE (waitUntilLoaded (presets));
    // The preset can be selected at once because presets has finished loading.
    table.setSelectedFile (root.getChildFile ("Alpha/Inner/Plate 2.ovpreset"));

    ASSERT_EQ (table.getNumRows(), 3);
    EXPECT_EQ (table.getSelectedFile (0).getFileName(), "Plate 2.ovpreset");

    const auto image = browser.createComponentSnapshot (browser.getLocalBounds());
    EXPECT_TRUE (savu::test::saveSnapshot (image, "PresetBrowser.png"));

    // The same browser as the framework's editors show it.
    ov::pluginCore::LookAndFeel frameworkLook;
    browser.setLookAndFeel (&frameworkLook);
    const auto framed = browser.createComponentSnapshot (browser.getLocalBounds());
    // Reset before frameworkLook goes out of scope, which happens before browser is destroyed.
    browser.setLookAndFeel (nullptr);
    EXPECT_TRUE (savu::test::saveSnapshot (framed, "PresetBrowserFrameworkLook.png"));
}
