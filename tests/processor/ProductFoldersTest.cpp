/*
 * Checks preset-folder creation against temporary user and common data roots. On first run, the
 * preset folders are built and no preset file is written. Folders and files that already exist,
 * even a file sitting where a folder belongs, are left untouched. The smaller path helpers build
 * below the roots and create their folders, and empty roots give empty File values and create
 * nothing.
 */
#include "processor/ProductFolders.h"
#include "tests/support/TemporaryDataFolders.h"

#include <gtest/gtest.h>

namespace
{
/** Every file and folder below root, as relative paths, sorted. */
juce::StringArray listTree (const juce::File& root)
{
    juce::StringArray entries;

    // Recursive walk; a trailing slash marks folders, so the expected list tells folders and files
    // apart.
    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories))
        entries.add (entry.getFile().getRelativePathFrom (root) + (entry.isDirectory() ? "/" : ""));

    // A case-sensitive sort makes the comparison independent of the order the directory iterator
    // returns.
    entries.sort (false);
    return entries;
}
} // namespace

TEST (ProductFolders, FirstRunCreatesTheThreePresetFoldersAndNoFile)
{
    const savu::test::TemporaryDataFolders data;

    // Reads its roots from the override that the temporary data folders install for this scope.
    const auto folders = createPresetFolders();

    EXPECT_EQ (folders.factoryFolder, data.commonData().getChildFile ("Olvane/Savu/presets"));
    EXPECT_EQ (folders.userFolder, data.userData().getChildFile ("Olvane/Savu/presets"));
    EXPECT_EQ (folders.designerFolder, data.commonData().getChildFile ("Olvane/Savu/DesignersPresets"));
    EXPECT_EQ (folders.initPresetFile, folders.factoryFolder.getChildFile ("Init.ovpreset"));
    EXPECT_EQ (folders.presetExtension, ".ovpreset");

    // Exactly nine folders and nothing else: initPresetFile is named but never written.
    EXPECT_EQ (listTree (data.getRoot()),
               juce::StringArray ({ "common/", "common/Olvane/", "common/Olvane/Savu/",
                                    "common/Olvane/Savu/DesignersPresets/", "common/Olvane/Savu/presets/",
                                    "user/", "user/Olvane/", "user/Olvane/Savu/", "user/Olvane/Savu/presets/" }));
}

TEST (ProductFolders, ExistingFoldersAndFilesAreLeftAsTheyAre)
{
    const savu::test::TemporaryDataFolders data;

    const auto factory = data.commonData().getChildFile ("Olvane/Savu/presets");
    factory.createDirectory();
    factory.getChildFile ("Init.ovpreset").replaceWithText ("init");

    // A file where a folder is expected is returned as it is.
    const auto blocker = data.userData().getChildFile ("Olvane/Savu/presets");
    blocker.getParentDirectory().createDirectory();
    blocker.replaceWithText ("not a folder");

    const auto folders = createPresetFolders();

    // The returned path is the blocking file itself; its text shows it was neither replaced nor
    // deleted.
    EXPECT_EQ (folders.userFolder, blocker);
    EXPECT_TRUE (blocker.existsAsFile());
    EXPECT_EQ (blocker.loadFileAsString(), "not a folder");
    EXPECT_EQ (folders.initPresetFile.loadFileAsString(), "init");
    EXPECT_TRUE (folders.designerFolder.isDirectory());
}

TEST (ProductFolders, SmallFolderFunctionsBuildBelowTheDataFolders)
{
    const savu::test::TemporaryDataFolders data;

    EXPECT_EQ (getUserDataFolder(), data.userData());
    EXPECT_EQ (getCommonDataFolder(), data.commonData());

    struct Case { juce::File actual; juce::File expected; };

    for (const auto& c : { Case { getUserProductFolder ("Maker", "Product"), data.userData().getChildFile ("Maker/Product") },
                           Case { getCommonProductFolder ("Maker", "Product"), data.commonData().getChildFile ("Maker/Product") },
                           Case { getFactoryPresetsFolder ("Maker", "Product"), data.commonData().getChildFile ("Maker/Product/presets") },
                           Case { getUserPresetsFolder ("Maker", "Product"), data.userData().getChildFile ("Maker/Product/presets") },
                           Case { getDesignerPresetsFolder ("Maker", "Product"), data.commonData().getChildFile ("Maker/Product/DesignersPresets") },
                           Case { getUserDataSubfolder ("A/B"), data.userData().getChildFile ("A/B") },
                           Case { getCommonDataSubfolder ("C"), data.commonData().getChildFile ("C") } })
    {
        EXPECT_EQ (c.actual, c.expected);
        // Each helper creates the folder it returns, not only the path.
        EXPECT_TRUE (c.actual.isDirectory()) << c.actual.getFullPathName();
    }
}

TEST (ProductFolders, UnknownDataFoldersGiveUnknownFoldersAndCreateNothing)
{
    // Both roots are empty Files, as when the platform reports no data folder.
    const ov::pluginCore::ScopedDataFolderOverride unknown ({}, {});

    const auto folders = createPresetFolders();

    EXPECT_EQ (folders.factoryFolder, juce::File());
    EXPECT_EQ (folders.userFolder, juce::File());
    EXPECT_EQ (folders.designerFolder, juce::File());
    EXPECT_EQ (folders.initPresetFile, juce::File());
    EXPECT_EQ (folders.presetExtension, ".ovpreset");
    // Guards against empty roots resolving to the filesystem root and folders being created there.
    EXPECT_FALSE (juce::File ("/Olvane").exists());
}
