#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ov::pluginCore
{

/** Defined once by each product: builds a new instance of its processor.
    The caller owns the result. */
juce::AudioProcessor* createProductProcessor();

} // namespace ov::pluginCore
