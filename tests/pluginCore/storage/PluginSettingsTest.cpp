/*
 * Tests the shared plugin settings: where their file lies, what a first use reads, how holders
 * share one copy, and what damaged or unusual files give. Each test gets a fresh temporary root
 * whose "user" and "common" subfolders are set as the data folders through
 * ScopedDataFolderOverride. Settings are reached through juce::SharedResourcePointer, and the
 * tests show that the object reads the file when the first holder appears and writes it back only
 * when the last holder goes. Helpers write raw properties text to the expected path and pull the
 * stored "settings" element back out, so tests can check the file itself.
 */
#include "pluginCore/storage/FileUtilities.h"
#include "pluginCore/storage/PluginSettings.h"
#include "pluginCore/storage/ScopedDataFolderOverride.h"

#include <gtest/gtest.h>

#include <optional>

using ov::pluginCore::createSettingsFileOptions;
using ov::pluginCore::getSettingsFileLocation;
using ov::pluginCore::PluginSettings;
using ov::pluginCore::ScopedDataFolderOverride;
namespace SettingsIds = ov::pluginCore::SettingsIds;

namespace
{
using Holder = juce::SharedResourcePointer<PluginSettings>;

// Members are initialised in declaration order, so root must stay declared before folders and
// settingsFile, which are both built from it.
class PluginSettingsTest : public ::testing::Test
{
protected:
    PluginSettingsTest()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("settings-test", {}, false)),
          folders (root.getChildFile ("user"), root.getChildFile ("common")),
          settingsFile (root.getChildFile ("user/Olvane/Savu/Savu.settings"))
    {
        // Only the root is created here, not the settings file's own folders, so a test starts
        // with no settings file at all.
        root.createDirectory();
    }

    // Removes everything a test wrote, including files the settings object saved on release.
    ~PluginSettingsTest() override { root.deleteRecursively(); }

    void writeSettingsFile (const juce::String& text) const
    {
        // The settings file lies three folders below the user folder, so its parents are created
        // first. ASSERT_TRUE in a void helper ends only this helper, not the calling test.
        settingsFile.getParentDirectory().createDirectory();
        ASSERT_TRUE (settingsFile.replaceWithText (text));
    }

    /** A properties file whose "settings" key holds the given element text. */
    static juce::String propertiesWithSettings (const juce::String& settingsElement, const juce::String& otherValues = {})
    {
        // Builds text in the layout of JUCE's XML properties file: a declaration, a PROPERTIES
        // root and VALUE entries. The settings element sits as a child of its VALUE, not in a val
        // attribute, and otherValues is pasted in verbatim after it.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PROPERTIES>\r\n  <VALUE name=\"settings\">"
             + settingsElement + "</VALUE>" + otherValues + "\r\n</PROPERTIES>\r\n";
    }

    /** The "settings" element as stored in the file now. */
    std::unique_ptr<juce::XmlElement> readStoredSettings() const
    {
        // Returns null for a missing or unparsable file or one with another root, so tests can
        // assert on null.
        const auto document = juce::XmlDocument::parse (settingsFile.loadFileAsString());

        if (document == nullptr || ! document->hasTagName ("PROPERTIES"))
            return nullptr;

        // Takes the first VALUE named "settings" that has a child element. It returns a copy
        // because the parsed document is freed on return.
        for (auto* value : document->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == "settings" && value->getFirstChildElement() != nullptr)
                return std::make_unique<juce::XmlElement> (*value->getFirstChildElement());

        return nullptr;
    }

    // A per-test folder that does not exist yet; every path below is derived from it.
    juce::File root;
    // Keeps the user and common data folders pointed below root for the life of the fixture.
    ScopedDataFolderOverride folders;
    // Expected location: the user folder, then the options' folder name, then the application name
    // with the suffix.
    juce::File settingsFile;
};
} // namespace

