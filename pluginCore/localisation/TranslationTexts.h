#pragma once

#include <juce_core/juce_core.h>

namespace ov::pluginCore
{

/** The embedded translation text for "en", "fr", "es" or "pt" (exact,
    case-sensitive), in JUCE's LocalisedStrings format; empty for any other
    code. Decoded from its UTF-8 bytes with their explicit length. Any thread. */
juce::String getTranslationText (const juce::String& languageCode);

} // namespace ov::pluginCore
