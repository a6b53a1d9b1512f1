/*
 * Locates the program's data and preset folders. Each path is built level by level from the
 * framework's user and machine-wide data folders, and missing directories are created along the
 * way. Every level goes through childCreatedWhenMissing, so an unknown base leaves everything
 * beneath it an empty File. createPresetFolders gathers the preset folders, the initial preset
 * path and the extension for the build's maker and product names into one value.
 */
#include "processor/ProductFolders.h"

#include "pluginCore/storage/FileUtilities.h"

namespace
{
// Taken from build definitions, so the folder names follow the build settings.
const juce::String makerName { SAVU_COMPANY_NAME };
const juce::String productName { SAVU_PRODUCT_NAME };

/** The child of base, created when nothing exists there yet. An unknown base
    gives an unknown child: building on an empty path would put the folders
    at the root of the file system. */
juce::File childCreatedWhenMissing (const juce::File& base, const juce::String& childPath)
{
    if (base == juce::File())
        return {};

    const auto child = base.getChildFile (childPath);

    // Creates a folder only when nothing exists at the path: a file already there is returned as
    // it is. A failed createDirectory is not checked, so callers still get the path.
    if (! child.exists())
        child.createDirectory();

    return child;
}
} // namespace

juce::File getUserDataFolder()
{
    return ov::pluginCore::getAppDataFolder();
}

juce::File getCommonDataFolder()
{
    return ov::pluginCore::getProgramDataFolder();
}

juce::File getUserDataSubfolder (const juce::String& childPath)
{
    return childCreatedWhenMissing (getUserDataFolder(), childPath);
}

juce::File getCommonDataSubfolder (const juce::String& childPath)
{
    return childCreatedWhenMissing (getCommonDataFolder(), childPath);
}

juce::File getUserProductFolder (const juce::String& maker, const juce::String& product)
{
    // The maker level is created first; if the user data folder is unknown, both levels come back
    // empty.
    return childCreatedWhenMissing (getUserDataSubfolder (maker), product);
}

juce::File getCommonProductFolder (const juce::String& maker, const juce::String& product)
{
    return childCreatedWhenMissing (getCommonDataSubfolder (maker), product);
}

juce::File getFactoryPresetsFolder (const juce::String& maker, const juce::String& product)
{
    return childCreatedWhenMissing (getCommonProductFolder (maker, product), "presets");
}

juce::File getUserPresetsFolder (const juce::String& maker, const juce::String& product)
{
    return childCreatedWhenMissing (getUserProductFolder (maker, product), "presets");
}

juce::File getDesignerPresetsFolder (const juce::String& maker, const juce::String& product)
{
    return childCreatedWhenMissing (getCommonProductFolder (maker, product), "DesignersPresets");
}

ov::pluginCore::PresetFolders createPresetFolders()
{
    ov::pluginCore::PresetFolders folders;
    folders.factoryFolder = getFactoryPresetsFolder (makerName, productName);
    // Resolves to the same folders as getUserPresetsFolder and getDesignerPresetsFolder would with
    // this build's names.
    folders.userFolder = childCreatedWhenMissing (getUserProductFolder (makerName, productName), "presets");
    folders.designerFolder = childCreatedWhenMissing (getCommonProductFolder (makerName, productName), "DesignersPresets");

    const auto factoryFolder = getFactoryPresetsFolder (makerName, productName);
    // An unknown factory folder leaves the initial preset path empty, rather than a file named
    // below an empty path.
    folders.initPresetFile = factoryFolder == juce::File() ? juce::File() : factoryFolder.getChildFile ("Init.ovpreset");
    folders.presetExtension = ".ovpreset";
    return folders;
}