TEST_F (PluginSettingsTest, OptionsNameAPerUserXmlFile)
{
    // Pins every field of the options: a per-user XML file, saved 10 ms after a change, with
    // case-sensitive keys, saving enabled and no process lock.
    const auto options = createSettingsFileOptions();

    EXPECT_EQ (options.applicationName, "Savu");
    // The folder name is two levels joined with the platform's separator, so the nested folder is
    // built the same way on each platform.
    EXPECT_EQ (options.folderName, "Olvane" + juce::File::getSeparatorString() + "Savu");
    EXPECT_EQ (options.filenameSuffix, "settings");
    EXPECT_EQ (options.osxLibrarySubFolder, "Application Support");
    EXPECT_FALSE (options.commonToAllUsers);
    EXPECT_FALSE (options.ignoreCaseOfKeyNames);
    EXPECT_FALSE (options.doNotSave);
    EXPECT_EQ (options.millisecondsBeforeSaving, 10);
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_EQ (options.processLock, nullptr);
}

TEST_F (PluginSettingsTest, TheFileLiesBelowTheChosenDataFolder)
{
    auto options = createSettingsFileOptions();
    EXPECT_EQ (getSettingsFileLocation (options), settingsFile);

    options.commonToAllUsers = true;
    // commonToAllUsers switches only the base folder, from "user" to "common".
    EXPECT_EQ (getSettingsFileLocation (options), root.getChildFile ("common/Olvane/Savu/Savu.settings"));

    options.folderName = {};
    options.filenameSuffix = ".prefs";
    // With no folder name, the application name becomes the folder. A suffix given with its
    // leading dot still yields a single dot, as in "common/<app>/<app>.prefs".
    EXPECT_EQ (getSettingsFileLocation (options), root.getChildFile ("common/Savu/Savu.prefs"));

    // A nested override with both folders empty takes effect for this scope; with no data folder
    // the location is an empty juce::File.
    const ScopedDataFolderOverride unknown ({}, {});
    EXPECT_EQ (getSettingsFileLocation (options), juce::File());
}

TEST_F (PluginSettingsTest, FirstRunGivesDefaultsAndLeavesAFile)
{
    ASSERT_FALSE (settingsFile.exists());

    {
        // The first holder creates the settings from no file: an empty tree of type settings,
        // update checks on, zero times and -1 for both editor sizes.
        Holder settings;
        EXPECT_EQ (settings->tree.getType(), SettingsIds::settings);
        EXPECT_EQ (settings->tree.getNumProperties(), 0);
        EXPECT_TRUE (settings->isUpdateCheckEnabled());
        EXPECT_EQ (settings->getLastVersionCheckTime(), 0);
        EXPECT_EQ (settings->getLastChangeLogTime(), 0);
        EXPECT_EQ (settings->getDefaultEditorWidth(), -1);
        EXPECT_EQ (settings->getDefaultEditorHeight(), -1);

        settings->setDefaultEditorSize (700, 600);
        settings->setLastVersionCheckTime (1700000000123);
        // The inner scope ends with the only holder, and that release is what writes the file
        // checked below.
        EXPECT_FALSE (settingsFile.exists()) << "nothing is written before the last holder goes";
    }

    // Stored attribute names differ from the getter names: defaultWidth, defaultHeight and
    // lastVersionCheck.
    const auto stored = readStoredSettings();
    ASSERT_NE (stored, nullptr);
    EXPECT_TRUE (stored->hasTagName ("settings"));
    EXPECT_EQ (stored->getStringAttribute ("defaultWidth"), "700");
    EXPECT_EQ (stored->getStringAttribute ("defaultHeight"), "600");
    // 1700000000123 is beyond the range of a 32-bit int, so this shows that every digit of the
    // 64-bit time survives the text form.
    EXPECT_EQ (stored->getStringAttribute ("lastVersionCheck"), "1700000000123");

    // JUCE's default text format: declaration first, "\r\n" line ends.
    const auto text = settingsFile.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml")) << text;
    EXPECT_TRUE (text.contains ("\r\n")) << text;
}

