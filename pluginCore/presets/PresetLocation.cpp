/*
 * PresetLocation turns a preset file into one of three root folder names plus a "/"-separated path
 * below that folder, stores the pair as XML attributes, and turns it back into a file only after
 * checking that the path cannot leave its folder. Paths stored in the older full-path form are
 * mapped through two fixed prefixes onto application data folders. Whichever way a file is
 * resolved, it is given only when it lies inside the folders the location was built with.
 */
#include "pluginCore/presets/PresetLocation.h"

#include "pluginCore/storage/FileUtilities.h"
#include "pluginCore/presets/PresetsManager.h"

namespace ov::pluginCore
{

namespace
{
const juce::Identifier rootAttribute { "root" };
const juce::Identifier pathAttribute { "path" };

struct RootName
{
    PresetLocation::Root root;
    const char* name;
};

// Listed in enum order, because writeToXml indexes this array with the Root value itself. The same
// order is the order in which the constructor tries the folders.
constexpr RootName rootNames[] = { { PresetLocation::factory, "FACTORY" },
                                   { PresetLocation::user, "USER" },
                                   { PresetLocation::designer, "DESIGNER" } };

// Older versions stored full paths of the Mac layout; both stand for the
// maker's folder inside an application data folder.
const juce::String legacyCommonPrefix { "/Library/Application Support/Olvane/" };
const juce::String legacyUserPrefix { "~/Library/Application Support/Olvane/" };

// Backslashes become "/" first, so "a\\..\\b" splits into "a", "..", "b" and is caught.
bool hasDotSegment (const juce::String& path)
{
    for (const auto& segment : juce::StringArray::fromTokens (path.replaceCharacter ('\\', '/'), "/", ""))
        if (segment == "." || segment == "..")
            return true;

    return false;
}
} // namespace

PresetLocation::PresetLocation (const PresetsManager& manager, const juce::File& presetFile)
    : PresetLocation (manager.getFolders(), presetFile)
{
}

PresetLocation::PresetLocation (const PresetFolders& folders, const juce::File& presetFile)
    : factoryFolder (folders.factoryFolder),
      userFolder (folders.userFolder),
      designerFolder (folders.designerFolder)
{
    // The first folder that holds the file wins. A file in none of them leaves root empty and
    // relativePath empty.
    for (const auto& entry : rootNames)
    {
        const auto folder = getRootFolder (entry.root);

        if (presetFile.isAChildOf (folder))
        {
            root = entry.root;
            // For example, "Deep.x" in the factory folder's "Bass" subfolder gives "Bass/Deep.x",
            // with "/" even on Windows, so a saved state reads the same on any machine.
            relativePath = presetFile.getRelativePathFrom (folder).replaceCharacter ('\\', '/');
            return;
        }
    }
}

void PresetLocation::writeToXml (juce::XmlElement& element) const
{
    if (root.has_value())
        element.setAttribute (rootAttribute, rootNames[*root].name);

    element.setAttribute (pathAttribute, relativePath);
}

void PresetLocation::readFromXml (const juce::XmlElement& element)
{
    const auto name = element.getStringAttribute (rootAttribute);

    // The names are distinct, so at most one entry matches; an unknown name keeps the previous
    // root.
    for (const auto& entry : rootNames)
        if (name == entry.name)
            root = entry.root;

    relativePath = element.getStringAttribute (pathAttribute);
}

juce::File PresetLocation::getRootFolder (Root which) const
{
    switch (which)
    {
        case factory:  return factoryFolder;
        case user:     return userFolder;
        case designer: return designerFolder;
    }

    // Reached only for a value outside the enum, which names no folder.
    return {};
}

bool PresetLocation::isPlainRelativePath (const juce::String& path)
{
    const auto normalised = path.replaceCharacter ('\\', '/');

    // For example, "..\\x" fails on its ".." segment and "C:/x" fails on its colon, while
    // "Bass/Deep.x" passes.
    return normalised.isNotEmpty()
        && ! normalised.startsWithChar ('/')
        && ! normalised.startsWithChar ('~')
        && ! normalised.containsChar (':')
        && ! hasDotSegment (normalised);
}

juce::File PresetLocation::getPresetFile() const
{
    if (! root.has_value() || ! isPlainRelativePath (relativePath))
        return {};

    const auto folder = getRootFolder (*root);
    const auto file = folder.getChildFile (relativePath.replaceCharacter ('\\', '/'));

    // A second check on the resolved file, after the textual one, so the result lies strictly
    // inside the folder.
    return file.isAChildOf (folder) ? file : juce::File();
}

bool PresetLocation::liesInPresetFolder (const juce::File& file) const
{
    return file.isAChildOf (factoryFolder) || file.isAChildOf (userFolder) || file.isAChildOf (designerFolder);
}

juce::File PresetLocation::resolveLegacyPath (const juce::String& storedPath) const
{
    const auto path = storedPath.replaceCharacter ('\\', '/');
    juce::File file;

    const auto resolveBelow = [&path] (const juce::String& prefix, const juce::File& base) -> juce::File
    {
        // The prefix is cut by its length, so "/Library/Application Support/Olvane/Presets/A.x"
        // leaves "Presets/A.x".
        const auto rest = path.substring (prefix.length());

        // An empty base means the application data folder could not be had, so nothing resolves.
        if (base == juce::File() || ! isPlainRelativePath (rest))
            return {};

        const auto child = base.getChildFile (rest);
        return child.isAChildOf (base) ? child : juce::File();
    };

    if (path.startsWith (legacyCommonPrefix))
        file = resolveBelow (legacyCommonPrefix, getProgramDataSubFolder ("Olvane"));
    else if (path.startsWith (legacyUserPrefix))
        file = resolveBelow (legacyUserPrefix, getAppDataSubFolder ("Olvane"));
    else if (juce::File::isAbsolutePath (path) && ! hasDotSegment (path))
    {
        file = juce::File (path);

        // "~name/..." stays as it was written when this machine has no user
        // of that name: not a path at all, and one that JUCE's isAChildOf
        // would climb for ever (its parent is itself).
        if (file.getFullPathName().startsWithChar ('~'))
            file = juce::File();
    }

    // The final gate for every branch: even a well-formed legacy path must land in a preset
    // folder.
    return liesInPresetFolder (file) ? file : juce::File();
}

} // namespace ov::pluginCore
