#pragma once

#include "pluginCore/storage/XmlPropertiesFile.h"

#include <juce_data_structures/juce_data_structures.h>

namespace ov::pluginCore
{

/** Names of the settings tree, of its keys, and of the processor's free-form trees. */
namespace SettingsIds
{
    inline const juce::Identifier settings { "settings" };                   ///< type of PluginSettings::tree
    inline const juce::Identifier checkForUpdates { "checkForUpdates" };     ///< "1" (or absent) allows update checks
    inline const juce::Identifier lastVersionCheck { "lastVersionCheck" };   ///< ms since 1970, as decimal text
    inline const juce::Identifier lastChangeLogTime { "lastChangeLogTime" }; ///< ms since 1970, as decimal text
    inline const juce::Identifier dataTree { "Data" };                       ///< the processor's data tree
    inline const juce::Identifier settingsTree { "Settings" };               ///< the processor's settings tree
} // namespace SettingsIds

/** The options of the settings file: "Savu.settings" in the folder
    "Olvane/Savu", per user, XML, case-sensitive keys. */
juce::PropertiesFile::Options createSettingsFileOptions();

/** Where a properties file with these options lies: the folder named by
    folderName (else applicationName) below the per-user application data
    folder (getAppDataFolder), or the machine-wide one (getProgramDataFolder)
    when commonToAllUsers is set, holding applicationName with filenameSuffix
    as extension. An empty File when that base folder is unknown. */
juce::File getSettingsFileLocation (const juce::PropertiesFile::Options& options);

/** The per-user settings shared by every processor and editor of the module.

    Create and reach it only through juce::SharedResourcePointer<PluginSettings>:
    the first holder creates it and reads the file, the last holder to let go
    deletes it and so writes the file back; nothing writes the file in between.
    A missing, unreadable, damaged or foreign file gives an empty tree, so
    every key reads as its default.

    Keys are properties of `tree`, all stored as text. Keys this program does
    not know are kept and written back unchanged.

    Threading: creation and deletion run under SharedResourcePointer's lock,
    on whatever thread takes the first or drops the last holder. `tree` has no
    lock of its own: read and change it on the message thread only.
*/
class PluginSettings
{
public:
    /** Opens and reads the settings file. */
    PluginSettings();

    /** Stores the tree's XML under the key "settings" and writes the file. */
    ~PluginSettings();

    /** True when "checkForUpdates" is absent or exactly "1"; any other text,
        "true" and "0" included, turns update checks off. */
    bool isUpdateCheckEnabled() const;

    /** "lastVersionCheck": when the last update check finished, in
        milliseconds since 1970; 0 when absent. */
    juce::int64 getLastVersionCheckTime() const;
    void setLastVersionCheckTime (juce::int64 millisecondsSince1970);

    /** "lastChangeLogTime": when the change log was last asked for, in
        milliseconds since 1970; 0 when absent. */
    juce::int64 getLastChangeLogTime() const;
    void setLastChangeLogTime (juce::int64 millisecondsSince1970);

    /** "defaultWidth" and "defaultHeight": the editor's last size in pixels;
        -1 when absent. */
    int getDefaultEditorWidth() const;
    int getDefaultEditorHeight() const;
    void setDefaultEditorSize (int width, int height);

    /** The settings file. */
    XmlPropertiesFile properties;

    /** The settings themselves, normally of type "settings". */
    juce::ValueTree tree;

private:
    juce::String getText (const juce::Identifier& key, const juce::String& whenAbsent) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginSettings)
};

} // namespace ov::pluginCore
