/*
 * Tests for the presets bar: its menu built from the user, factory and designer preset folders,
 * its Save, Save as, Init and Show location items, its previous and next buttons, its button text,
 * and its layout and chevron colours. The fixture gives each test temporary folders, an author
 * processor that writes preset files, and a processor whose presets manager the bar follows.
 * SaveAsSetup replaces the system save dialog with a recorded request that the test answers later.
 * Most tests call the bar's static menu callback or buttonClicked directly, then check the
 * manager's current file, its dirty flag and the processor's mix value. Tests that need a real
 * window or alert skip when there is no display, and several pump messages until the button text
 * matches.
 */
#include "pluginCore/gui/shell/PresetsBar.h"

#include "pluginCore/gui/platform/ExternalOpener.h"
#include "pluginCore/gui/look/LookAndFeel.h"
#include "pluginCore/gui/look/ComponentPropertyKeys.h"
#include "tests/pluginCore/support/MenuDescription.h"
#include "tests/support/MessagePump.h"
#include "tests/pluginCore/support/TestProcessor.h"
#include "tests/support/TemporaryDataFolders.h"
#include "tests/support/TestDisplay.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <thread>
#include <vector>

using ov::pluginCore::PresetsBar;
using savu::test::describeMenu;
using savu::test::TestProcessor;

namespace
{
// Fixture whose members are built in declaration order: dataFolders first, because folders is
// derived from its root, then the two processors over those same folders. The bar is created only
// on demand by makeBar.
class PresetsBarTest : public ::testing::Test
{
protected:
    // Both processors share one set of folders, so a file the author writes is one the processor
    // under test can list and load.
    PresetsBarTest()
        : folders (makeFolders (dataFolders.getRoot().getChildFile ("presets"))),
          author (folders),
          processor (folders)
    {
        // Only the processor under test registers parameter listeners. The author only writes
        // files, and its values never reach the bar.
        processor.registerParameterListeners();
    }

    // Deleting the bar in the destructor body means it goes while the processor owning its
    // manager, and the look and feel it was given, still exist.
    ~PresetsBarTest() override { bar.reset(); }

    /** The test processor's folders, with the initial preset in a sub-folder
        of the factory folder. */
    static ov::pluginCore::PresetFolders makeFolders (const juce::File& root)
    {
        // The initial preset sits in factory/Basics, so that folder appears in the menu even when
        // it holds nothing else to list.
        auto result = TestProcessor::foldersBelow (root);
        result.initPresetFile = result.factoryFolder.getChildFile ("Basics/Init.tpreset");
        return result;
    }

    /** A valid preset file at the path below the root of the preset folders. */
    juce::File writePreset (const juce::String& pathBelowRoot, float mix = 50.0f)
    {
        // Paths are taken below the parent of the user folder, so "user/A.tpreset" or
        // "factory/X.tpreset" chooses the folder by its first part.
        const auto file = folders.userFolder.getParentDirectory().getChildFile (pathBelowRoot);
        file.getParentDirectory().createDirectory();
        // The file is written by the separate author processor, so the processor under test keeps
        // its own state and current file. The mix value lets a test tell after a load which file
        // was read.
        author.setValue ("mix", mix);
        EXPECT_TRUE (author.getPresetsManager().savePreset (file, false)) << pathBelowRoot;
        return file;
    }

    // Each call replaces any earlier bar. 342 by 77 is the header size whose layout
    // LayoutAtItsHeaderSize checks.
    PresetsBar& makeBar()
    {
        bar = std::make_unique<PresetsBar> (manager());
        bar->setLookAndFeel (&lookAndFeel);
        bar->setSize (342, 77);
        return *bar;
    }

    // The bar and every expectation go through the same manager, the one owned by the processor
    // under test.
    ov::pluginCore::PresetsManager& manager() { return processor.getPresetsManager(); }

    juce::String buttonText() const { return bar->getPresetsButton().getButtonText(); }

    // The button text changes on the message thread after the manager changes, so tests pump
    // messages until it matches. This returns false if the pump gives up first.
    bool pumpUntilText (const juce::String& text)
    {
        return savu::test::pumpMessagesUntil ([&] { return buttonText() == text; });
    }

    savu::test::TemporaryDataFolders dataFolders;
    ov::pluginCore::PresetFolders folders;
    TestProcessor author;
    TestProcessor processor;
    ov::pluginCore::LookAndFeel lookAndFeel;
    // Declared last, so no other member is destroyed before it.
    std::unique_ptr<PresetsBar> bar;
};

/** A processor whose presets carry the product's extension, ".ovpreset",
    with its presets bar and a save dialog that the test answers as the
    user would, instead of the system's. */
struct SaveAsSetup
{
    using Request = ov::pluginCore::PresetsManager::SaveDialogRequest;

    // The dialog stub records each request and keeps its answer callback, so the dialog stays open
    // until answerDialog is called.
    explicit SaveAsSetup (const ov::pluginCore::PresetFolders& testFolders)
        : folders (withProductExtension (testFolders)),
          processor (folders),
          bar (processor.getPresetsManager())
    {
        processor.registerParameterListeners();
        // Requests are kept in order, so a test can count how many dialogs a choice opened and
        // inspect their fields.
        manager().setSaveDialog ([this] (const Request& request, std::function<void (const juce::File&)> answer)
        {
            requests.push_back (request);
            pendingAnswer = std::move (answer);
        });
    }

    // Uses the product extension and no initial preset, so bars built from these folders have no
    // Init item.
    static ov::pluginCore::PresetFolders withProductExtension (ov::pluginCore::PresetFolders result)
    {
        result.presetExtension = ".ovpreset";
        result.initPresetFile = juce::File();
        return result;
    }

    ov::pluginCore::PresetsManager& manager() { return processor.getPresetsManager(); }

    // Resolves a path typed relative to the user folder; answerDialog and the tests use it to name
    // expected files.
    juce::File user (const juce::String& path) const { return folders.userFolder.getChildFile (path); }

    /** A preset of this product below the user folder, holding the mix value. */
    juce::File writePreset (const juce::String& path, float mix)
    {
        // A local author processor, so writing a preset leaves the setup's own processor, its
        // values and its current file untouched.
        TestProcessor author (folders);
        author.setValue ("mix", mix);
        const auto file = user (path);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (author.getPresetsManager().savePreset (file, false)) << path;
        return file;
    }

    /** Closes the open dialog with the file typed into it, relative to the
        user folder; an empty path cancels. */
    void answerDialog (const juce::String& typedPath)
    {
        // Fails the test if no dialog is open, which catches a choice that was expected to open
        // one and didn't.
        ASSERT_TRUE (pendingAnswer != nullptr) << "no dialog open";
        auto answer = std::move (pendingAnswer);
        // The callback is moved out and the member cleared before it runs. A moved-from
        // std::function has unspecified contents, and the answer could open a new dialog whose
        // callback must not then be lost.
        pendingAnswer = nullptr;
        // An empty typed path answers with a default File, which the code treats as cancelling.
        answer (typedPath.isEmpty() ? juce::File() : user (typedPath));
    }

