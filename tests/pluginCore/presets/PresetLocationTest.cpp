/*
 * Tests PresetLocation, which names a preset file by one of three roots (factory, user, designer)
 * plus a path relative to that folder. It writes them to a lastPreset XML element and reads them
 * back against folders that may lie elsewhere on another machine. Reading accepts only plain
 * relative paths that stay inside their folder and a known, case-sensitive root name. Otherwise it
 * names no file. resolveLegacyPath maps older absolute or "~/"-based paths onto the preset folders
 * and refuses anything that lands outside them. ScopedHome points HOME at a temporary folder so
 * "~" expansion stays within the test's own folders.
 */
#include "pluginCore/presets/PresetLocation.h"
#include "tests/support/TemporaryDataFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using ov::pluginCore::PresetLocation;

namespace
{
/** Points HOME at the given folder while alive, so that "~/" in a stored
    path expands into a temporary folder; the previous value comes back at
    destruction. */
class ScopedHome
{
public:
    // Uses the POSIX setenv and unsetenv calls, so it depends on a platform that has them.
    explicit ScopedHome (const juce::File& folder)
    {
        // Copies the old value, since the pointer getenv returns may change once setenv runs.
        if (const auto* old = std::getenv ("HOME"))
            saved = old;

        // The final 1 overwrites any existing value.
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedHome()
    {
        // Puts back the exact earlier state, including HOME being unset when it had no value
        // before.
        if (saved.has_value())
            setenv ("HOME", saved->c_str(), 1);
        else
            unsetenv ("HOME");
    }

private:
    // Empty when HOME was unset at construction.
    std::optional<std::string> saved;

    JUCE_DECLARE_NON_COPYABLE (ScopedHome)
};

class PresetLocationTest : public ::testing::Test
{
protected:
    PresetLocationTest()
    {
        folders.factoryFolder = dataFolders.commonData().getChildFile ("Olvane/Savu/presets");
        folders.userFolder = dataFolders.userData().getChildFile ("Olvane/Savu/presets");
        folders.designerFolder = dataFolders.commonData().getChildFile ("Olvane/Savu/DesignersPresets");
        folders.presetExtension = ".ovpreset";
    }

    // A null root leaves the root attribute out entirely. The location starts from an empty file,
    // so the returned file comes only from the element.
    PresetLocation read (const char* root, const juce::String& path)
    {
        juce::XmlElement element ("lastPreset");
        if (root != nullptr)
            element.setAttribute ("root", root);
        element.setAttribute ("path", path);

        PresetLocation location (folders, {});
        location.readFromXml (element);
        return location;
    }

