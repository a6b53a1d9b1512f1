#pragma once

#include "pluginCore/presets/PresetFolders.h"

#include <optional>

namespace ov::pluginCore
{

class PresetsManager;

/** Names a preset by its preset folder ("FACTORY", "USER" or "DESIGNER") and
    its path below that folder, with "/" separators, so that a saved project
    still finds the preset on a machine whose folders lie elsewhere.

    A location read from a saved state is untrusted: getPresetFile() gives a
    file only when the stored path stays inside its folder, so a project file
    can never make a file elsewhere the current preset (which "Save" would
    then overwrite). A plain value; any thread.
*/
class PresetLocation
{
public:
    /** The preset folders, in the order in which a file is matched against them. */
    enum Root
    {
        factory = 0,
        user = 1,
        designer = 2
    };

    /** The location of presetFile: the first of the manager's factory, user
        and designer folders that holds it (at any depth), and its path below
        that folder. A file inside none of them (or an empty File) gives no
        root and an empty path. */
    PresetLocation (const PresetsManager& manager, const juce::File& presetFile);

    /** The same, against the given folders. */
    PresetLocation (const PresetFolders& folders, const juce::File& presetFile);

    /** Writes "root" (only when there is one) and then "path". */
    void writeToXml (juce::XmlElement& element) const;

    /** Reads "root" ("FACTORY", "USER" or "DESIGNER"; any other value or none
        leaves the root as it was) and "path" (empty when absent). */
    void readFromXml (const juce::XmlElement& element);

    std::optional<Root> getRoot() const noexcept { return root; }
    const juce::String& getRelativePath() const noexcept { return relativePath; }

    /** The file this location names: the root folder's child at the relative
        path. An empty File when there is no root, when that folder is
        unknown, or when the path is not a plain relative path (empty,
        absolute, "~", a drive or stream colon, "." or ".." segments) or would
        not lie strictly inside the folder. */
    juce::File getPresetFile() const;

    /** The preset file named by a full path as older versions stored it
        ("\\" or "/" separators). The prefixes
        "/Library/Application Support/Olvane/" and
        "~/Library/Application Support/Olvane/" stand for the folder "Olvane"
        in the machine-wide and in the user's application data folder (which
        is created when missing), and the rest must be a plain relative path
        inside it; any other path must be absolute without "." or ".."
        segments. Either way the result must lie inside one of the three
        preset folders, or this gives an empty File. */
    juce::File resolveLegacyPath (const juce::String& storedPath) const;

    /** True for a non-empty relative path that cannot leave the folder it is
        resolved in: it does not start with "/" or "~", has no ":" and no "."
        or ".." segment ("/" or "\\" separated). */
    static bool isPlainRelativePath (const juce::String& path);

private:
    juce::File getRootFolder (Root which) const;
    bool liesInPresetFolder (const juce::File& file) const;

    juce::File factoryFolder;
    juce::File userFolder;
    juce::File designerFolder;
    std::optional<Root> root;
    juce::String relativePath;
};

} // namespace ov::pluginCore
