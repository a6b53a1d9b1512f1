#pragma once

#include <juce_core/juce_core.h>

namespace ov::pluginCore
{

/** Where a product keeps its presets, and how their files are named. The
    product fills one when it builds its processor; the presets manager keeps
    its own copy. A plain value: copy it freely, on any thread. */
struct PresetFolders
{
    juce::File factoryFolder;      ///< machine-wide folder of factory presets
    juce::File userFolder;         ///< the user's own presets; the save dialog starts here
    juce::File designerFolder;     ///< machine-wide folder of presets by sound designers
    juce::File initPresetFile;     ///< the preset that the presets bar's "Init" item loads
    juce::String presetExtension;  ///< extension of preset files, with its dot (".ovpreset")
};

} // namespace ov::pluginCore
