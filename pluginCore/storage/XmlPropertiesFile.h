#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>

namespace ov::pluginCore
{

/** Key-value properties kept in a file in juce::PropertiesFile's XML form: a
    "PROPERTIES" root with one "VALUE" element per key, whose "name" attribute
    is the key and whose value is either its "val" attribute or, for a value
    that is itself XML, its child element.

    Unlike juce::PropertiesFile it treats the file as untrusted: it reads only
    a regular file of at most maxFileBytes, parses its text without resolving
    document types or external references, and ignores a file that is damaged
    or of another kind, leaving the set empty. Writing goes to a temporary
    file beside the target that then replaces it, so a reader never sees a
    half-written file. It writes only when asked to (saveIfNeeded, save, and
    at destruction); there is no timed saving, and no lock between processes.

    Of the options it honours ignoreCaseOfKeyNames and doNotSave; it always
    stores XML. Reads and writes of values are guarded by the set's lock.
*/
class XmlPropertiesFile : public juce::PropertySet
{
public:
    /** Largest file that is read; a larger one counts as damaged. */
    static constexpr std::size_t maxFileBytes = 4 * 1024 * 1024;

    /** Reads the file when it exists. */
    XmlPropertiesFile (const juce::File& file, const juce::PropertiesFile::Options& options);

    /** Saves if a value changed since the last save. */
    ~XmlPropertiesFile() override;

    /** The file this set is read from and written to. */
    const juce::File& getFile() const noexcept { return file; }

    /** False when the file existed but could not be read as a properties
        file; a missing file counts as read. */
    bool wasReadSuccessfully() const noexcept { return readSuccessfully; }

    /** True when a value changed since the file was read or last saved. */
    bool needsToBeSaved() const;

    /** Saves when needsToBeSaved(); returns false only when a needed save failed. */
    bool saveIfNeeded();

    /** Writes every value now, creating the parent folders. Returns false,
        changing nothing on disk, when saving is switched off or the file
        cannot be written. */
    bool save();

protected:
    void propertyChanged() override;

private:
    bool read();

    const juce::File file;
    const juce::PropertiesFile::Options options;
    bool needsWriting = false;
    bool readSuccessfully = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XmlPropertiesFile)
};

} // namespace ov::pluginCore
