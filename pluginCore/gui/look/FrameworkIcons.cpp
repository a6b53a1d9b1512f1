/*
 * Turns compiled-in icon data into paths on request: every accessor hands its data pointer and
 * byte count to loadIconPath, which parses a new path on each call.
 */
#include "pluginCore/gui/look/FrameworkIcons.h"

#include <OvIcons.h>

namespace ov::pluginCore
{

juce::Path loadIconPath (const void* data, std::size_t numBytes)
{
    juce::Path path;
    path.loadPathFromData (data, numBytes);
    return path;
}

// Each byte count travels with its data, so the reader stops at that buffer's end.
juce::Path FrameworkIcons::makerLogo() { return loadIconPath (ovIcons::makerLogo_path, ovIcons::makerLogo_pathSize); }
juce::Path FrameworkIcons::undo()      { return loadIconPath (ovIcons::undo_path, ovIcons::undo_pathSize); }
juce::Path FrameworkIcons::redo()      { return loadIconPath (ovIcons::redo_path, ovIcons::redo_pathSize); }
juce::Path FrameworkIcons::chevron()   { return loadIconPath (ovIcons::chevron_path, ovIcons::chevron_pathSize); }
juce::Path FrameworkIcons::padlock()   { return loadIconPath (ovIcons::padlock_path, ovIcons::padlock_pathSize); }
juce::Path FrameworkIcons::note()      { return loadIconPath (ovIcons::note_path, ovIcons::note_pathSize); }

} // namespace ov::pluginCore
