/*
 * Finds the per-user and machine-wide data folders, creates subfolders below them, resolves ".lnk"
 * links and searches folders for matches while following those links. Both data-folder getters let
 * a living ScopedDataFolderOverride win over the system locations. containsFilesFollowingShortcuts
 * gives the recursive searchFollowingShortcuts an empty set of folder identities, and the search
 * records each folder's getFolderIdentity before entering it, so a folder is searched at most once
 * per call. anyDirectEntry walks one folder's direct entries and resolves each through
 * resolveShortcut before testing it.
 */
#include "pluginCore/storage/FileUtilities.h"

#include "pluginCore/storage/ScopedDataFolderOverride.h"

#include <filesystem>
#include <set>
#include <string>
#include <system_error>

namespace ov::pluginCore
{

namespace
{
// The child is returned even when createDirectory fails. A link of that name, even one whose
// target is missing, is returned as it is, with no folder created in its place.
juce::File getExistingOrCreatedChild (const juce::File& base, const juce::String& subPath)
{
    // An unknown base would otherwise put the child at the file-system root.
    if (base == juce::File())
        return {};

    const auto child = base.getChildFile (subPath);

    if (! child.exists() && ! child.isSymbolicLink())
        child.createDirectory();

    return child;
}

template <typename Visit>
bool anyDirectEntry (const juce::File& folder, Visit&& visit)
{
    // Non-recursive, and hidden entries are included because ignoreHiddenFiles is not passed. It
    // stops at the first entry whose visit returns true.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        if (visit (resolveShortcut (entry.getFile())))
            return true;

    return false;
}

bool searchFollowingShortcuts (const juce::File& folder,
                               int whatToLookFor,
                               bool recursive,
                               const juce::String& wildcard,
                               std::set<std::string>& searchedFolders)
{
    // The folder itself may be a shortcut, and it is resolved one level only.
    const auto resolved = resolveShortcut (folder);

    // A missing path, a file or a link whose target is missing all give false here.
    if (! resolved.isDirectory())
        return false;

    // A folder already searched, or being searched further up, can add no
    // match: leaving it out is what ends a cycle of links.
    if (! searchedFolders.insert (getFolderIdentity (resolved)).second)
        return false;

    // Extension mode: for "*.wav", the "*" is removed to leave ".wav", and hasFileExtension then
    // tests each resolved entry, so a folder named "x.wav" matches too.
    if (wildcard != "*" && (whatToLookFor & juce::File::findFiles) != 0)
    {
        const auto extension = wildcard.removeCharacters ("*");

        return anyDirectEntry (resolved, [&] (const juce::File& target)
        {
            return target.hasFileExtension (extension)
                || (recursive && target.isDirectory()
                    && searchFollowingShortcuts (target, whatToLookFor, recursive, wildcard, searchedFolders));
        });
    }

    // This applies only when whatToLookFor is exactly findDirectories. Here recursive and the
    // wildcard are ignored and only direct entries are tested.
    if (whatToLookFor == juce::File::findDirectories)
        return anyDirectEntry (resolved, [] (const juce::File& target) { return target.isDirectory(); });

    // Any other flag bits are dropped. Only the kind bits and ignoreHiddenFiles reach the
    // iterator.
    const auto kinds = whatToLookFor & (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles);

    if ((kinds & juce::File::findFilesAndDirectories) == 0)
        return false;

    // The iterator differs from the end iterator only when it found a first match. Shortcuts are
    // not resolved on this path.
    const juce::RangedDirectoryIterator found (resolved, recursive, wildcard, kinds, juce::File::FollowSymlinks::no);
    return found != juce::RangedDirectoryIterator();
}
} // namespace

// canonical resolves links, "." and "..". It fails for a missing path, and then the full path as
// given is used.
std::string getFolderIdentity (const juce::File& folder)
{
    std::error_code error;
    auto canonical = std::filesystem::canonical (folder.getFullPathName().toStdString(), error);
    return error ? folder.getFullPathName().toStdString() : canonical.string();
}

juce::File getAppDataFolder()
{
    if (const auto folders = ScopedDataFolderOverride::getActiveFolders())
        return folders->userData;

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File getProgramDataFolder()
{
    if (const auto folders = ScopedDataFolderOverride::getActiveFolders())
        return folders->commonData;

    return juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory);
}

juce::File getAppDataSubFolder (const juce::String& subPath)
{
    return getExistingOrCreatedChild (getAppDataFolder(), subPath);
}

juce::File getProgramDataSubFolder (const juce::String& subPath)
{
    return getExistingOrCreatedChild (getProgramDataFolder(), subPath);
}

bool isShortcutFile (const juce::File& file)
{
    return file.hasFileExtension (".lnk");
}

juce::File resolveShortcut (const juce::File& file)
{
    if (isShortcutFile (file) && file.isSymbolicLink())
        return file.getLinkedTarget();

    return file;
}

bool containsFilesFollowingShortcuts (const juce::File& folder,
                                      int whatToLookFor,
                                      bool recursive,
                                      const juce::String& wildcard)
{
    // Each call starts with a fresh set, so separate searches never skip each other's folders.
    std::set<std::string> searchedFolders;
    return searchFollowingShortcuts (folder, whatToLookFor, recursive, wildcard, searchedFolders);
}

bool isTreeEmpty (const juce::ValueTree& tree)
{
    return ! tree.isValid() || (tree.getNumProperties() == 0 && tree.getNumChildren() == 0);
}

} // namespace ov::pluginCore
