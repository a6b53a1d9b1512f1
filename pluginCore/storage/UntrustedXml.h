#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>
#include <optional>

namespace ov::pluginCore
{

/** Deepest element nesting that parseUntrustedXml accepts. JUCE's parser,
    and ValueTree's conversions after it, recurse once per level, so a file
    nested thousands of levels deep would exhaust a host thread's stack. */
constexpr int maxUntrustedXmlDepth = 128;

/** The text of a regular file of at most maxBytes bytes (UTF-8, or UTF-16
    with a byte-order mark). Nothing for a missing or unreadable file, a
    larger one, or anything that is not a regular file (a folder, a device,
    a pipe), whose reading could block or never end. Any thread. */
std::optional<juce::String> readTextFileWithLimit (const juce::File& file, std::size_t maxBytes);

/** Parses XML from a source that may be damaged or hostile, such as a file
    on disk. Gives null for text that is not XML, for text that declares a
    document type (JUCE would expand its entities and load its external
    references from disk), for elements nested deeper than maxDepth, and
    for a processing instruction after the root element's start (JUCE's
    parser can loop for ever on one inside an element). Never reads anything but the text. Any thread. */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text,
                                                     int maxDepth = maxUntrustedXmlDepth);

} // namespace ov::pluginCore
