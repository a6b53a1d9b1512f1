/*
 * Tests file helpers: data-folder lookups that ScopedDataFolderOverride can redirect, even when
 * overrides are nested; creating subfolders below those folders; recognising and resolving .lnk
 * shortcuts; folder searches that follow shortcuts and links without looping; and an emptiness
 * check for value trees. Each test works in a fresh folder under the temp directory, which is
 * deleted afterwards. Searches run on a separate thread with a 20-second limit, so a search that
 * never ends fails the test instead of hanging it.
 */
#include "pluginCore/storage/FileUtilities.h"
#include "pluginCore/storage/ScopedDataFolderOverride.h"

#include <gtest/gtest.h>

#include <future>

using namespace ov::pluginCore;

namespace
{
// Short names for JUCE's search flags, to keep the case tables below readable.
constexpr int findDirectories = juce::File::findDirectories;
constexpr int findFiles = juce::File::findFiles;
constexpr int findBoth = juce::File::findFilesAndDirectories;

class FileUtilitiesTest : public ::testing::Test
{
protected:
    FileUtilitiesTest()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("file-utilities", {}, false))
    {
        root.createDirectory();
    }

    ~FileUtilitiesTest() override { root.deleteRecursively(); }

    juce::File makeFile (const juce::String& path) const
    {
        const auto file = root.getChildFile (path);
        file.getParentDirectory().createDirectory();
        // The "x" content is read back in a later test to show the file was returned untouched.
        EXPECT_TRUE (file.replaceWithText ("x"));
        return file;
    }

    juce::File makeFolder (const juce::String& path) const
    {
        const auto folder = root.getChildFile (path);
        EXPECT_TRUE (folder.createDirectory());
        return folder;
    }

    /** A link at linkPath whose stored target is the text given (relative
        targets resolve from the link's own folder). */
    juce::File makeLink (const juce::String& linkPath, const juce::String& target) const
    {
        const auto link = root.getChildFile (linkPath);
        link.getParentDirectory().createDirectory();
        // The last argument lets an existing item at linkPath be replaced.
        EXPECT_TRUE (juce::File::createSymbolicLink (link, target, true));
        return link;
    }

    /** Runs the search on another thread, so that a search that never ends
        fails the test instead of hanging it. */
    bool search (const juce::String& path, int whatToLookFor, bool recursive, const juce::String& wildcard) const
    {
        const auto folder = root.getChildFile (path);
        // The lambda captures by value, so the task does not depend on the caller's locals.
        auto result = std::async (std::launch::async, [=] { return containsFilesFollowingShortcuts (folder, whatToLookFor, recursive, wildcard); });

        if (result.wait_for (std::chrono::seconds (20)) != std::future_status::ready)
        {
            ADD_FAILURE() << "the search in " << path << " did not end";
            std::abort();   // the thread cannot be stopped; leave before it runs away further
        }

        return result.get();
    }

    juce::File root;
};
} // namespace