TEST_F (PluginSettingsTest, ValuesAreStoredAsText)
{
    Holder settings;
    settings->setDefaultEditorSize (1200, 1000);
    settings->setLastChangeLogTime (42);

    // Properties are held as strings, so the tree matches the file's text, and the getters parse
    // them back into numbers.
    EXPECT_TRUE (settings->tree.getProperty ("defaultWidth").isString());
    EXPECT_TRUE (settings->tree.getProperty (SettingsIds::lastChangeLogTime).isString());
    EXPECT_EQ (settings->getDefaultEditorWidth(), 1200);
    EXPECT_EQ (settings->getDefaultEditorHeight(), 1000);
    EXPECT_EQ (settings->getLastChangeLogTime(), 42);
}

TEST_F (PluginSettingsTest, TwoHoldersShareOneCopyReadOnceAndWrittenOnce)
{
    // Written before any holder exists, so the first holder reads it.
    writeSettingsFile (propertiesWithSettings ("<settings lastVersionCheck=\"5\"/>"));

    // std::optional with in_place lets the test release each holder at a chosen point with
    // reset().
    std::optional<Holder> first (std::in_place);
    EXPECT_EQ ((*first)->getLastVersionCheckTime(), 5);

    // Changed behind the module's back: the second holder must not read it.
    const auto changedOnDisk = propertiesWithSettings ("<settings lastVersionCheck=\"9\"/>");
    writeSettingsFile (changedOnDisk);

    std::optional<Holder> second (std::in_place);
    // Both holders see the very same ValueTree object, not two copies.
    EXPECT_EQ (&(*first)->tree, &(*second)->tree);
    // The second holder gets the cached 5, not the 9 now on disk.
    EXPECT_EQ ((*second)->getLastVersionCheckTime(), 5);

    (*second)->setDefaultEditorSize (800, 700);
    EXPECT_EQ ((*first)->getDefaultEditorWidth(), 800);

    second.reset();
    // Releasing one of two holders writes nothing, so the file still holds exactly the text
    // written behind the module's back.
    EXPECT_EQ (settingsFile.loadFileAsString(), changedOnDisk) << "only the last holder writes";

    first.reset();
    // The last release writes the memory copy, replacing the 9 on disk with 5 and adding the width
    // the second holder set.
    const auto stored = readStoredSettings();
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getStringAttribute ("lastVersionCheck"), "5");
    EXPECT_EQ (stored->getStringAttribute ("defaultWidth"), "800");

    // A holder taken after the last one went reads the file again.
    Holder later;
    EXPECT_EQ (later->getDefaultEditorWidth(), 800);
    EXPECT_EQ (later->getDefaultEditorHeight(), 700);
}

TEST_F (PluginSettingsTest, OnlyTheTextOneOrNothingAllowsUpdateChecks)
{
    struct Case { const char* stored; bool enabled; };

    // Only the exact text "1", or no key at all, enables checks. " 1" and "01" are refused
    // although they read as the number 1, so the comparison is on text.
    for (auto c : { Case { nullptr, true }, Case { "1", true }, Case { "0", false }, Case { "true", false },
                    Case { "", false }, Case { " 1", false }, Case { "01", false }, Case { "yes", false } })
    {
        writeSettingsFile (propertiesWithSettings (c.stored == nullptr
                                                       ? juce::String ("<settings/>")
                                                       : "<settings checkForUpdates=\"" + juce::String (c.stored) + "\"/>"));
        // Each holder ends with its loop pass, so the next pass rereads the file rewritten just
        // before it.
        Holder settings;
        EXPECT_EQ (settings->isUpdateCheckEnabled(), c.enabled) << (c.stored == nullptr ? "(absent)" : c.stored);
    }
}