    // Declared before processor and bar, which are both built from it.
    const ov::pluginCore::PresetFolders folders;
    TestProcessor processor;
    PresetsBar bar;
    std::vector<Request> requests;
    std::function<void (const juce::File&)> pendingAnswer;
};

/** The modal alert window on screen, if any. */
juce::AlertWindow* openAlertWindow()
{
    // Returns the first AlertWindow among the current modal components, or nullptr when none is an
    // alert.
    auto& modal = *juce::ModalComponentManager::getInstance();

    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (i)))
            return alert;

    return nullptr;
}

// Looks only at direct children, which is where the alert tests find the Overwrite and Cancel
// buttons.
juce::TextButton* buttonOf (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
            return button;

    return nullptr;
}
} // namespace

// Builds folders holding files that should be listed, a hidden preset, a text file, an initial
// preset and a designer folder with no presets. It then checks the whole menu and the file paths
// behind its numbered items.
TEST_F (PresetsBarTest, MenuListsEachSectionInNaturalOrderIgnoringCase)
{
    writePreset ("user/Preset 10.tpreset");
    writePreset ("user/preset 2.tpreset");
    writePreset ("user/alpha.tpreset");
    const auto current = writePreset ("user/Bank/b1.tpreset");
    writePreset ("user/My.Song.tpreset");
    writePreset ("user/.hidden.tpreset");
    folders.userFolder.getChildFile ("notes.txt").replaceWithText ("not a preset");
    writePreset ("factory/Basics/Init.tpreset");
    writePreset ("factory/Factory A.tpreset");
    folders.designerFolder.getChildFile ("Nothing").createDirectory();
    folders.designerFolder.getChildFile ("Nothing/readme.txt").replaceWithText ("no presets here");

    // Loading b1 makes it the current preset, which ticks both it and its Bank folder in the
    // expected lines.
    ASSERT_TRUE (manager().loadPreset (current));
    auto& presetsBar = makeBar();

    // Folders and files interleave in one order; the initial preset is never
    // listed, so its folder is a disabled, empty sub-menu; the designer
    // folder has no presets and no section.
    const juce::StringArray expected {
        "1 Save", "2 Save as...", "---", "3 Init", "4 Show presets location...",
        "# User Presets",
        "5 alpha",
        "> Bank [x]",
        "  6 b1 [x]",
        "7 My.Song",
        "8 preset 2",
        "9 Preset 10",
        "# Olvane Presets",
        "> Basics [off]",
        "10 Factory A",
    };
    // In these lines "---" is a separator, "#" a section header, ">" a sub-menu whose items are
    // indented, "[x]" a ticked item and "[off]" a disabled one. "preset 2" comes before "Preset
    // 10" because digits are compared as numbers and case is ignored, and "My.Song" keeps its dot
    // because only the extension is taken off.
    EXPECT_EQ (describeMenu (presetsBar.getPresetsMenu()), expected) << describeMenu (presetsBar.getPresetsMenu()).joinIntoString ("\n");

    const auto user = folders.userFolder;
    const juce::StringArray expectedPaths {
        user.getChildFile ("alpha.tpreset").getFullPathName(),
        current.getFullPathName(),
        user.getChildFile ("My.Song.tpreset").getFullPathName(),
        user.getChildFile ("preset 2.tpreset").getFullPathName(),
        user.getChildFile ("Preset 10.tpreset").getFullPathName(),
        folders.factoryFolder.getChildFile ("Factory A.tpreset").getFullPathName(),
    };
    // The paths follow menu order and leave out the Init item. Id 5 maps to index 0, so id 7
    // ("My.Song") is index 2.
    EXPECT_EQ (presetsBar.getMenuFilePaths(), expectedPaths);
    // Files are numbered from 5, after the four fixed items, even though the Init item takes id 3
    // and the Show location item takes id 4.
    EXPECT_EQ (presetsBar.getFirstFileItemId(), 5);
}

// The Init item depends on the initial preset file existing as a regular, non-hidden file with the
// preset extension. Each case points the folders at a different file.
TEST_F (PresetsBarTest, InitItemOnlyForAnInitialPresetThatIsAPresetFile)
{
    writePreset ("user/A.tpreset");

    struct Case
    {
        const char* name;
        juce::String initPath; // below the root of the preset folders; empty: none
        bool listed;
    };

    const Case cases[] = {
        { "present", "factory/Init.tpreset", true },
        { "missing", "factory/Gone.tpreset", false },
        { "hidden", "factory/.Init.tpreset", false },
        { "other extension", "factory/Init.xml", false },
        { "a folder", "factory/Folder.tpreset", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        auto caseFolders = folders;
        // The initial preset path is set below the root of the preset folders, the same way
        // writePreset resolves its paths.
        caseFolders.initPresetFile = folders.userFolder.getParentDirectory().getChildFile (c.initPath);

        // "Folder.tpreset" is made a directory and "Gone.tpreset" is never created. Every other
        // case gets a small file with the test product's root tag.
        if (c.initPath == "factory/Folder.tpreset")
            caseFolders.initPresetFile.createDirectory();
        else if (c.initPath != "factory/Gone.tpreset")
            caseFolders.initPresetFile.replaceWithText ("<TestPlugin/>");

        TestProcessor caseProcessor (caseFolders);
        // This bar is built without makeBar: it follows the case's own processor and needs no look
        // and feel to build a menu.
        PresetsBar caseBar (caseProcessor.getPresetsManager());
        const auto lines = describeMenu (caseBar.getPresetsMenu());

        EXPECT_EQ (lines.contains ("3 Init"), c.listed) << lines.joinIntoString ("\n");
        EXPECT_TRUE (lines.contains ("---"));
        // Without Init, the Show location item directly follows the separator.
        EXPECT_EQ (lines[lines.indexOf ("---") + 1], c.listed ? "3 Init" : "4 Show presets location...");

        // Removes this case's file so that later cases see only their own initial preset under the
        // factory folder.
        caseFolders.initPresetFile.deleteRecursively();
    }
}

// Save should be enabled only when the current file is an existing, writable file somewhere below
// the user folder. Each case below sets a different current file on the same bar.
TEST_F (PresetsBarTest, SaveIsOfferedOnlyForAWritableFileInsideTheUserFolder)
{
    const auto userPreset = writePreset ("user/Deep/Mine.tpreset");
    const auto factoryPreset = writePreset ("factory/Theirs.tpreset");
    const auto designerPreset = writePreset ("designer/Designed.tpreset");

    // As root every existing file counts as writable; a path below a regular
    // file can be written by nobody.
    const auto blocker = folders.userFolder.getChildFile ("blocker");
    // A path below a regular file cannot exist, so it tests the "not writable" rule even under
    // root, where permission bits are not enforced.
    blocker.replaceWithText ("a file, not a folder");

    struct Case
    {
        const char* name;
        juce::File current;
        bool saveEnabled;
    };

    const Case cases[] = {
        { "no preset", juce::File(), false },
        { "user preset at depth", userPreset, true },
        { "factory preset", factoryPreset, false },
        { "designer preset", designerPreset, false },
        { "below a regular file", blocker.getChildFile ("Nope.tpreset"), false },
        { "missing user preset", folders.userFolder.getChildFile ("Gone.tpreset"), false },
        { "the user folder itself", folders.userFolder, false },
    };

    auto& presetsBar = makeBar();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The menu is rebuilt explicitly after the current file changes, before its lines are
        // read.
        manager().setCurrentPresetFile (c.current);
        presetsBar.createPresetsMenu();

        const auto lines = describeMenu (presetsBar.getPresetsMenu());
        EXPECT_EQ (lines[0], c.saveEnabled ? "1 Save" : "1 Save [off]");
        EXPECT_EQ (lines[1], "2 Save as...");
    }

    // A read-only file: only testable when permissions are enforced.
    if (geteuid() != 0)
    {
        // Under root, mode 0444 would not stop a write, so this case runs only for other users.
        ASSERT_EQ (chmod (userPreset.getFullPathName().toRawUTF8(), 0444), 0);
        manager().setCurrentPresetFile (userPreset);
        presetsBar.createPresetsMenu();
        EXPECT_EQ (describeMenu (presetsBar.getPresetsMenu())[0], "1 Save [off]");
        // Restores the file's mode after the check.
        chmod (userPreset.getFullPathName().toRawUTF8(), 0644);
    }
}