    savu::test::TemporaryDataFolders dataFolders;
    ov::pluginCore::PresetFolders folders;
};
} // namespace

TEST_F (PresetLocationTest, NamesAFileByItsFolderAndRelativePath)
{
    struct Case { juce::File file; std::optional<PresetLocation::Root> root; const char* path; const char* xml; };

    const Case cases[] = {
        { folders.factoryFolder.getChildFile ("Init.ovpreset"), PresetLocation::factory, "Init.ovpreset",
          "<lastPreset root=\"FACTORY\" path=\"Init.ovpreset\"/>" },
        { folders.userFolder.getChildFile ("Mine/Deep/A.ovpreset"), PresetLocation::user, "Mine/Deep/A.ovpreset",
          "<lastPreset root=\"USER\" path=\"Mine/Deep/A.ovpreset\"/>" },
        { folders.designerFolder.getChildFile ("D.ovpreset"), PresetLocation::designer, "D.ovpreset",
          "<lastPreset root=\"DESIGNER\" path=\"D.ovpreset\"/>" },
        { dataFolders.getRoot().getChildFile ("Elsewhere.ovpreset"), std::nullopt, "", "<lastPreset path=\"\"/>" },
        { {}, std::nullopt, "", "<lastPreset path=\"\"/>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName());
        const PresetLocation location (folders, c.file);
        EXPECT_EQ (location.getRoot(), c.root);
        EXPECT_EQ (location.getRelativePath(), c.path);

        juce::XmlElement element ("lastPreset");
        location.writeToXml (element);
        EXPECT_EQ (element.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()), c.xml);

        // And back, on a machine where the folders may lie elsewhere.
        PresetLocation restored (folders, {});
        restored.readFromXml (element);
        // Reading back yields the same file only when a root was written. Otherwise it yields no
        // file.
        EXPECT_EQ (restored.getPresetFile(), c.root.has_value() ? c.file : juce::File());
    }
}

TEST_F (PresetLocationTest, TheFirstMatchingFolderWinsWhenFoldersNest)
{
    // The data root contains every other folder, so the user file now also lies inside the factory
    // folder.
    folders.factoryFolder = dataFolders.getRoot();
    const auto file = folders.userFolder.getChildFile ("A.ovpreset");
    const PresetLocation location (folders, file);
    // The factory folder is checked first, so it is the one that names the file.
    EXPECT_EQ (location.getRoot(), PresetLocation::factory);
    EXPECT_EQ (location.getPresetFile(), file);
}

TEST_F (PresetLocationTest, UnknownRootLeavesTheRootAsItWas)
{
    PresetLocation location (folders, folders.designerFolder.getChildFile ("D.ovpreset"));
    juce::XmlElement element ("lastPreset");
    // Only the upper-case root names are recognised. The path is still taken, so a root and path
    // from different files end up combined.
    element.setAttribute ("root", "user"); // case matters
    element.setAttribute ("path", "Other.ovpreset");
    location.readFromXml (element);

    EXPECT_EQ (location.getRoot(), PresetLocation::designer);
    EXPECT_EQ (location.getRelativePath(), "Other.ovpreset");
}

TEST_F (PresetLocationTest, OnlyPlainRelativePathsInsideTheirFolderNameAFile)
{
    struct Case { const char* root; juce::String path; juce::File expected; };

    const Case cases[] = {
        { "USER", "A.ovpreset", folders.userFolder.getChildFile ("A.ovpreset") },
        { "USER", "Sub\\B.ovpreset", folders.userFolder.getChildFile ("Sub/B.ovpreset") },
        { "FACTORY", "Bank 1/..x.ovpreset", folders.factoryFolder.getChildFile ("Bank 1/..x.ovpreset") },
        { "USER", "", {} },
        { "USER", ".", {} },
        { "USER", "./A.ovpreset", {} },
        { "USER", "..", {} },
        { "USER", "../A.ovpreset", {} },
        { "USER", "Sub/../../A.ovpreset", {} },
        { "USER", "Sub\\..\\..\\A.ovpreset", {} },
        { "USER", "/etc/passwd", {} },
        { "USER", "\\\\server\\share\\A.ovpreset", {} },
        { "USER", "~/A.ovpreset", {} },
        { "USER", "C:/A.ovpreset", {} },
        { "USER", "A.ovpreset:stream", {} },
        { "NONE", "A.ovpreset", {} },
        { nullptr, "A.ovpreset", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        EXPECT_EQ (read (c.root, c.path).getPresetFile(), c.expected);
    }
}

TEST_F (PresetLocationTest, FolderThatIsUnknownNamesNoFile)
{
    // With the user folder unset, a USER path has no folder to resolve against.
    folders.userFolder = juce::File();
    EXPECT_EQ (read ("USER", "A.ovpreset").getPresetFile(), juce::File());
}

TEST_F (PresetLocationTest, LegacyPathsResolveInsideThePresetFoldersOnly)
{
    // "~/" names the temporary root, which holds the user preset folder as
    // "user/Olvane/Savu/presets".
    const ScopedHome home (dataFolders.getRoot());
    // Confirms that "~" now expands to the temporary root before any case relies on it.
    ASSERT_EQ (juce::File ("~"), dataFolders.getRoot());

    // Built from an empty file, so resolving depends only on the folders and the stored path.
    // resolveLegacyPath is called on a const object.
    const PresetLocation location (folders, {});
    const auto victim = dataFolders.getRoot().getChildFile ("victim.ovpreset");

    struct Case { juce::String stored; juce::File expected; };

    const Case cases[] = {
        { "~/Library/Application Support/Olvane/Savu/presets/A.ovpreset", folders.userFolder.getChildFile ("A.ovpreset") },
        { "~\\Library\\Application Support\\Olvane\\Savu\\presets\\Sub\\A.ovpreset", folders.userFolder.getChildFile ("Sub/A.ovpreset") },
        { "/Library/Application Support/Olvane/Savu/presets/F.ovpreset", folders.factoryFolder.getChildFile ("F.ovpreset") },
        { "/Library/Application Support/Olvane/Savu/DesignersPresets/D.ovpreset", folders.designerFolder.getChildFile ("D.ovpreset") },
        { folders.userFolder.getChildFile ("Abs.ovpreset").getFullPathName(), folders.userFolder.getChildFile ("Abs.ovpreset") },
        { "~/user/Olvane/Savu/presets/Home.ovpreset", folders.userFolder.getChildFile ("Home.ovpreset") }, // a path below the home folder written short
        { "~/Library/Application Support/Olvane/Savu/presets/../../../../victim.ovpreset", {} },
        { "~/Library/Application Support/Olvane/Savu/../Savu/presets/A.ovpreset", {} },
        { "~/Library/Application Support/Olvane/Savu/settings.xml", {} },
        { "~/Library/Application Support/Olvane/~/A.ovpreset", {} },
        { "~" + juce::String::repeatedString ("3", 300) + "/Library/Application Support/Olvane/Savu/presets/A.ovpreset", {} }, // no such user
        { "/Library/Application Support/Olvane//etc/passwd", {} },
        { "/Library/Application Support/Olvane/Savu/presets/", {} },
        { victim.getFullPathName(), {} },
        { folders.userFolder.getFullPathName() + "/../../../../victim.ovpreset", {} },
        { folders.userFolder.getFullPathName() + "/./A.ovpreset", {} },
        { folders.userFolder.getFullPathName(), {} },
        { "Savu/presets/A.ovpreset", {} },
        { "C:\\ProgramData\\Olvane\\Savu\\presets\\A.ovpreset", {} },
        { "", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        EXPECT_EQ (location.resolveLegacyPath (c.stored), c.expected);
    }

    // Resolving made the maker's folders that the prefixes stand for.
    EXPECT_TRUE (dataFolders.userData().getChildFile ("Olvane").isDirectory());
    EXPECT_TRUE (dataFolders.commonData().getChildFile ("Olvane").isDirectory());
}
