/*
 * Sets up the per-user settings file and keeps the settings tree in it. The whole tree is stored
 * as XML text under the single "settings" key of an XmlPropertiesFile: the constructor reads it in
 * and the destructor writes it back and saves. The accessors keep every value as text and parse
 * numbers only when they are read.
 */
#include "pluginCore/storage/PluginSettings.h"

#include "pluginCore/storage/FileUtilities.h"
#include "pluginCore/storage/UntrustedXml.h"

namespace ov::pluginCore
{

namespace
{
// The editor-size keys are file-local rather than part of SettingsIds.
const juce::Identifier defaultWidth { "defaultWidth" };
const juce::Identifier defaultHeight { "defaultHeight" };
} // namespace

juce::PropertiesFile::Options createSettingsFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Savu";
    // A two-level folder name, built with the platform's separator, which getSettingsFileLocation
    // places below the data folder.
    options.folderName = juce::File::addTrailingSeparator ("Olvane") + "Savu";
    options.filenameSuffix = "settings";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // Of these fields, only the naming ones, commonToAllUsers, ignoreCaseOfKeyNames and doNotSave
    // are read by getSettingsFileLocation and XmlPropertiesFile.
    options.millisecondsBeforeSaving = 10;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::File getSettingsFileLocation (const juce::PropertiesFile::Options& options)
{
    // base is empty when an override supplies an empty folder or the system location is unknown.
    const auto base = options.commonToAllUsers ? getProgramDataFolder() : getAppDataFolder();

    if (base == juce::File())
        return {};

    const auto folder = base.getChildFile (options.folderName.isNotEmpty() ? options.folderName
                                                                           : options.applicationName);

    // Both forms give the same name: applicationName "A" with suffix "settings" or ".settings"
    // yields "A.settings".
    return options.filenameSuffix.startsWithChar ('.')
               ? folder.getChildFile (options.applicationName).withFileExtension (options.filenameSuffix)
               : folder.getChildFile (options.applicationName + "." + options.filenameSuffix);
}

// The options are built twice, once for the location and once for the file, and both copies are
// identical.
PluginSettings::PluginSettings()
    : properties (getSettingsFileLocation (createSettingsFileOptions()), createSettingsFileOptions()),
      tree (SettingsIds::settings)
{
    // Text that parseUntrustedXml refuses, or a missing key, leaves the empty tree. A valid stored
    // tree is taken whatever its type.
    if (const auto xml = parseUntrustedXml (properties.getValue (SettingsIds::settings.toString())))
        if (auto stored = juce::ValueTree::fromXml (*xml); stored.isValid())
            tree = stored;
}

PluginSettings::~PluginSettings()
{
    juce::String text;

    // createXml gives nothing for an invalid tree, and then empty text is stored.
    if (const auto xml = tree.createXml())
        text = xml->toString();

    properties.setValue (SettingsIds::settings.toString(), text);

    // A failed write is left alone: the next creation reads whatever the file holds then.
    properties.saveIfNeeded();
}

juce::String PluginSettings::getText (const juce::Identifier& key, const juce::String& whenAbsent) const
{
    // A missing key yields whenAbsent, and stored values are read back as text.
    return tree.getProperty (key, whenAbsent).toString();
}

bool PluginSettings::isUpdateCheckEnabled() const
{
    return getText (SettingsIds::checkForUpdates, "1") == "1";
}

juce::int64 PluginSettings::getLastVersionCheckTime() const
{
    // Text that is not numeric reads as 0 and cannot be told apart from an absent key.
    return getText (SettingsIds::lastVersionCheck, "0").getLargeIntValue();
}

void PluginSettings::setLastVersionCheckTime (juce::int64 millisecondsSince1970)
{
    tree.setProperty (SettingsIds::lastVersionCheck, juce::String (millisecondsSince1970), nullptr);
}

juce::int64 PluginSettings::getLastChangeLogTime() const
{
    return getText (SettingsIds::lastChangeLogTime, "0").getLargeIntValue();
}

void PluginSettings::setLastChangeLogTime (juce::int64 millisecondsSince1970)
{
    tree.setProperty (SettingsIds::lastChangeLogTime, juce::String (millisecondsSince1970), nullptr);
}

int PluginSettings::getDefaultEditorWidth() const
{
    // -1 stands for absent, but stored text that is not numeric reads as 0.
    return getText (defaultWidth, "-1").getIntValue();
}

int PluginSettings::getDefaultEditorHeight() const
{
    return getText (defaultHeight, "-1").getIntValue();
}

void PluginSettings::setDefaultEditorSize (int width, int height)
{
    tree.setProperty (defaultWidth, juce::String (width), nullptr);
    tree.setProperty (defaultHeight, juce::String (height), nullptr);
}

} // namespace ov::pluginCore