// "Save" is chosen from a menu built earlier: what it saves over is checked
// again at the click.
TEST_F (PresetsBarTest, SaveChecksTheCurrentPresetAgainWhenChosen)
{
    // Saved with mix 20 and loaded, so Save is enabled in the menu built next.
    const auto userPreset = writePreset ("user/Mine.tpreset", 20.0f);
    ASSERT_TRUE (manager().loadPreset (userPreset));
    auto& presetsBar = makeBar();
    ASSERT_EQ (describeMenu (presetsBar.getPresetsMenu())[0], "1 Save");

    // Since the menu was built, a host restore (say) made a file outside the
    // user folder the current preset.
    const auto victim = dataFolders.getRoot().getChildFile ("outside.tpreset");
    victim.replaceWithText ("precious");
    manager().setCurrentPresetFile (victim);
    processor.setValue ("mix", 90.0f);

    // Calling the callback with the Save id acts like choosing Save from the menu built while Mine
    // was current.
    PresetsBar::presetsMenuCallback (PresetsBar::saveItemId, &presetsBar);
    // The outside file keeps its text and the manager stays dirty, which shows that nothing was
    // saved.
    EXPECT_EQ (victim.loadFileAsString(), "precious");
    EXPECT_TRUE (manager().isDirty());

    // Nor is anything written below a regular file.
    const auto blocker = folders.userFolder.getChildFile ("blocker");
    blocker.replaceWithText ("x");
    manager().setCurrentPresetFile (blocker.getChildFile ("Nope.tpreset"));
    PresetsBar::presetsMenuCallback (PresetsBar::saveItemId, &presetsBar);
    EXPECT_EQ (blocker.loadFileAsString(), "x");
    EXPECT_TRUE (manager().isDirty());

    // The user's own preset is saved over, without a reload.
    manager().setCurrentPresetFile (userPreset);
    PresetsBar::presetsMenuCallback (PresetsBar::saveItemId, &presetsBar);
    EXPECT_FALSE (manager().isDirty());
    // The mix of 90 set before the first Save attempt is what ends up in the user's file.
    EXPECT_TRUE (userPreset.loadFileAsString().contains ("<PARAM id=\"mix\" value=\"90.0\"/>"));
}

TEST_F (PresetsBarTest, MenuChoicesLoadPresetsAndDismissalDoesNothing)
{
    const auto a = writePreset ("user/A.tpreset", 10.0f);
    const auto b = writePreset ("user/B.tpreset", 20.0f);
    const auto init = writePreset ("factory/Basics/Init.tpreset", 30.0f);
    auto& presetsBar = makeBar();
    // With no other user presets, A is id 5 and B is id 6. The initial preset is not among the
    // listed paths.
    ASSERT_EQ (presetsBar.getMenuFilePaths(), juce::StringArray (a.getFullPathName(), b.getFullPathName()));

    // Id 6 is index 1 of the menu paths, which is B with mix 20.
    PresetsBar::presetsMenuCallback (6, &presetsBar);
    EXPECT_EQ (manager().getCurrentPresetFile(), b);
    EXPECT_FLOAT_EQ (processor.value ("mix"), 20.0f);

    // The Init id loads the initial preset even though its file has no numbered item.
    PresetsBar::presetsMenuCallback (PresetsBar::initItemId, &presetsBar);
    EXPECT_EQ (manager().getCurrentPresetFile(), init);
    EXPECT_FLOAT_EQ (processor.value ("mix"), 30.0f);

    // 0 is a dismissed menu, -1 and 1000 are out of range, and 7 is one past the two files. A null
    // bar with the valid id 5 must also be ignored. In every case the init preset stays current.
    for (const auto result : { 0, -1, 7, 1000 })
    {
        PresetsBar::presetsMenuCallback (result, &presetsBar);
        PresetsBar::presetsMenuCallback (5, nullptr);
        EXPECT_EQ (manager().getCurrentPresetFile(), init) << result;
    }
}

TEST_F (PresetsBarTest, ShowPresetsLocationRevealsTheUserFolderThroughTheOpener)
{
    const auto preset = writePreset ("user/Sub/A.tpreset");
    auto& presetsBar = makeBar();
    manager().setCurrentPresetFile (preset);

    juce::StringArray log;
    // For this scope, the override sends file reveals and URL opens into the log instead of the
    // system.
    const ov::pluginCore::ExternalOpener::ScopedOverride openers (
        [&] (const juce::File& file) { log.add ("reveal " + file.getFullPathName()); },
        [&] (const juce::URL& url) { log.add ("open " + url.toString (false)); });

    PresetsBar::presetsMenuCallback (PresetsBar::showPresetsLocationItemId, &presetsBar);

    // The user folder itself, not the current preset or its sub-folder.
    EXPECT_EQ (log, juce::StringArray ("reveal " + folders.userFolder.getFullPathName()));
    EXPECT_EQ (manager().getCurrentPresetFile(), preset);
}