TEST_F (PluginSettingsTest, UnknownKeysSurviveUnchanged)
{
    // Stores an unknown attribute, a nested child element and two other VALUE entries, one plain
    // and one holding XML, none of which the settings code uses.
    writeSettingsFile (propertiesWithSettings ("<settings checkForUpdates=\"0\" someOtherKey=\"abc\"><extra x=\"1\"><deeper/></extra></settings>",
                                               "<VALUE name=\"otherProduct\" val=\"kept\"/><VALUE name=\"otherXml\"><thing a=\"b\"/></VALUE>"));

    {
        Holder settings;
        EXPECT_FALSE (settings->isUpdateCheckEnabled());
        EXPECT_EQ (settings->tree.getProperty ("someOtherKey").toString(), "abc");
        // A change forces a write on release, so the checks below show that rewriting keeps what
        // was not understood.
        settings->setLastVersionCheckTime (77);
    }

    const auto stored = readStoredSettings();
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getStringAttribute ("checkForUpdates"), "0");
    EXPECT_EQ (stored->getStringAttribute ("someOtherKey"), "abc");
    EXPECT_EQ (stored->getStringAttribute ("lastVersionCheck"), "77");
    ASSERT_NE (stored->getChildByName ("extra"), nullptr);
    EXPECT_EQ (stored->getChildByName ("extra")->getStringAttribute ("x"), "1");
    EXPECT_NE (stored->getChildByName ("extra")->getChildByName ("deeper"), nullptr);

    // The whole document is parsed again to check that the sibling VALUE entries outside the
    // settings element were kept too.
    const auto document = juce::XmlDocument::parse (settingsFile.loadFileAsString());
    ASSERT_NE (document, nullptr);
    const auto* other = document->getChildByAttribute ("name", "otherProduct");
    ASSERT_NE (other, nullptr);
    EXPECT_EQ (other->getStringAttribute ("val"), "kept");
    const auto* otherXml = document->getChildByAttribute ("name", "otherXml");
    ASSERT_NE (otherXml, nullptr);
    ASSERT_NE (otherXml->getChildByName ("thing"), nullptr);
    EXPECT_EQ (otherXml->getChildByName ("thing")->getStringAttribute ("a"), "b");
}

TEST_F (PluginSettingsTest, AStoredTagOtherThanSettingsIsTakenAsItIs)
{
    writeSettingsFile (propertiesWithSettings ("<other checkForUpdates=\"0\"/>"));

    Holder settings;
    // An element with another tag becomes the tree with that type, and checkForUpdates is still
    // read from it.
    EXPECT_EQ (settings->tree.getType().toString(), "other");
    EXPECT_FALSE (settings->isUpdateCheckEnabled());
}

TEST_F (PluginSettingsTest, DamagedOrForeignFilesGiveDefaults)
{
    // 200000 open tags and no closing ones.
    const auto deeplyNested = juce::String::repeatedString ("<a>", 200000);

    juce::MemoryBlock garbage;
    // A fixed seed makes the random bytes the same on every run.
    juce::Random random (1234);

    for (int i = 0; i < 4096; ++i)
    {
        const auto byte = static_cast<char> (random.nextInt (256));
        garbage.append (&byte, 1);
    }

    struct Case { const char* what; juce::String text; };

    // Each case must give defaults: empty, not XML, truncated, a foreign root, settings held as a
    // non-XML val attribute, a document-type declaration, an escaped declaration with an entity
    // inside the val attribute, extreme nesting at the top or inside settings, and random bytes.
    const Case cases[] = {
        { "empty file", {} },
        { "not XML", "checkForUpdates=0" },
        { "cut short", propertiesWithSettings ("<settings checkForUpdates=\"0\"/>").dropLastCharacters (30) },
        { "foreign root", "<foo><VALUE name=\"settings\"><settings checkForUpdates=\"0\"/></VALUE></foo>" },
        { "settings value not XML", "<PROPERTIES><VALUE name=\"settings\" val=\"checkForUpdates=0\"/></PROPERTIES>" },
        { "document type", "<!DOCTYPE PROPERTIES SYSTEM \"/etc/passwd\">" + propertiesWithSettings ("<settings checkForUpdates=\"0\"/>") },
        { "entity in settings value", "<PROPERTIES><VALUE name=\"settings\" val=\"&lt;!DOCTYPE s [&lt;!ENTITY a &quot;&amp;a;&quot;&gt;]&gt;&lt;settings checkForUpdates=&quot;&amp;a;&quot;/&gt;\"/></PROPERTIES>" },
        { "nested 200000 deep", deeplyNested },
        { "nested deep inside the value", propertiesWithSettings ("<settings checkForUpdates=\"0\">" + deeplyNested + "</settings>") },
        { "binary", garbage.toString() },
    };

    for (const auto& c : cases)
    {
        // The previous case's holder has been released, so each case is read fresh by a new
        // holder.
        writeSettingsFile (c.text);

        {
            Holder settings;
            EXPECT_TRUE (settings->isUpdateCheckEnabled()) << c.what;
            EXPECT_EQ (settings->getLastVersionCheckTime(), 0) << c.what;
            EXPECT_EQ (settings->getDefaultEditorWidth(), -1) << c.what;
            // Setting a value makes the release write, so the check below shows the unreadable
            // content replaced by a valid file.
            settings->setDefaultEditorSize (640, 480);
        }

        // The next last release replaces what could not be read.
        const auto stored = readStoredSettings();
        ASSERT_NE (stored, nullptr) << c.what;
        EXPECT_EQ (stored->getStringAttribute ("defaultWidth"), "640") << c.what;
    }
}

