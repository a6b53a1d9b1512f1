/*
 * Tests the guarded XML helpers. parseUntrustedXml returns null for empty or non-XML text, any
 * document-type declaration, processing instructions inside the root, and nesting past
 * maxUntrustedXmlDepth; otherwise it returns the element tree. readTextFileWithLimit returns text
 * only for an existing regular file within a byte limit, decoding UTF-8 and UTF-16. Inputs are
 * built in memory or in a per-test temporary folder.
 */
#include "pluginCore/storage/UntrustedXml.h"

#include <gtest/gtest.h>

using ov::pluginCore::maxUntrustedXmlDepth;
using ov::pluginCore::parseUntrustedXml;
using ov::pluginCore::readTextFileWithLimit;

namespace
{
// Builds depth open tags followed by depth close tags; nested (2) gives "<a><a></a></a>". A custom
// open tag still closes with "</a>".
juce::String nested (int depth, const juce::String& openTag = "<a>", const juce::String& closeTag = "</a>")
{
    return juce::String::repeatedString (openTag, depth) + juce::String::repeatedString (closeTag, depth);
}

class TemporaryFolder : public ::testing::Test
{
protected:
    TemporaryFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("untrusted-xml", {}, false))
    {
        folder.createDirectory();
    }

    ~TemporaryFolder() override { folder.deleteRecursively(); }

    juce::File folder;
};
} // namespace

TEST (UntrustedXml, ParsesOrdinaryDocuments)
{
    // A declaration, an entity reference, a comment and CDATA are all accepted, and "&amp;" comes
    // back decoded in the attribute.
    const auto xml = parseUntrustedXml ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root a=\"1 &amp; 2\"><!-- note --><child/><![CDATA[<x>]]></root>");

    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("root"));
    EXPECT_EQ (xml->getStringAttribute ("a"), "1 & 2");
    EXPECT_NE (xml->getChildByName ("child"), nullptr);
}

TEST (UntrustedXml, RefusesWhatIsNotXmlOrDeclaresADocumentType)
{
    // The declaration is refused whatever its case, whether it refers to an external file or
    // declares entities, and also after an XML declaration.
    for (const auto* text : { "", "plain words",
                              "<!DOCTYPE r SYSTEM \"/etc/passwd\"><r/>",
                              "<!doctype r [<!ENTITY e \"x\">]><r v=\"&e;\"/>",
                              "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY a \"&a;&a;\">]><r v=\"&a;\"/>" })
        EXPECT_EQ (parseUntrustedXml (text), nullptr) << text;
}

TEST (UntrustedXml, RefusesProcessingInstructionsInsideTheRootElement)
{
    // JUCE's parser never returns from the first ones.
    for (const auto* text : { "<a><?x?>t</a>", "<r><b/><?pi data?> text</r>", "<r a=\"1\"><?xml version=\"1.0\"?>M <b/></r>",
                              "<r><!-- <?x?> --></r>" })
        EXPECT_EQ (parseUntrustedXml (text), nullptr) << text;

    // Instructions before the root element are accepted.
    const auto withInstructionsBefore = parseUntrustedXml ("<?xml version=\"1.0\"?>\n<?style x?>\n<!-- c --><r><b/></r>");
    ASSERT_NE (withInstructionsBefore, nullptr);
    EXPECT_TRUE (withInstructionsBefore->hasTagName ("r"));
}

TEST (UntrustedXml, NestingIsLimited)
{
    struct Case { juce::String text; bool accepted; const char* what; };

    // At the limit the text is accepted, and one level more is refused. Width does not count, and
    // tag-like text in comments or CDATA adds no depth. A quoted "/>" does not close the tag, and
    // 1000 stray end tags do not lower the count enough to allow deeper nesting.
    const Case cases[] = {
        { nested (maxUntrustedXmlDepth), true, "at the limit" },
        { nested (maxUntrustedXmlDepth + 1), false, "one past it" },
        { nested (200000), false, "far past it" },
        { "<r>" + juce::String::repeatedString ("<a/>", 10000) + "</r>", true, "wide, not deep" },
        { "<r>" + juce::String::repeatedString ("<!-- <a> -->", 1000) + "</r>", true, "tags inside comments" },
        { "<r>" + juce::String::repeatedString ("<![CDATA[<a>]]>", 1000) + "</r>", true, "tags inside character data" },
        // A quoted "/>" must not pass for the end of a tag.
        { nested (maxUntrustedXmlDepth + 1, "<a x=\"/>\">"), false, "quoted ends of tags" },
        { nested (maxUntrustedXmlDepth + 1, "<a x='/>'>"), false, "single-quoted ends of tags" },
        // Stray end tags cannot buy room for more start tags.
        { "<r>" + juce::String::repeatedString ("</x>", 1000) + nested (maxUntrustedXmlDepth + 1) + "</r>", false, "stray end tags" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parseUntrustedXml (c.text) != nullptr, c.accepted) << c.what;
}

TEST_F (TemporaryFolder, ReadsSmallRegularFilesOnly)
{
    const auto file = folder.getChildFile ("a.xml");
    ASSERT_TRUE (file.replaceWithText ("<a/>"));

    // The limit is inclusive: the 4-byte file passes at 4 and fails at 3.
    EXPECT_EQ (readTextFileWithLimit (file, 100), juce::String ("<a/>"));
    EXPECT_EQ (readTextFileWithLimit (file, 4), juce::String ("<a/>"));
    EXPECT_FALSE (readTextFileWithLimit (file, 3).has_value()) << "larger than allowed";
    // Folders, missing files and an empty juce::File all give no value.
    EXPECT_FALSE (readTextFileWithLimit (folder, 100).has_value()) << "a folder";
    EXPECT_FALSE (readTextFileWithLimit (folder.getChildFile ("missing"), 100).has_value());
    EXPECT_FALSE (readTextFileWithLimit (juce::File(), 100).has_value());

    const juce::File zeros ("/dev/zero");

    if (zeros.exists())
    {
        // A device is refused although it exists, and so is a link to it, so the check looks at
        // the file the link points to.
        EXPECT_FALSE (readTextFileWithLimit (zeros, 100).has_value()) << "a device";

        const auto link = folder.getChildFile ("zeros");
        ASSERT_TRUE (zeros.createSymbolicLink (link, true));
        EXPECT_FALSE (readTextFileWithLimit (link, 100).has_value()) << "a link to a device";
    }
}

TEST_F (TemporaryFolder, DecodesUtf8AndUtf16Text)
{
    const auto utf8 = folder.getChildFile ("utf8.txt");
    ASSERT_TRUE (utf8.replaceWithText (juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9"))));
    EXPECT_EQ (readTextFileWithLimit (utf8, 100), juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")));

    const auto utf16 = folder.getChildFile ("utf16.txt");
    // The two true arguments write UTF-16 with a byte-order mark; reading must give the same text
    // as the UTF-8 case.
    ASSERT_TRUE (utf16.replaceWithText (juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")), true, true));
    EXPECT_EQ (readTextFileWithLimit (utf16, 100), juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")));
}
