/*
 * One process-wide slot, guarded by a mutex, holds the active override. Each override swaps its
 * folders into the slot and, on destruction, puts back whatever it displaced, so nested overrides
 * unwind like a stack.
 */
#include "pluginCore/storage/ScopedDataFolderOverride.h"

#include <mutex>
#include <utility>

namespace ov::pluginCore
{

namespace
{
struct ActiveOverride
{
    std::mutex mutex;
    std::optional<ScopedDataFolderOverride::Folders> folders;
};

ActiveOverride& getActiveOverride()
{
    // A function-local static, built on first use, so it exists before any override touches it.
    static ActiveOverride active;
    return active;
}
} // namespace

ScopedDataFolderOverride::ScopedDataFolderOverride (const juce::File& userDataFolder,
                                                    const juce::File& commonDataFolder)
{
    auto& active = getActiveOverride();
    const std::scoped_lock lock (active.mutex);
    // replaced is empty when no override was active before this one.
    replaced = std::exchange (active.folders, Folders { userDataFolder, commonDataFolder });
}

ScopedDataFolderOverride::~ScopedDataFolderOverride()
{
    auto& active = getActiveOverride();
    const std::scoped_lock lock (active.mutex);
    active.folders = std::move (replaced);
}

std::optional<ScopedDataFolderOverride::Folders> ScopedDataFolderOverride::getActiveFolders()
{
    auto& active = getActiveOverride();
    const std::scoped_lock lock (active.mutex);
    return active.folders;
}

} // namespace ov::pluginCore
