/*
 * Checks the embedded ov and savu icon blobs. Each must load through loadIconPath into a path with
 * width and height that writes back to exactly its source bytes. Each FrameworkIcons accessor must
 * return the blob of the same name, and null data of length zero must give an empty path.
 */
#include "pluginCore/gui/look/FrameworkIcons.h"

#include <OvIcons.h>
#include <SavuIcons.h>

#include <gtest/gtest.h>

namespace
{
// One named blob with its byte count, since loadIconPath and the MemoryBlock comparison both take
// the data as a pointer and a size.
struct IconData
{
    const char* name;
    const char* data;
    int size;
};

// Serialises a path into the binary form writePathToStream produces, so a loaded path can be
// compared byte for byte with the data it came from.
juce::MemoryBlock streamOf (const juce::Path& path)
{
    juce::MemoryOutputStream out;
    path.writePathToStream (out);
    return out.getMemoryBlock();
}
} // namespace

// Every icon of both blocks is well-formed path data: it loads into a path
// that has an area, and writing that path again gives back the very bytes,
// so the reader stopped at the end marker and nothing was left unread or cut.
TEST (IconData, EveryIconLoadsWhole)
{
    const IconData icons[] = {
        { "makerLogo", ovIcons::makerLogo_path, ovIcons::makerLogo_pathSize },
        { "undo", ovIcons::undo_path, ovIcons::undo_pathSize },
        { "redo", ovIcons::redo_path, ovIcons::redo_pathSize },
        { "chevron", ovIcons::chevron_path, ovIcons::chevron_pathSize },
        { "padlock", ovIcons::padlock_path, ovIcons::padlock_pathSize },
        { "note", ovIcons::note_path, ovIcons::note_pathSize },
        { "savuLogo", savuIcons::savuLogo_path, savuIcons::savuLogo_pathSize },
        { "freeze", savuIcons::freeze_path, savuIcons::freeze_pathSize },
        { "reverse", savuIcons::reverse_path, savuIcons::reverse_pathSize },
    };

    for (const auto& icon : icons)
    {
        // Tags any failure below with the icon's name, since every icon runs through the same
        // lines.
        SCOPED_TRACE (icon.name);
        const auto path = ov::pluginCore::loadIconPath (icon.data, (size_t) icon.size);

        EXPECT_FALSE (path.isEmpty());
        EXPECT_GT (path.getBounds().getWidth(), 0.0f);
        EXPECT_GT (path.getBounds().getHeight(), 0.0f);
        EXPECT_EQ (streamOf (path), juce::MemoryBlock (icon.data, (size_t) icon.size));
    }
}

TEST (IconData, FrameworkAccessorsReadTheirOwnIcon)
{
    using ov::pluginCore::FrameworkIcons;

    // Only the six ov icons have accessors here; the savu icons are checked by the first test
    // alone.
    EXPECT_EQ (streamOf (FrameworkIcons::makerLogo()), juce::MemoryBlock (ovIcons::makerLogo_path, ovIcons::makerLogo_pathSize));
    EXPECT_EQ (streamOf (FrameworkIcons::undo()), juce::MemoryBlock (ovIcons::undo_path, ovIcons::undo_pathSize));
    EXPECT_EQ (streamOf (FrameworkIcons::redo()), juce::MemoryBlock (ovIcons::redo_path, ovIcons::redo_pathSize));
    EXPECT_EQ (streamOf (FrameworkIcons::chevron()), juce::MemoryBlock (ovIcons::chevron_path, ovIcons::chevron_pathSize));
    EXPECT_EQ (streamOf (FrameworkIcons::padlock()), juce::MemoryBlock (ovIcons::padlock_path, ovIcons::padlock_pathSize));
    EXPECT_EQ (streamOf (FrameworkIcons::note()), juce::MemoryBlock (ovIcons::note_path, ovIcons::note_pathSize));
}

TEST (IconData, EmptyDataGivesAnEmptyPath)
{
    EXPECT_TRUE (ov::pluginCore::loadIconPath (nullptr, 0).isEmpty());
}
