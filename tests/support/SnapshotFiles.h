#pragma once

#include <juce_graphics/juce_graphics.h>

namespace savu::test
{

/** Writes the image as a PNG named fileName into the folder "snapshots" of
    the build tree (beside the folder of the test executables), replacing an
    older one, so that people can look at what a test rendered. True when the
    file was written. */
bool saveSnapshot (const juce::Image& image, const juce::String& fileName);

} // namespace savu::test