// Overrides nest: the inner one restores the outer one's folders when it goes out of scope, and
// the outer one restores JUCE's locations.
TEST_F (FileUtilitiesTest, DataFoldersComeFromJuceUnlessOverridden)
{
    EXPECT_EQ (getAppDataFolder(), juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
    EXPECT_EQ (getProgramDataFolder(), juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory));

    {
        const ScopedDataFolderOverride outer (root.getChildFile ("u1"), root.getChildFile ("c1"));
        EXPECT_EQ (getAppDataFolder(), root.getChildFile ("u1"));
        EXPECT_EQ (getProgramDataFolder(), root.getChildFile ("c1"));

        {
            const ScopedDataFolderOverride inner (root.getChildFile ("u2"), root.getChildFile ("c2"));
            EXPECT_EQ (getAppDataFolder(), root.getChildFile ("u2"));
            EXPECT_EQ (getProgramDataFolder(), root.getChildFile ("c2"));
        }

        EXPECT_EQ (getAppDataFolder(), root.getChildFile ("u1"));
        EXPECT_EQ (getProgramDataFolder(), root.getChildFile ("c1"));
    }

    EXPECT_EQ (getAppDataFolder(), juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
}

TEST_F (FileUtilitiesTest, SubFoldersAreCreatedWhenMissing)
{
    const ScopedDataFolderOverride folders (root.getChildFile ("user"), root.getChildFile ("common"));

    // A path with several levels is created in full below the overridden folder.
    const auto user = getAppDataSubFolder ("Olvane/Savu/presets");
    EXPECT_EQ (user, root.getChildFile ("user/Olvane/Savu/presets"));
    EXPECT_TRUE (user.isDirectory());

    const auto common = getProgramDataSubFolder ("Olvane/Savu/DesignersPresets");
    EXPECT_EQ (common, root.getChildFile ("common/Olvane/Savu/DesignersPresets"));
    EXPECT_TRUE (common.isDirectory());

    // Asking again changes nothing.
    makeFile ("common/Olvane/Savu/DesignersPresets/kept.ovpreset");
    EXPECT_EQ (getProgramDataSubFolder ("Olvane/Savu/DesignersPresets"), common);
    EXPECT_TRUE (common.getChildFile ("kept.ovpreset").existsAsFile());
}

// When a file stands where a folder is asked for, that file is returned and kept intact.
TEST_F (FileUtilitiesTest, AFileWhereAFolderIsExpectedIsReturnedAsItIs)
{
    const ScopedDataFolderOverride folders (root.getChildFile ("user"), root.getChildFile ("common"));
    const auto file = makeFile ("common/Olvane/Savu");

    const auto result = getProgramDataSubFolder ("Olvane/Savu");
    EXPECT_EQ (result, file);
    EXPECT_TRUE (result.existsAsFile());
    EXPECT_EQ (result.loadFileAsString(), "x");

    // Below it nothing can be created; the path is still given back.
    const auto below = getProgramDataSubFolder ("Olvane/Savu/presets");
    EXPECT_EQ (below, root.getChildFile ("common/Olvane/Savu/presets"));
    EXPECT_FALSE (below.exists());

    // A link of that name counts as something there, even when it leads nowhere.
    const auto dangling = makeLink ("user/Olvane", root.getChildFile ("nowhere").getFullPathName());
    EXPECT_EQ (getAppDataSubFolder ("Olvane"), dangling);
    EXPECT_FALSE (root.getChildFile ("nowhere").exists());
}

// Empty overrides make both lookups return an empty File. The last check shows the relative path
// was not created at the filesystem root either.
TEST_F (FileUtilitiesTest, AnUnknownDataFolderCreatesNothing)
{
    const ScopedDataFolderOverride unknown ({}, {});

    EXPECT_EQ (getAppDataSubFolder ("ovTestUnknownBase"), juce::File());
    EXPECT_EQ (getProgramDataSubFolder ("ovTestUnknownBase"), juce::File());
    EXPECT_FALSE (juce::File ("/ovTestUnknownBase").exists());
}

TEST_F (FileUtilitiesTest, ShortcutFilesAreTheLnkFiles)
{
    struct Case { const char* name; bool shortcut; };

    // Only a final extension of .lnk, in either case, marks a shortcut. A bare "lnk", ".lnk.txt"
    // or "alnk" does not.
    for (auto c : { Case { "a.lnk", true }, Case { "A.LNK", true }, Case { "a.ovpreset.lnk", true },
                    Case { "a.ovpreset", false }, Case { "lnk", false }, Case { "a.lnk.txt", false }, Case { "alnk", false } })
        EXPECT_EQ (isShortcutFile (root.getChildFile (c.name)), c.shortcut) << c.name;
}

TEST_F (FileUtilitiesTest, ShortcutsResolveToTheirTargets)
{
    const auto target = makeFile ("target/b.ovpreset");
    const auto absolute = makeLink ("links/a.ovpreset.lnk", target.getFullPathName());
    // The relative target resolves from links/, so "../target/b.ovpreset" reaches the same file as
    // the absolute one.
    const auto relative = makeLink ("links/r.lnk", "../target/b.ovpreset");
    const auto plainLink = makeLink ("links/plain.ovpreset", target.getFullPathName());
    const auto notALink = makeFile ("links/copied.lnk");
    const auto missing = root.getChildFile ("links/missing.lnk");

    EXPECT_EQ (resolveShortcut (absolute), target);
    EXPECT_EQ (resolveShortcut (relative), target);
    EXPECT_EQ (resolveShortcut (plainLink), plainLink) << "only .lnk files are shortcuts";
    EXPECT_EQ (resolveShortcut (notALink), notALink) << "a shortcut that cannot be read stands for itself";
    EXPECT_EQ (resolveShortcut (missing), missing);
    EXPECT_EQ (resolveShortcut (target), target);
}

TEST_F (FileUtilitiesTest, SearchesFollowShortcuts)
{
    // Each item sets up one case in the table: shortcuts to folders and to a preset, a folder
    // named with the extension, hidden files, and folders with only files or only a shortcut.
    makeFile ("store/deep/x.ovpreset");
    makeLink ("user/Linked.lnk", "../store");                      // a presets folder holding only a shortcut
    makeLink ("userShortcut.lnk", "user");                          // the searched folder itself a shortcut
    makeFile ("elsewhere/b.ovpreset");
    makeLink ("viaLink/a.ovpreset.lnk", "../elsewhere/b.ovpreset"); // a preset reached only through a shortcut
    makeFolder ("named/bank.ovpreset");                             // a folder with the extension
    makeFile ("nested/sub/y.ovpreset");
    makeFile ("nested/readme.txt");
    makeFolder ("empty");
    makeFile ("hidden/.secret.ovpreset");
    makeFile ("aFile.ovpreset");
    makeFile ("otherKinds/z.wav");
    makeLink ("dirsOnly/onlyLink.lnk", "../store");
    makeFile ("dirsOnly/file.txt");
    makeFile ("filesOnly/file.txt");

    struct Case { const char* path; int what; bool recursive; const char* wildcard; bool expected; };

    // For example, "user" holds only Linked.lnk, which leads to store, whose preset is one level
    // deeper in deep; so only the recursive search finds it. "store" without recursion holds only
    // a folder, so finding files with "*" fails.
    const Case cases[] = {
        { "user", findFiles, true, "*.ovpreset", true },
        { "user", findFiles, false, "*.ovpreset", false },
        { "userShortcut.lnk", findFiles, true, "*.ovpreset", true },
        { "viaLink", findFiles, false, "*.ovpreset", true },
        { "named", findFiles, false, "*.ovpreset", true },
        { "nested", findFiles, true, "*.ovpreset", true },
        { "nested", findFiles, false, "*.ovpreset", false },
        { "nested", findBoth, true, "*.ovpreset", true },
        { "nested", findFiles, true, "*.txt", true },
        { "otherKinds", findFiles, true, "*.ovpreset", false },
        { "empty", findFiles, true, "*.ovpreset", false },
        { "hidden", findFiles, false, "*.ovpreset", true },
        { "aFile.ovpreset", findFiles, true, "*.ovpreset", false },
        { "missing", findFiles, true, "*.ovpreset", false },
        { "dirsOnly", findDirectories, false, "*", true },
        { "filesOnly", findDirectories, false, "*", false },
        { "nested", findDirectories, true, "*", true },
        { "empty", findDirectories, true, "*", false },
        { "nested", findFiles, true, "*", true },
        { "nested", findFiles, false, "*", true },
        { "store", findFiles, false, "*", false },
        { "empty", findBoth, true, "*", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (search (c.path, c.what, c.recursive, c.wildcard), c.expected)
            << c.path << " what=" << c.what << " recursive=" << c.recursive << " wildcard=" << c.wildcard;
}

// Each search must end within the time limit. Files are found only where one exists; directories
// are found where there are real subfolders, such as one and two in ring, or a in cycle.
TEST_F (FileUtilitiesTest, LinkCyclesEndTheSearch)
{
    // Shortcuts back to the folder itself and to its ancestors, and plain
    // links in a ring, with nothing to find.
    makeLink ("cycle/self.lnk", ".");
    makeLink ("cycle/a/up.lnk", "..");
    makeLink ("cycle/a/b/root.lnk", root.getChildFile ("cycle").getFullPathName());
    makeLink ("ring/one/toTwo", "../two");
    makeLink ("ring/two/toOne", "../one");
    makeLink ("ring/loop", ".");

    // The same, with a preset that the search can only reach on its way.
    makeLink ("cycleWithPreset/self.lnk", ".");
    makeLink ("cycleWithPreset/m/back.lnk", "..");
    makeFile ("cycleWithPreset/z/last.ovpreset");

    struct Case { const char* path; int what; const char* wildcard; bool expected; };

    for (auto c : { Case { "cycle", findFiles, "*.ovpreset", false },
                    Case { "cycle/a/b", findFiles, "*.ovpreset", false },
                    Case { "ring", findFiles, "*.ovpreset", false },
                    Case { "ring/one", findFiles, "*.ovpreset", false },
                    Case { "ring", findFiles, "*", false },
                    Case { "ring", findDirectories, "*", true },
                    Case { "cycle", findBoth, "*", true },
                    Case { "cycleWithPreset", findFiles, "*.ovpreset", true },
                    Case { "cycleWithPreset/m", findFiles, "*.ovpreset", true } })
        EXPECT_EQ (search (c.path, c.what, true, c.wildcard), c.expected) << c.path << " " << c.wildcard;
}

// An invalid tree and a tree with only a type are empty. One property or one child is enough to
// make a tree non-empty.
TEST_F (FileUtilitiesTest, ATreeIsEmptyWithoutPropertiesAndChildren)
{
    juce::ValueTree withProperty ("Data");
    withProperty.setProperty ("a", 1, nullptr);
    juce::ValueTree withChild ("Data");
    withChild.appendChild (juce::ValueTree ("Child"), nullptr);

    EXPECT_TRUE (isTreeEmpty (juce::ValueTree()));
    EXPECT_TRUE (isTreeEmpty (juce::ValueTree ("Data")));
    EXPECT_FALSE (isTreeEmpty (withProperty));
    EXPECT_FALSE (isTreeEmpty (withChild));
}