TEST_F (PresetsBarTest, PreviousAndNextWrapAroundTheMenu)
{
    // In menu order these are A, B, then the Sub folder holding C, so C is the last listed preset.
    const juce::File presets[] = { writePreset ("user/A.tpreset"), writePreset ("user/B.tpreset"),
                                   writePreset ("user/Sub/C.tpreset") };
    const auto unlisted = writePreset ("factory/Basics/Init.tpreset");

    struct Case
    {
        const char* name;
        juce::File current;
        juce::File afterPrevious, afterNext;
    };

    // Previous from the first preset wraps to the last, and next from the last wraps to the first.
    // From a preset that isn't listed, or from none, both buttons go to the first listed preset.
    const Case cases[] = {
        { "first", presets[0], presets[2], presets[1] },
        { "middle", presets[1], presets[0], presets[2] },
        { "last, in a sub-menu", presets[2], presets[1], presets[0] },
        { "not listed", unlisted, presets[0], presets[0] },
        { "none", juce::File(), presets[0], presets[0] },
    };

    auto& presetsBar = makeBar();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        manager().setCurrentPresetFile (c.current);
        // buttonClicked is called directly, so no display or mouse event is involved.
        presetsBar.buttonClicked (&presetsBar.getPreviousButton());
        EXPECT_EQ (manager().getCurrentPresetFile(), c.afterPrevious);

        manager().setCurrentPresetFile (c.current);
        presetsBar.buttonClicked (&presetsBar.getNextButton());
        EXPECT_EQ (manager().getCurrentPresetFile(), c.afterNext);
    }
}

// Files that are listed (they have the extension) but do not load: the
// buttons go on past them in their own direction, once round at most.
TEST_F (PresetsBarTest, PreviousAndNextPassOverPresetsThatDoNotLoad)
{
    // Keeps the text of a valid preset, then empties the user folder so that each case lists only
    // its own files.
    const auto goodText = writePreset ("user/Good.tpreset").loadFileAsString();
    folders.userFolder.deleteRecursively();
    folders.userFolder.createDirectory();

    // A file one byte over the limit; at the limit the same document loads.
    auto padded = [&goodText] (std::size_t size)
    {
        // Pads the document with spaces up to the given byte count. For a 300-byte document and a
        // size of 1000, it appends 700 spaces.
        return goodText + juce::String::repeatedString (" ", (int) (size - (std::size_t) goodText.getNumBytesAsUTF8()));
    };
    const auto limit = ov::pluginCore::PresetsManager::maxPresetFileBytes;
    const auto atLimit = dataFolders.getRoot().getChildFile ("AtLimit.tpreset");
    // A file exactly at the limit must load, which shows that the 's' files fail only because of
    // their extra byte. The file sits outside the user folder, so it is never listed.
    ASSERT_TRUE (atLimit.replaceWithText (padded (limit), false, false, nullptr));
    ASSERT_TRUE (manager().loadPreset (atLimit));
    // Clears the current file that the at-limit load set.
    manager().setCurrentPresetFile ({});

    const auto tag = processor.getStateTagName();
    // The state element's tag must appear in the text for the 'f' renaming to produce another
    // product's preset.
    ASSERT_TRUE (goodText.contains ("<" + tag));

    // 'g' loads; 'm' is malformed, 's' one byte over the size limit, 'f'
    // another product's preset. The files are P1, P2... in this order, and
    // each good one holds its own mix value.
    auto contentOf = [&] (juce::juce_wchar kind, int index)
    {
        switch (kind)
        {
            case 'm': return goodText.substring (0, goodText.length() / 2);
            case 's': return padded (limit + 1);
            // Renames both the opening and closing tags, so the document stays well-formed but
            // belongs to another product.
            case 'f': return goodText.replace ("<" + tag, "<OtherProduct").replace ("</" + tag, "</OtherProduct");
            // A good file at index 3 gets mix 30.0, so the mix read back after a click tells which
            // file loaded.
            default:  return goodText.replace ("<PARAM id=\"mix\" value=\"50.0\"/>",
                                               "<PARAM id=\"mix\" value=\"" + juce::String (index * 10) + ".0\"/>");
        }
    };
    // writePreset saved mix 50, so this checks that the replacement in contentOf finds its target.
    ASSERT_TRUE (goodText.contains ("<PARAM id=\"mix\" value=\"50.0\"/>"));

    struct Case
    {
        const char* name;
        const char* kinds;
        int current;                    // index into the files; -1: a preset not in the menu
        int afterPrevious, afterNext;   // index of the preset then current; -1: nothing changed
    };

    // For example, in "gmsfgg" from P1, next passes P2, P3 and P4 to reach P5 (index 4), and
    // previous wraps to P6 (index 5). From the unlisted preset the search starts at the first file
    // and moves in the button's direction. So for "mgg", previous wraps from the failing P1 to P3.
    // When no other file loads, nothing changes.
    const Case cases[] = {
        { "malformed between good ones", "gmg", 0, 2, 2 },
        { "malformed, backwards", "gmg", 2, 0, 0 },
        { "too large between good ones", "gsg", 0, 2, 2 },
        { "too large, backwards", "gsg", 2, 0, 0 },
        { "foreign between good ones", "gfg", 0, 2, 2 },
        { "foreign, backwards", "gfg", 2, 0, 0 },
        { "all three kinds in a row", "gmsfgg", 0, 5, 4 },
        { "all three kinds, backwards", "gmsfgg", 4, 0, 5 },
        { "wrapping past the end", "ggmf", 1, 0, 0 },
        { "wrapping past the start", "mfgg", 2, 3, 3 },
        { "not listed, the first does not load", "mgg", -1, 2, 1 },
        { "not listed, the first loads", "gmg", -1, 0, 0 },
        { "nothing else loads", "mgsf", 1, -1, -1 },
        { "nothing loads", "msf", 0, -1, -1 },
        { "nothing loads, not listed", "msf", -1, -1, -1 },
    };

    // A valid preset outside the folders, used as the current preset in the "not listed" cases.
    const auto unlisted = dataFolders.getRoot().getChildFile ("Unlisted.tpreset");
    unlisted.replaceWithText (goodText);
    auto& presetsBar = makeBar();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        folders.userFolder.deleteRecursively();
        folders.userFolder.createDirectory();

        juce::Array<juce::File> files;
        const juce::String kinds (c.kinds);

        for (int i = 0; i < kinds.length(); ++i)
        {
            files.add (folders.userFolder.getChildFile ("P" + juce::String (i + 1) + ".tpreset"));
            // Files are written without a byte-order mark, so their sizes match the padding
            // exactly.
            ASSERT_TRUE (files.getLast().replaceWithText (contentOf (kinds[i], i + 1), false, false, nullptr));
        }

        presetsBar.createPresetsMenu();
        // Every file has the extension, so all of them are listed, including those that won't
        // load.
        ASSERT_EQ (presetsBar.getMenuFilePaths().size(), files.size());

        for (const auto& [button, expected] : { std::pair (&presetsBar.getPreviousButton(), c.afterPrevious),
                                                std::pair (&presetsBar.getNextButton(), c.afterNext) })
        {
            SCOPED_TRACE (button == &presetsBar.getNextButton() ? "next" : "previous");

            const auto start = c.current < 0 ? unlisted : files[c.current];
            manager().setCurrentPresetFile (start);
            // Setting mix to 1 before each click means a failed step leaves mix at 1 and the
            // manager dirty, while a load sets it to (index + 1) * 10.
            processor.setValue ("mix", 1.0f);

            presetsBar.buttonClicked (button);

            if (expected < 0)
            {
                EXPECT_EQ (manager().getCurrentPresetFile(), start);
                EXPECT_FLOAT_EQ (processor.value ("mix"), 1.0f);
                EXPECT_TRUE (manager().isDirty());
            }
            else
            {
                EXPECT_EQ (manager().getCurrentPresetFile(), files[expected]);
                EXPECT_FLOAT_EQ (processor.value ("mix"), (float) ((expected + 1) * 10));
            }
        }
    }
}

