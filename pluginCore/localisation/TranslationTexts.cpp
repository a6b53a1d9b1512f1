/*
 * The code is looked up in a table of four embedded UTF-8 blocks and decoded with its stored byte
 * count. A code that matches none gives an empty text.
 */
#include "pluginCore/localisation/TranslationTexts.h"

#include "OvTranslations.h"

namespace ov::pluginCore
{

juce::String getTranslationText (const juce::String& languageCode)
{
    struct Text
    {
        const char* code;
        const char* bytes;
        int numBytes;
    };

    // The blocks carry no terminator that we may rely on: always pass the length.
    const Text texts[] = {
        { "en", ovTranslations::english_txt, ovTranslations::english_txtSize },
        { "fr", ovTranslations::french_txt, ovTranslations::french_txtSize },
        { "es", ovTranslations::spanish_txt, ovTranslations::spanish_txtSize },
        { "pt", ovTranslations::portuguese_br_txt, ovTranslations::portuguese_br_txtSize },
    };

    // Codes are compared exactly and in table order, so "FR" or "pt-BR" match nothing.
    for (const auto& text : texts)
        if (languageCode == text.code)
            return juce::String::fromUTF8 (text.bytes, text.numBytes);

    return {};
}

} // namespace ov::pluginCore
