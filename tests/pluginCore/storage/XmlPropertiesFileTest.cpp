/*
 * Tests XmlPropertiesFile against juce::PropertiesFile in XML form. Files written by either class
 * are read by the other, a file is written only after a real change, and saving leaves one file
 * with no temporary beside it. doNotSave and the key-case option are honoured, and an unreadable
 * file gives an empty set. Each test uses a fresh temporary folder; the "sub" folder below it is
 * not created beforehand.
 */
#include "pluginCore/storage/XmlPropertiesFile.h"

#include <gtest/gtest.h>

using ov::pluginCore::XmlPropertiesFile;

namespace
{
class XmlPropertiesFileTest : public ::testing::Test
{
protected:
    XmlPropertiesFileTest()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("properties-test", {}, false)),
          file (folder.getChildFile ("sub/values.settings"))
    {
        folder.createDirectory();
        // Both classes use XML storage so their files can be read across.
        options.storageFormat = juce::PropertiesFile::storeAsXML;
    }

    ~XmlPropertiesFileTest() override { folder.deleteRecursively(); }

    juce::File folder, file;
    juce::PropertiesFile::Options options;
};
} // namespace

TEST_F (XmlPropertiesFileTest, ValuesRoundTripInJucesXmlForm)
{
    {
        XmlPropertiesFile properties (file, options);
        // A file that does not exist yet still counts as read successfully.
        EXPECT_TRUE (properties.wasReadSuccessfully());
        properties.setValue ("plain", "some text");
        properties.setValue ("xml", "<thing a=\"b\"><inner/></thing>");
        // Values that look like XML, even with a document type, must come back as the same text;
        // the stored value is not parsed.
        properties.setValue ("looksLikeXml", "<!DOCTYPE x><x/>");
        EXPECT_TRUE (properties.needsToBeSaved());
    }

    // The same file as juce::PropertiesFile would read it.
    juce::PropertiesFile juceProperties (file, options);
    EXPECT_EQ (juceProperties.getValue ("plain"), "some text");
    EXPECT_EQ (juceProperties.getValue ("xml"), "<thing a=\"b\"><inner/></thing>");
    EXPECT_EQ (juceProperties.getValue ("looksLikeXml"), "<!DOCTYPE x><x/>");

    XmlPropertiesFile reread (file, options);
    EXPECT_TRUE (reread.wasReadSuccessfully());
    // A fresh read starts with nothing to save.
    EXPECT_FALSE (reread.needsToBeSaved());
    EXPECT_EQ (reread.getValue ("plain"), "some text");
    EXPECT_EQ (reread.getValue ("xml"), "<thing a=\"b\"><inner/></thing>");
    EXPECT_EQ (reread.getValue ("looksLikeXml"), "<!DOCTYPE x><x/>");
}

TEST_F (XmlPropertiesFileTest, ReadsAFileWrittenByJuce)
{
    {
        juce::PropertiesFile juceProperties (file, options);
        juceProperties.setValue ("number", 12);
        juceProperties.setValue ("tree", "<settings checkForUpdates=\"0\"/>");
    }

    XmlPropertiesFile properties (file, options);
    // JUCE stores the number as text, and getIntValue parses it back to 12.
    EXPECT_EQ (properties.getIntValue ("number"), 12);
    EXPECT_EQ (properties.getValue ("tree"), "<settings checkForUpdates=\"0\"/>");
}

TEST_F (XmlPropertiesFileTest, WritesOnlyWhenSomethingChanged)
{
    {
        XmlPropertiesFile properties (file, options);
        properties.setValue ("a", "1");
    }

    const auto written = file.getLastModificationTime();
    // Backdates the file by an hour so that any rewrite would show as a new modification time.
    ASSERT_TRUE (file.setLastModificationTime (written - juce::RelativeTime::hours (1)));

    {
        XmlPropertiesFile properties (file, options);
        properties.setValue ("a", "1");   // the same value again
        // Setting a value equal to the stored one does not mark the set as changed, so destruction
        // writes nothing.
        EXPECT_FALSE (properties.needsToBeSaved());
    }

    EXPECT_EQ (file.getLastModificationTime(), written - juce::RelativeTime::hours (1));
}

TEST_F (XmlPropertiesFileTest, SavingReplacesTheFileAndLeavesNoTemporaryFileBehind)
{
    XmlPropertiesFile properties (file, options);
    properties.setValue ("a", "1");
    ASSERT_TRUE (properties.save());
    properties.setValue ("a", "2");
    ASSERT_TRUE (properties.saveIfNeeded());

    // The count includes folders, so exactly one entry means no temporary file was left beside the
    // saved one.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_EQ (XmlPropertiesFile (file, options).getValue ("a"), "2");
}

TEST_F (XmlPropertiesFileTest, HonoursDoNotSaveAndKeyCase)
{
    options.doNotSave = true;
    {
        XmlPropertiesFile properties (file, options);
        properties.setValue ("a", "1");
        // With doNotSave, save reports failure and neither it nor destruction creates the file.
        EXPECT_FALSE (properties.save());
    }
    EXPECT_FALSE (file.exists());

    options.doNotSave = false;
    options.ignoreCaseOfKeyNames = false;
    XmlPropertiesFile caseSensitive (file, options);
    caseSensitive.setValue ("Key", "x");
    // Keys are compared case-sensitively unless ignoreCaseOfKeyNames is set.
    EXPECT_FALSE (caseSensitive.containsKey ("key"));

    options.ignoreCaseOfKeyNames = true;
    XmlPropertiesFile caseInsensitive (folder.getChildFile ("other.settings"), options);
    caseInsensitive.setValue ("Key", "x");
    EXPECT_TRUE (caseInsensitive.containsKey ("key"));
}

TEST_F (XmlPropertiesFileTest, AnUnreadableFileLeavesTheSetEmpty)
{
    struct Case { const char* what; const char* text; };

    // A non-XML file, a foreign root and a document-type declaration must each be rejected, even
    // where the text holds a readable VALUE.
    for (auto c : { Case { "not XML", "a=1" },
                    Case { "another root", "<OTHER><VALUE name=\"a\" val=\"1\"/></OTHER>" },
                    Case { "document type", "<!DOCTYPE PROPERTIES SYSTEM \"/etc/passwd\"><PROPERTIES><VALUE name=\"a\" val=\"1\"/></PROPERTIES>" } })
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (c.text));

        XmlPropertiesFile properties (file, options);
        EXPECT_FALSE (properties.wasReadSuccessfully()) << c.what;
        // No values are kept from a rejected file.
        EXPECT_EQ (properties.getAllProperties().size(), 0) << c.what;
    }
}
