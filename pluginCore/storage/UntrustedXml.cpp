#include "pluginCore/storage/UntrustedXml.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

namespace ov::pluginCore
{

namespace
{
const char* findText (const char* start, const char* wanted) noexcept
{
    return std::strstr (start, wanted);
}

/** Skips a tag that starts at '<', honouring quoted attribute values; returns
    the position of its closing '>' (or of the terminator when it has none). */
const char* skipTag (const char* p) noexcept
{
    char quote = 0;

    for (++p; *p != 0; ++p)
    {
        if (quote != 0)
        {
            if (*p == quote)
                quote = 0;
        }
        else if (*p == '"' || *p == '\'')
        {
            quote = *p;
        }
        else if (*p == '>')
        {
            break;
        }
    }

    return p;
}

/** True when start tags nest deeper than maxDepth. Errs towards counting
    too deep: anything that looks like a start tag counts, an unmatched end
    tag never takes the count below zero. */
bool nestsDeeperThan (const char* p, int maxDepth) noexcept
{
    int depth = 0;

    while ((p = std::strchr (p, '<')) != nullptr)
    {
        if (std::strncmp (p, "<!--", 4) == 0 || std::strncmp (p, "<![CDATA[", 9) == 0)
        {
            const auto* end = findText (p + 4, p[2] == '-' ? "-->" : "]]>");

            if (end == nullptr)
                return false;

            p = end + 3;
            continue;
        }

        const auto kind = p[1];
        p = skipTag (p);
        const bool selfClosing = *p == '>' && p[-1] == '/';

        if (kind == '/')
            depth = std::max (0, depth - 1);
        else if (kind != '?' && kind != '!' && ! selfClosing && ++depth > maxDepth)
            return true;

        if (*p == 0)
            break;

        ++p;
    }

    return false;
}

/** True when a processing instruction ("<?") appears after the start of the
    root element. JUCE's parser loops for ever on one that is followed by
    text inside an element (it skips the instruction, then rolls back to
    before it to read the text), so such documents are refused whole; a
    program's own documents carry none. Errs towards refusing: one inside a
    comment or character data counts too. */
bool hasProcessingInstructionAfterRoot (const char* p) noexcept
{
    while ((p = std::strchr (p, '<')) != nullptr && (p[1] == '?' || p[1] == '!'))
        ++p;

    return p != nullptr && std::strstr (p, "<?") != nullptr;
}
} // namespace

std::optional<juce::String> readTextFileWithLimit (const juce::File& file, std::size_t maxBytes)
{
    std::error_code error;
    const std::filesystem::path path (file.getFullPathName().toStdString());

    if (file == juce::File() || ! std::filesystem::is_regular_file (path, error) || error)
        return std::nullopt;

    juce::FileInputStream input (file);

    if (! input.openedOk())
        return std::nullopt;

    // Strings are indexed by int, and one byte more than allowed tells a
    // file that grew past the limit.
    maxBytes = std::min (maxBytes, (std::size_t) std::numeric_limits<int>::max() - 1);
    juce::MemoryBlock bytes;
    input.readIntoMemoryBlock (bytes, (ssize_t) maxBytes + 1);

    if (bytes.getSize() > maxBytes || input.getStatus().failed())
        return std::nullopt;

    return juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text, int maxDepth)
{
    if (text.containsIgnoreCase ("<!DOCTYPE"))
        return nullptr;

    if (nestsDeeperThan (text.toRawUTF8(), maxDepth) || hasProcessingInstructionAfterRoot (text.toRawUTF8()))
        return nullptr;

    return juce::XmlDocument::parse (text);
}

} // namespace ov::pluginCore
