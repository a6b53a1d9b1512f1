/*
 * Builds synthetic mouse events from the desktop's main mouse source, waits for a
 * DirectoryContentsList scan by pumping the message loop, and writes images as PNG files into a
 * snapshots folder two levels above the executable file.
 */
#include "tests/pluginCore/BrowserTestHelpers.h"

#include "tests/pluginCore/MessagePump.h"

namespace savu::test
{

juce::MouseEvent makeMouseEvent (juce::Component& component,
                                 juce::Point<float> position,
                                 juce::ModifierKeys modifiers,
                                 int numberOfClicks)
{
    const auto now = juce::Time::getCurrentTime();
    // The component is both event component and originator, and the press position and time equal
    // the event's own, so the event reads as a press at position with no drag.
    return { juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now,
             numberOfClicks, false };
}

bool waitUntilLoaded (const juce::DirectoryContentsList& list)
{
    if (! pumpMessagesUntil ([&list] { return ! list.isStillLoading(); }, 10000))
        return false;

    // The scan posts its last change message just after it stops loading.
    pumpMessagesFor (50);
    return true;
}

juce::File getSnapshotFolder()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getParentDirectory()
                            .getChildFile ("snapshots");
    folder.createDirectory();
    return folder;
}

bool writeSnapshot (const juce::Image& image, const juce::String& fileName)
{
    const auto file = getSnapshotFolder().getChildFile (fileName);
    // FileOutputStream appends to an existing file, so without the delete an older, longer PNG
    // would keep its tail after the new image.
    file.deleteFile();

    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}

} // namespace savu::test
