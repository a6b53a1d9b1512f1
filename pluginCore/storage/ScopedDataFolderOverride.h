#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ov::pluginCore
{

/** While alive, getAppDataFolder() and getProgramDataFolder() give these
    folders instead of the system's per-user and machine-wide application
    data folders, for the whole process. Tests use it to keep settings and
    presets inside a temporary folder.

    Overrides nest: destroying one brings back the one it replaced, so
    destroy them in the reverse order of their creation. Creating,
    destroying and reading are safe from any thread.
*/
class ScopedDataFolderOverride
{
public:
    struct Folders
    {
        juce::File userData;    ///< stands for the per-user application data folder
        juce::File commonData;  ///< stands for the machine-wide application data folder
    };

    ScopedDataFolderOverride (const juce::File& userDataFolder, const juce::File& commonDataFolder);
    ~ScopedDataFolderOverride();

    /** The folders of the newest living override, if any. */
    static std::optional<Folders> getActiveFolders();

private:
    std::optional<Folders> replaced;

    JUCE_DECLARE_NON_COPYABLE (ScopedDataFolderOverride)
};

} // namespace ov::pluginCore