// The menu may have been built long before: previous and next take the
// presets that the folders hold at the click.
TEST_F (PresetsBarTest, PreviousAndNextStepThroughThePresetsAsTheFoldersHoldThemAtTheClick)
{
    struct Step
    {
        char button;            // 'p' previous, 'n' next
        const char* expected;   // the preset then current
    };

    struct Case
    {
        const char* name;
        // Each change runs after the menu was built listing Alpha, Charlie and Echo, so the steps
        // show whether the buttons use the folder contents at the click rather than that menu.
        std::function<void (SaveAsSetup&)> change;   // after the bar has listed Alpha, Charlie and Echo
        std::vector<Step> steps;
    };

    const Case cases[] = {
        { "Bravo saved through Save as",
          [] (SaveAsSetup& setup)
          {
              setup.processor.setValue ("mix", 70.0f);
              PresetsBar::presetsMenuCallback (PresetsBar::saveAsItemId, &setup.bar);
              setup.answerDialog ("Bravo");
          },
          { { 'p', "Alpha" }, { 'n', "Bravo" }, { 'n', "Charlie" }, { 'p', "Bravo" } } },
        { "Bravo added outside the plug-in",
          [] (SaveAsSetup& setup) { setup.writePreset ("Bravo.ovpreset", 70.0f); },
          { { 'n', "Bravo" }, { 'n', "Charlie" }, { 'p', "Bravo" }, { 'p', "Alpha" } } },
        { "Charlie removed outside the plug-in",
          [] (SaveAsSetup& setup) { ASSERT_TRUE (setup.user ("Charlie.ovpreset").deleteFile()); },
          { { 'n', "Echo" }, { 'p', "Alpha" }, { 'p', "Echo" } } },
    };

    // Each preset's mix value, so the mix after a step identifies which file was loaded.
    const std::map<juce::String, float> mixOf { { "Alpha", 10.0f }, { "Bravo", 70.0f }, { "Charlie", 30.0f }, { "Echo", 50.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SaveAsSetup setup (folders);
        // Each case starts from an empty user folder. writePreset recreates it through
        // createDirectory on the file's parent.
        setup.folders.userFolder.deleteRecursively();

        for (const auto* name : { "Alpha", "Charlie", "Echo" })
            setup.writePreset (juce::String (name) + ".ovpreset", mixOf.at (name));

        ASSERT_TRUE (setup.manager().loadPreset (setup.user ("Alpha.ovpreset")));
        setup.bar.createPresetsMenu();
        ASSERT_EQ (setup.bar.getMenuFilePaths().size(), 3);

        c.change (setup);

        for (const auto& step : c.steps)
        {
            SCOPED_TRACE (juce::String (step.button == 'n' ? "next to " : "previous to ") + step.expected);
            setup.bar.buttonClicked (step.button == 'n' ? &setup.bar.getNextButton() : &setup.bar.getPreviousButton());
            EXPECT_EQ (setup.manager().getCurrentPresetFile(), setup.user (juce::String (step.expected) + ".ovpreset"));
            EXPECT_FLOAT_EQ (setup.processor.value ("mix"), mixOf.at (step.expected));
        }
    }
}

TEST_F (PresetsBarTest, TheSaveAsItemOpensTheSaveDialog)
{
    SaveAsSetup setup (folders);
    const auto existing = setup.writePreset ("A.ovpreset", 10.0f);
    ASSERT_TRUE (setup.manager().loadPreset (existing));
    setup.bar.createPresetsMenu();
    ASSERT_EQ (describeMenu (setup.bar.getPresetsMenu())[1], "2 Save as...");

    // No other choice opens it.
    for (const auto result : { 0, (int) PresetsBar::saveItemId, (int) PresetsBar::initItemId, 5 })
        PresetsBar::presetsMenuCallback (result, &setup.bar);

    EXPECT_TRUE (setup.requests.empty());

    PresetsBar::presetsMenuCallback (PresetsBar::saveAsItemId, &setup.bar);
    ASSERT_EQ (setup.requests.size(), 1u);
    const auto& request = setup.requests.front();
    // The request starts in the user folder and filters by the product extension, and its flags
    // ask the dialog to warn about overwriting.
    EXPECT_EQ (request.title, "save...");
    EXPECT_EQ (request.startFolder, setup.folders.userFolder);
    EXPECT_EQ (request.pattern, "*.ovpreset");
    EXPECT_EQ (request.flags, juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting);

    // Cancelled: nothing is written and the preset stays.
    setup.processor.setValue ("mix", 80.0f);
    // An empty answer cancels. Only A exists in the user folder afterwards, and the mix change is
    // still unsaved.
    setup.answerDialog ({});
    EXPECT_EQ (setup.folders.userFolder.findChildFiles (juce::File::findFilesAndDirectories, true).size(), 1);
    EXPECT_EQ (setup.manager().getCurrentPresetFile(), existing);
    EXPECT_TRUE (setup.manager().isDirty());

    // Confirmed: the sound is saved and loaded back as the current preset.
    PresetsBar::presetsMenuCallback (PresetsBar::saveAsItemId, &setup.bar);
    // With the extension already typed, the file is saved under exactly that name.
    setup.answerDialog ("B.ovpreset");
    EXPECT_EQ (setup.manager().getCurrentPresetFile(), setup.user ("B.ovpreset"));
    EXPECT_FALSE (setup.manager().isDirty());
    EXPECT_TRUE (setup.user ("B.ovpreset").loadFileAsString().contains ("<PARAM id=\"mix\" value=\"80.0\"/>"));
}

// JUCE's save dialogs on Linux return the name as typed, without the
// extension its pattern asks for.
TEST_F (PresetsBarTest, SaveAsKeepsTheTypedNameAndAddsTheExtension)
{
    struct Case
    {
        const char* typed;          // below the user folder
        const char* saved;          // below the user folder
        juce::StringArray section;  // the user presets in the menu afterwards
    };

    // The extension is added only when it is missing. Its check ignores case, so ".OVPRESET" is
    // kept as typed. "Warm.Tail" gets ".ovpreset" because ".Tail" is not the extension. A typed
    // sub-folder is kept.
    const Case cases[] = {
        { "Warm Tail", "Warm Tail.ovpreset", { "5 A", "6 Warm Tail [x]", "7 Z" } },
        { "Warm.Tail", "Warm.Tail.ovpreset", { "5 A", "6 Warm.Tail [x]", "7 Z" } },
        { "Warm Tail.ovpreset", "Warm Tail.ovpreset", { "5 A", "6 Warm Tail [x]", "7 Z" } },
        { "Warm Tail.OVPRESET", "Warm Tail.OVPRESET", { "5 A", "6 Warm Tail [x]", "7 Z" } },
        { "Bank/Deep", "Bank/Deep.ovpreset", { "5 A", "> Bank [x]", "  6 Deep [x]", "7 Z" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        SaveAsSetup setup (folders);
        setup.folders.userFolder.deleteRecursively();
        const auto first = setup.writePreset ("A.ovpreset", 10.0f);
        const auto last = setup.writePreset ("Z.ovpreset", 20.0f);
        // The Bank folder must already exist for the typed "Bank/Deep" path to land in it.
        setup.user ("Bank").createDirectory();
        setup.processor.setValue ("mix", 70.0f);

        PresetsBar::presetsMenuCallback (PresetsBar::saveAsItemId, &setup.bar);
        setup.answerDialog (c.typed);

        const auto saved = setup.user (c.saved);
        EXPECT_TRUE (saved.existsAsFile());
        EXPECT_TRUE (saved.loadFileAsString().contains ("<PARAM id=\"mix\" value=\"70.0\"/>"));
        // When the extension was added, no file may exist under the bare typed name.
        if (saved != setup.user (c.typed))
        {
            EXPECT_FALSE (setup.user (c.typed).exists()) << "nothing under the name as typed";
        }

        EXPECT_EQ (setup.manager().getCurrentPresetFile(), saved);
        // No preset existed under the saved name, so no overwrite question appears.
        EXPECT_EQ (openAlertWindow(), nullptr) << "no file to ask about";

        // The button shows the saved file's name without its extension, for example "Warm Tail".
        EXPECT_TRUE (savu::test::pumpMessagesUntil ([&] { return setup.bar.getPresetsButton().getButtonText() == saved.getFileNameWithoutExtension(); }))
            << setup.bar.getPresetsButton().getButtonText();

        // Listed in the menu, ticked, and between its neighbours for previous and next.
        setup.bar.createPresetsMenu();
        const auto lines = describeMenu (setup.bar.getPresetsMenu());
        const auto header = lines.indexOf ("# User Presets");
        ASSERT_GE (header, 0) << lines.joinIntoString ("\n");
        // Takes every line after the user header. That is the whole user section, because these
        // folders hold no other presets.
        EXPECT_EQ (juce::StringArray (lines.strings.data() + header + 1, lines.size() - header - 1), c.section)
            << lines.joinIntoString ("\n");
        EXPECT_TRUE (setup.bar.getMenuFilePaths().contains (saved.getFullPathName()));

        // Next from A and previous from Z both land on the new preset, which is listed between
        // them.
        setup.manager().setCurrentPresetFile (first);
        setup.bar.buttonClicked (&setup.bar.getNextButton());
        EXPECT_EQ (setup.manager().getCurrentPresetFile(), saved);

        setup.manager().setCurrentPresetFile (last);
        setup.bar.buttonClicked (&setup.bar.getPreviousButton());
        EXPECT_EQ (setup.manager().getCurrentPresetFile(), saved);
        EXPECT_FLOAT_EQ (setup.processor.value ("mix"), 70.0f);
    }
}

// The dialog warned about the name it returned, not about that name with
// the extension: an existing preset under the latter is replaced only when
// the user says so.
TEST_F (PresetsBarTest, SaveAsAsksBeforeReplacingAPresetTheDialogDidNotWarnAbout)
{
    // The overwrite question is a modal alert window, which needs a display.
    SKIP_WITHOUT_DISPLAY();

    struct Case
    {
        const char* name;
        const char* typed;
        const char* answer;       // the button to click; nullptr: no question expected
        bool replaced;
        bool soundChanged = true; // since the current preset was loaded
    };

    const Case cases[] = {
        { "typed without the extension, answered yes", "Warm Tail", "Overwrite", true },
        { "typed without the extension, answered no", "Warm Tail", "Cancel", false },
        { "typed with the extension: the dialog asked", "Warm Tail.ovpreset", nullptr, true },
        // Nothing to clear: only the reload tells the bar of its new preset.
        { "the sound unchanged since the load, answered yes", "Warm Tail", "Overwrite", true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SaveAsSetup setup (folders);
        setup.folders.userFolder.deleteRecursively();
        const auto current = setup.writePreset ("A.ovpreset", 10.0f);
        const auto existing = setup.writePreset ("Warm Tail.ovpreset", 20.0f);
        const auto oldText = existing.loadFileAsString();
        ASSERT_TRUE (setup.manager().loadPreset (current));
        // With the sound unchanged, the mix stays at A's 10, and the replaced file must then hold
        // 10.
        const auto mix = c.soundChanged ? 80.0f : 10.0f; // A holds 10

        if (c.soundChanged)
            setup.processor.setValue ("mix", mix);

        // Waits until the bar shows A, starred when modified, so the check at the end sees a
        // change caused by Save as.
        ASSERT_TRUE (savu::test::pumpMessagesUntil ([&] { return setup.bar.getPresetsButton().getButtonText() == (c.soundChanged ? "A*" : "A"); }));

        PresetsBar::presetsMenuCallback (PresetsBar::saveAsItemId, &setup.bar);
        setup.answerDialog (c.typed);

        if (c.answer != nullptr)
        {
            auto* alert = openAlertWindow();
            ASSERT_NE (alert, nullptr) << "no question asked";
            EXPECT_EQ (alert->getName(), "File already exists");
            // While the question is open, the existing preset and the current file must both be
            // unchanged.
            EXPECT_EQ (existing.loadFileAsString(), oldText) << "replaced before the answer";
            EXPECT_EQ (setup.manager().getCurrentPresetFile(), current);

            auto* button = buttonOf (*alert, c.answer);
            ASSERT_NE (button, nullptr);
            button->triggerClick();
            // Waits for the alert to close, then pumps a little longer so that the save and reload
            // that follow the answer can run.
            ASSERT_TRUE (savu::test::pumpMessagesUntil ([] { return openAlertWindow() == nullptr; }));
            savu::test::pumpMessagesFor (50);
        }
        else
        {
            EXPECT_EQ (openAlertWindow(), nullptr);
        }

        // The bare typed name is never written, whatever the answer.
        EXPECT_FALSE (setup.user ("Warm Tail").exists());

        if (c.replaced)
        {
            // Replacing writes the current mix to the existing file and loads it back as a clean
            // current preset.
            EXPECT_TRUE (existing.loadFileAsString().contains ("<PARAM id=\"mix\" value=\"" + juce::String (mix, 1) + "\"/>"));
            EXPECT_EQ (setup.manager().getCurrentPresetFile(), existing);
            EXPECT_FALSE (setup.manager().isDirty());
        }
        else
        {
            EXPECT_EQ (existing.loadFileAsString(), oldText);
            EXPECT_EQ (setup.manager().getCurrentPresetFile(), current);
            EXPECT_TRUE (setup.manager().isDirty());
        }

        // The bar names the preset that is current now: "Save" writes that file.
        const auto shown = c.replaced ? juce::String ("Warm Tail") : juce::String ("A*");
        EXPECT_TRUE (savu::test::pumpMessagesUntil ([&] { return setup.bar.getPresetsButton().getButtonText() == shown; }))
            << setup.bar.getPresetsButton().getButtonText();
    }
}

// A bar left registered would be called on the manager's first change after
// the editor closed, long after it was deleted.
TEST_F (PresetsBarTest, ABarStopsListeningToTheManagerWhenDestroyed)
{
    const auto preset = writePreset ("user/A.tpreset", 30.0f);
    EXPECT_EQ (manager().getNumListeners(), 0);

    auto staying = std::make_unique<PresetsBar> (manager());
    makeBar();
    // Each bar adds one listener to the manager.
    EXPECT_EQ (manager().getNumListeners(), 2);

    bar.reset();
    EXPECT_EQ (manager().getNumListeners(), 1);

    // The other bar still follows: the destroyed one took out only itself.
    processor.setValue ("mix", 90.0f);
    // Loading the preset makes A current; the change to 60 after the load should then make the
    // remaining bar show "A*".
    ASSERT_TRUE (manager().loadPreset (preset));
    processor.setValue ("mix", 60.0f);
    EXPECT_TRUE (savu::test::pumpMessagesUntil ([&] { return staying->getPresetsButton().getButtonText() == "A*"; }))
        << staying->getPresetsButton().getButtonText();

    staying.reset();
    EXPECT_EQ (manager().getNumListeners(), 0);
}

// The fixture's initial preset file is never written, so there is no Init item. With no current
// file, Save is disabled and both buttons leave the current file empty.
TEST_F (PresetsBarTest, PreviousAndNextDoNothingWithoutPresets)
{
    auto& presetsBar = makeBar();
    presetsBar.buttonClicked (&presetsBar.getNextButton());
    presetsBar.buttonClicked (&presetsBar.getPreviousButton());
    EXPECT_EQ (manager().getCurrentPresetFile(), juce::File());
    EXPECT_EQ (describeMenu (presetsBar.getPresetsMenu()),
               juce::StringArray ("1 Save [off]", "2 Save as...", "---", "4 Show presets location..."));
}

TEST_F (PresetsBarTest, ButtonShowsTheFileNameAndAStarWhileModifiedFromTheAudioThread)
{
    const auto preset = writePreset ("user/Warm.Hall.tpreset");
    auto& presetsBar = makeBar();
    juce::ignoreUnused (presetsBar);
    // With no current preset, the button shows "Presets...".
    EXPECT_EQ (buttonText(), "Presets...");

    ASSERT_TRUE (manager().loadPreset (preset));
    // Only the last extension is removed, so "Warm.Hall" keeps its dot.
    EXPECT_TRUE (pumpUntilText ("Warm.Hall")) << buttonText();

    // Host automation on the audio thread.
    std::thread audio ([this] { processor.setValue ("mix", 77.0f); });
    audio.join();
    EXPECT_TRUE (pumpUntilText ("Warm.Hall*")) << buttonText();

    // Saving the current preset clears the star.
    ASSERT_TRUE (manager().saveCurrentPreset());
    EXPECT_TRUE (pumpUntilText ("Warm.Hall")) << buttonText();
}

TEST_F (PresetsBarTest, AHostRestoreShowsTheRestoredPreset)
{
    const auto first = writePreset ("user/First.tpreset");
    const auto second = writePreset ("user/Second.tpreset");

    // A separate processor with Second loaded and a changed gain, whose state chunk carries that
    // preset and the unsaved change.
    TestProcessor source (folders);
    source.registerParameterListeners();
    ASSERT_TRUE (source.getPresetsManager().loadPreset (second));
    source.setValue ("gain", -3.0f);
    juce::MemoryBlock chunk;
    source.getStateInformation (chunk);

    ASSERT_TRUE (manager().loadPreset (first));
    makeBar();
    ASSERT_TRUE (pumpUntilText ("First"));

    // The restore runs on another thread, as a host may do. The bar must then show the restored
    // preset, starred because of the gain change.
    std::thread host ([&] { processor.setStateInformation (chunk.getData(), (int) chunk.getSize()); });
    host.join();
    EXPECT_TRUE (pumpUntilText ("Second*")) << buttonText();

    // A restore that leaves no current preset leaves no old name either.
    TestProcessor empty (folders);
    // The current file lies outside the preset folders, so after the restore there is no current
    // preset and the button goes back to "Presets...".
    empty.getPresetsManager().setCurrentPresetFile (dataFolders.getRoot().getChildFile ("elsewhere/X.tpreset"));
    empty.getStateInformation (chunk);
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (manager().getCurrentPresetFile(), juce::File());
    EXPECT_TRUE (pumpUntilText ("Presets...")) << buttonText();
}

TEST_F (PresetsBarTest, LinksBackToAnAncestorAreNotFollowedIntoTheMenu)
{
    writePreset ("user/Top.tpreset");
    writePreset ("user/Loop/Inner.tpreset");
    const auto loop = folders.userFolder.getChildFile ("Loop");
    // createSymbolicLink makes the link at its argument, pointing to the file it is called on.
    // Here "back to user" inside Loop points to the user folder, an ancestor, and "back to loop"
    // points to Loop itself.
    ASSERT_TRUE (folders.userFolder.createSymbolicLink (loop.getChildFile ("back to user"), true));
    ASSERT_TRUE (loop.createSymbolicLink (loop.getChildFile ("back to loop"), true));
    // A link to a folder that is no ancestor is an ordinary sub-folder.
    writePreset ("factory/Shared/S.tpreset");
    // This link in Loop points to factory/Shared, which is not an ancestor of Loop, so it is
    // listed as an ordinary sub-folder.
    ASSERT_TRUE (folders.factoryFolder.getChildFile ("Shared").createSymbolicLink (loop.getChildFile ("shared"), true));

    // Followed, the links back would list each folder inside itself, path
    // after longer path: for far longer than a hang's wait.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    auto& presetsBar = makeBar();
    const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - start;

    // Building the bar builds the menu, so timing the build catches links being followed without
    // end.
    EXPECT_LT (elapsedMs, savu::test::hangTimeoutMs);
    // Neither link back appears, while "shared" appears inside Loop with its own S, numbered
    // before the factory copy of S.
    EXPECT_EQ (describeMenu (presetsBar.getPresetsMenu()),
               juce::StringArray ({ "1 Save [off]", "2 Save as...", "---", "4 Show presets location...",
                                    "# User Presets",
                                    "> Loop",
                                    "  5 Inner",
                                    "  > shared",
                                    "    6 S",
                                    "7 Top",
                                    "# Olvane Presets",
                                    "> Shared",
                                    "  8 S" }))
        << describeMenu (presetsBar.getPresetsMenu()).joinIntoString ("\n");
}

TEST_F (PresetsBarTest, LayoutAtItsHeaderSize)
{
    auto& presetsBar = makeBar();
    presetsBar.setSize (342, 77);

    // At 342 by 77, next is a 77-pixel square at the right, previous is 77 wide but inset to 53
    // pixels tall from y 12, and presets fills the 188 pixels between (342 - 2 * 77).
    EXPECT_EQ (presetsBar.getPreviousButton().getBounds(), juce::Rectangle<int> (0, 12, 77, 53));
    EXPECT_EQ (presetsBar.getNextButton().getBounds(), juce::Rectangle<int> (265, 0, 77, 77));
    EXPECT_EQ (presetsBar.getPresetsButton().getBounds(), juce::Rectangle<int> (77, 0, 188, 77));

    // Narrower than tall: the previous button takes the whole width.
    presetsBar.setSize (50, 77);
    EXPECT_EQ (presetsBar.getPreviousButton().getBounds(), juce::Rectangle<int> (0, 12, 50, 53));
    EXPECT_EQ (presetsBar.getNextButton().getBounds(), juce::Rectangle<int> (50, 0, 0, 77));
    EXPECT_EQ (presetsBar.getPresetsButton().getBounds(), juce::Rectangle<int> (50, 0, 0, 77));
}

TEST_F (PresetsBarTest, ALookAndFeelThatLaysTheBarOutIsTheOnlyLayout)
{
    // A look and feel that implements the layout method, counts its calls, and moves only the
    // presets button.
    struct LayingOut : public ov::pluginCore::LookAndFeel, public PresetsBar::LookAndFeelMethods
    {
        void layoutPresetsBar (PresetsBar& laidOut, juce::Button& presets, juce::Button& previous, juce::Button& next) override
        {
            ++calls;
            EXPECT_EQ (&presets, &laidOut.getPresetsButton());
            EXPECT_EQ (&previous, &laidOut.getPreviousButton());
            EXPECT_EQ (&next, &laidOut.getNextButton());
            // Only presets is moved, so the other buttons show whether the default layout also
            // ran.
            presets.setBounds (1, 2, 3, 4);
        }

        int calls = 0;
    } layingOut;

    auto& presetsBar = makeBar();
    presetsBar.setLookAndFeel (&layingOut);
    presetsBar.setSize (400, 90);

    EXPECT_GE (layingOut.calls, 1);
    EXPECT_EQ (presetsBar.getPresetsButton().getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
    // Next keeps the bounds from the 342 by 77 default layout even at 400 by 90, so the default
    // layout did not run after this look and feel took over.
    EXPECT_EQ (presetsBar.getNextButton().getBounds(), juce::Rectangle<int> (265, 0, 77, 77)) << "left where the default layout put it";
    // Puts the fixture's look and feel back before layingOut goes out of scope, because the bar
    // outlives it.
    presetsBar.setLookAndFeel (&lookAndFeel);
}

TEST_F (PresetsBarTest, ChevronsTakeTheirColoursFromTheBarColour)
{
    auto& presetsBar = makeBar();
    // Changing the bar's colour is expected to recolour both chevrons without any other call.
    presetsBar.setColour (PresetsBar::colourId, juce::Colour (0xff204060));
    const auto base = juce::Colour (0xff204060);

    auto fillOf = [] (juce::Drawable* drawable)
    {
        auto* path = dynamic_cast<juce::DrawablePath*> (drawable);
        return path != nullptr ? path->getFill().colour : juce::Colour();
    };

    for (auto* button : { &presetsBar.getNextButton(), &presetsBar.getPreviousButton() })
    {
        // The normal, over and down images use contrasting amounts of 0.3, 0.5 and 0.7 from the
        // bar colour.
        EXPECT_EQ (fillOf (button->getNormalImage()), base.contrasting (0.3f));
        EXPECT_EQ (fillOf (button->getOverImage()), base.contrasting (0.5f));
        EXPECT_EQ (fillOf (button->getDownImage()), base.contrasting (0.7f));
    }

    // The previous chevron is the next one turned half a turn: it points left.
    auto* next = dynamic_cast<juce::DrawablePath*> (presetsBar.getNextButton().getNormalImage());
    auto* previous = dynamic_cast<juce::DrawablePath*> (presetsBar.getPreviousButton().getNormalImage());
    ASSERT_NE (next, nullptr);
    ASSERT_NE (previous, nullptr);
    const auto nextBounds = next->getPath().getBounds();
    const auto previousBounds = previous->getPath().getBounds();
    // A half turn maps each point (x, y) to (-x, -y), so the previous chevron's left and top edges
    // equal the negated right and bottom edges of the next chevron.
    EXPECT_NEAR (previousBounds.getX(), -nextBounds.getRight(), 1.0e-3f);
    EXPECT_NEAR (previousBounds.getY(), -nextBounds.getBottom(), 1.0e-3f);
    // A point just inside the right edge at mid-height lies in next's path, and the mirrored point
    // lies in previous's path, so each chevron points its own way.
    EXPECT_TRUE (next->getPath().contains (nextBounds.getRight() - 0.3f, nextBounds.getCentreY()));
    EXPECT_TRUE (previous->getPath().contains (previousBounds.getX() + 0.3f, previousBounds.getCentreY()));
}

TEST_F (PresetsBarTest, ThePresetsButtonOpensTheMenuOnMouseDown)
{
    auto& presetsBar = makeBar();
    auto& button = presetsBar.getPresetsButton();
    // These two checks need no display, so they run before the skip.
    EXPECT_TRUE (button.getTriggeredOnMouseDown());
    EXPECT_TRUE ((bool) button.getProperties()[ov::pluginCore::ComponentPropertyKeys::presetsButton]);

    SKIP_WITHOUT_DISPLAY();

    presetsBar.setTopLeftPosition (100, 100);
    // The bar is put on the desktop as its own window, so the click can show a real popup menu.
    presetsBar.addToDesktop (0);
    presetsBar.setVisible (true);

    // Without a window manager nothing gives the window the focus, and JUCE
    // closes menus of an application without focus.
    presetsBar.getPeer()->grabFocus();
    ASSERT_TRUE (savu::test::pumpMessagesUntil ([&] { return presetsBar.getPeer()->isFocused(); }));

    // A preset saved after construction is in the menu once it opens.
    const auto preset = writePreset ("user/Later.tpreset");
    button.triggerClick();
    savu::test::pumpMessagesFor (100);

    EXPECT_EQ (presetsBar.getMenuFilePaths(), juce::StringArray (preset.getFullPathName()));
    // dismissAllActiveMenus returns true only if a menu was open, which confirms that the click
    // opened one.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "a menu was open";
    savu::test::pumpMessagesFor (20);
    EXPECT_EQ (manager().getCurrentPresetFile(), juce::File()) << "dismissed: nothing loaded";

    // Takes the window off the desktop before the fixture deletes the bar.
    presetsBar.removeFromDesktop();
}
