/*
 * Builds each product icon as a new juce::Path from its embedded path data, through the
 * framework's loadIconPath, on every call.
 */
#include "editor/ProductIcons.h"

#include "pluginCore/gui/look/FrameworkIcons.h"

#include <SavuIcons.h>

juce::Path ProductIcons::logo()    { return ov::pluginCore::loadIconPath (savuIcons::savuLogo_path, savuIcons::savuLogo_pathSize); }
juce::Path ProductIcons::freeze()  { return ov::pluginCore::loadIconPath (savuIcons::freeze_path, savuIcons::freeze_pathSize); }
juce::Path ProductIcons::reverse() { return ov::pluginCore::loadIconPath (savuIcons::reverse_path, savuIcons::reverse_pathSize); }
