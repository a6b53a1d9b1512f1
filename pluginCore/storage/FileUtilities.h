#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <string>

namespace ov::pluginCore
{

/** The user's application data folder (File::userApplicationDataDirectory,
    ~/.config on Linux), or the folder of a living ScopedDataFolderOverride.
    Not created here. Any thread. */
juce::File getAppDataFolder();

/** The machine-wide application data folder
    (File::commonApplicationDataDirectory), or the folder of a living
    ScopedDataFolderOverride. Not created here. Any thread. */
juce::File getProgramDataFolder();

/** The child of getAppDataFolder() at subPath (which may hold several levels),
    created with its missing parents when nothing of that name exists yet. A
    file of that name is returned as it is. Creation failures are ignored.
    subPath is the program's own relative path: an absolute path or "../"
    would lead outside the folder, so never pass a stored path here. */
juce::File getAppDataSubFolder (const juce::String& subPath);

/** The same as getAppDataSubFolder, below getProgramDataFolder(). */
juce::File getProgramDataSubFolder (const juce::String& subPath);

/** True when the file has the extension ".lnk", the extension of Windows
    shortcut files. */
bool isShortcutFile (const juce::File& file);

/** The target of a shortcut: a ".lnk" file that is a symbolic link gives the
    file it points to (one level). Any other file, and a ".lnk" file that is
    not a link, stands for itself. Any thread. */
juce::File resolveShortcut (const juce::File& file);

/** Names a folder independently of the links it was reached through (its
    canonical path; the path as given when it cannot be resolved). Two paths
    with the same identity are the same folder, so a search that remembers
    identities never walks a cycle of links. Blocks on the file system. */
std::string getFolderIdentity (const juce::File& folder);

/** True when the folder (itself possibly a shortcut to a folder) holds
    something that matches, also through shortcuts inside it.

    whatToLookFor takes juce::File::findDirectories, findFiles or
    findFilesAndDirectories. With files wanted and a wildcard other than "*",
    the wildcard's "*" characters are removed and what is left is the
    extension looked for; each entry (hidden ones too) is resolved through
    resolveShortcut, a target with that extension matches (a folder as well),
    and with recursive set the search goes on in every target that is a folder.
    For folders alone, the first entry whose target is a folder matches (the
    wildcard is not used). Otherwise JUCE's directory iterator decides,
    without following links.

    A folder reached a second time, through a link back to a folder being
    searched or already searched, is not searched again, so link cycles end.
    A folder that is missing, unreadable or a file holds nothing. Stops at
    the first match. Any thread; it blocks on the file system, so keep it
    off the audio thread. */
bool containsFilesFollowingShortcuts (const juce::File& folder,
                                      int whatToLookFor,
                                      bool recursive,
                                      const juce::String& wildcard);

/** True when the tree is invalid, or has no property and no child. */
bool isTreeEmpty (const juce::ValueTree& tree);

} // namespace ov::pluginCore