TEST_F (PluginSettingsTest, AFileTooLargeToBeSettingsGivesDefaults)
{
    juce::String padding;
    padding << propertiesWithSettings ("<settings checkForUpdates=\"0\"/>");
    // 300000 copies of a 16-character comment give about 4.8 MB of still valid XML with
    // checkForUpdates="0", so getting defaults shows the size alone made the file be refused.
    padding << juce::String::repeatedString ("<!-- padding -->", 300000);   // about 4.8 MB
    writeSettingsFile (padding);

    Holder settings;
    EXPECT_TRUE (settings->isUpdateCheckEnabled());
}

TEST_F (PluginSettingsTest, ALinkToADeviceIsNeverReadAndNeverWrittenThrough)
{
    const juce::File zeros ("/dev/zero");

    if (! zeros.exists())
        GTEST_SKIP() << "no /dev/zero here";

    settingsFile.getParentDirectory().createDirectory();
    // Puts a symbolic link to /dev/zero where the settings file goes; true replaces anything
    // already there.
    ASSERT_TRUE (zeros.createSymbolicLink (settingsFile, true));

    {
        Holder settings;   // reading /dev/zero to its end would never return
        EXPECT_TRUE (settings->isUpdateCheckEnabled());
    }

    // The release writes a regular file in place of the link instead of writing through it into
    // the device.
    EXPECT_FALSE (settingsFile.isSymbolicLink()) << "the link is replaced by a regular file";
    EXPECT_NE (readStoredSettings(), nullptr);
}

TEST_F (PluginSettingsTest, AFolderWhereTheFileShouldBeIsSurvived)
{
    // A folder occupies the settings file's path; the holder must still give defaults, and the
    // release must not remove the folder.
    settingsFile.createDirectory();

    {
        Holder settings;
        EXPECT_TRUE (settings->isUpdateCheckEnabled());
        settings->setDefaultEditorSize (900, 800);
    }

    EXPECT_TRUE (settingsFile.isDirectory());
}

TEST_F (PluginSettingsTest, AFailedWriteIsIgnored)
{
    // A regular file stands where the settings folder should be.
    root.getChildFile ("user/Olvane").getParentDirectory().createDirectory();
    // A regular file stands where the settings' parent folder must go, so that folder cannot be
    // created and the release has nowhere to write.
    ASSERT_TRUE (root.getChildFile ("user/Olvane").replaceWithText ("not a folder"));

    {
        Holder settings;
        settings->setDefaultEditorSize (900, 800);
    }

    EXPECT_FALSE (settingsFile.exists());
    // The file in the way is left with its text unchanged.
    EXPECT_EQ (root.getChildFile ("user/Olvane").loadFileAsString(), "not a folder");
}
