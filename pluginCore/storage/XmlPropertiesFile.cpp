/*
 * Reads and writes a PropertySet as "PROPERTIES" XML. The constructor reads once. Each change
 * raises needsWriting through propertyChanged, and save writes the whole set. Values that parse as
 * XML become child elements, and read turns them back into one-line text.
 */
#include "pluginCore/storage/XmlPropertiesFile.h"

#include "pluginCore/storage/UntrustedXml.h"

namespace ov::pluginCore
{

namespace
{
constexpr const char* rootTag = "PROPERTIES";
constexpr const char* valueTag = "VALUE";
constexpr const char* nameAttribute = "name";
constexpr const char* valueAttribute = "val";
} // namespace

XmlPropertiesFile::XmlPropertiesFile (const juce::File& fileToUse, const juce::PropertiesFile::Options& optionsToUse)
    : juce::PropertySet (optionsToUse.ignoreCaseOfKeyNames),
      file (fileToUse),
      options (optionsToUse)
{
    readSuccessfully = read();
}

XmlPropertiesFile::~XmlPropertiesFile()
{
    saveIfNeeded();
}

bool XmlPropertiesFile::read()
{
    // A missing file is a fresh start, not a failure.
    if (! file.exists())
        return true;

    const auto text = readTextFileWithLimit (file, maxFileBytes);

    if (! text.has_value())
        return false;

    const auto document = parseUntrustedXml (*text);

    // Damaged text, or a root of another kind, leaves the set empty.
    if (document == nullptr || ! document->hasTagName (rootTag))
        return false;

    const juce::ScopedLock scopedLock (getLock());

    for (auto* entry : document->getChildWithTagNameIterator (valueTag))
    {
        const auto name = entry->getStringAttribute (nameAttribute);

        // Entries without a name are skipped. With duplicate names, the later entry replaces the
        // earlier.
        if (name.isEmpty())
            continue;

        // An XML value is kept as the child element's one-line text.
        if (const auto* child = entry->getFirstChildElement())
            getAllProperties().set (name, child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
        else
            getAllProperties().set (name, entry->getStringAttribute (valueAttribute));
    }

    return true;
}

bool XmlPropertiesFile::needsToBeSaved() const
{
    const juce::ScopedLock scopedLock (getLock());
    return needsWriting;
}

bool XmlPropertiesFile::saveIfNeeded()
{
    const juce::ScopedLock scopedLock (getLock());
    // JUCE's CriticalSection is re-entrant, so save taking the lock again does not block.
    return ! needsWriting || save();
}

bool XmlPropertiesFile::save()
{
    const juce::ScopedLock scopedLock (getLock());

    // createDirectory also succeeds when the folder already exists.
    if (options.doNotSave || file == juce::File() || file.isDirectory()
        || ! file.getParentDirectory().createDirectory())
        return false;

    juce::XmlElement document (rootTag);
    const auto& values = getAllProperties();

    for (int i = 0; i < values.size(); ++i)
    {
        auto* entry = document.createNewChildElement (valueTag);
        const auto& value = values.getAllValues()[i];
        entry->setAttribute (nameAttribute, values.getAllKeys()[i]);

        // A value such as "<a/>" is nested as an element, while "1" is not XML and stays an
        // attribute. On reading, the nested element comes back reformatted as one line.
        if (auto element = parseUntrustedXml (value))
            entry->addChildElement (element.release());
        else
            entry->setAttribute (valueAttribute, value);
    }

    // writeTo fills a temporary file beside the target, then moves it over.
    if (! document.writeTo (file, {}))
        return false;

    // The flag is cleared only after a successful write, so a failed save is tried again by the
    // next saveIfNeeded.
    needsWriting = false;
    return true;
}

void XmlPropertiesFile::propertyChanged()
{
    const juce::ScopedLock scopedLock (getLock());
    needsWriting = true;
}

} // namespace ov::pluginCore
