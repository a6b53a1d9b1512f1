#pragma once

#include "pluginCore/presets/PresetFolders.h"

/** Savu's data folders. The two application data folders are the framework's
    (ov::pluginCore::getAppDataFolder and getProgramDataFolder), so that a
    test can move them. "Created when missing" means: when nothing exists at
    the path yet, a folder is made there, and a failure (no rights below the
    machine-wide folder, say) is ignored; the File is returned either way.
    When a base folder is unknown, every folder below it is an empty File
    and nothing is created. Any thread; each call touches the file system. */

/** The factory, user and designer preset folders below the maker "Olvane"
    and the product "Savu" (creating the three when missing), the initial
    preset "Init.ovpreset" in the factory folder (neither created nor
    checked) and the extension ".ovpreset". */
ov::pluginCore::PresetFolders createPresetFolders();

/** The user's application data folder; not created. */
juce::File getUserDataFolder();

/** The machine-wide application data folder; not created. */
juce::File getCommonDataFolder();

/** User data / maker / product, each level created when missing. */
juce::File getUserProductFolder (const juce::String& maker, const juce::String& product);

/** Common data / maker / product, each level created when missing. */
juce::File getCommonProductFolder (const juce::String& maker, const juce::String& product);

/** getCommonProductFolder / "presets", created when missing. */
juce::File getFactoryPresetsFolder (const juce::String& maker, const juce::String& product);

/** getUserProductFolder / "presets", created when missing. */
juce::File getUserPresetsFolder (const juce::String& maker, const juce::String& product);

/** getCommonProductFolder / "DesignersPresets", created when missing. */
juce::File getDesignerPresetsFolder (const juce::String& maker, const juce::String& product);

/** User data / childPath (the program's own relative path), created when missing. */
juce::File getUserDataSubfolder (const juce::String& childPath);

/** Common data / childPath (the program's own relative path), created when missing. */
juce::File getCommonDataSubfolder (const juce::String& childPath);
