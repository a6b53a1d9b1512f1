/*
 * Writes a PNG into the snapshots folder two levels above the running executable, or returns false
 * if the folder or file cannot be made.
 */
#include "tests/support/SnapshotFiles.h"

namespace savu::test
{

bool saveSnapshot (const juce::Image& image, const juce::String& fileName)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory().getParentDirectory().getChildFile ("snapshots");

    if (! folder.createDirectory())
        return false;

    const auto file = folder.getChildFile (fileName);
    // Deleted first, since the output stream appends to a file that already exists.
    file.deleteFile();

    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

} // namespace savu::test
