/*
 * The constructor selects the system language: the display-language tag is cut to a code, and
 * setLanguage falls back to English for any code outside the four it knows. setLanguage installs
 * the text as two LocalisedStrings, a case-sensitive one whose fallback is a case-insensitive one.
 * It then notifies the virtual languageChanged.
 */
#include "pluginCore/localisation/LocalisedStringsManager.h"

#include "pluginCore/localisation/SystemLanguage.h"
#include "pluginCore/localisation/TranslationTexts.h"

#include <memory>

namespace ov::pluginCore
{

LocalisedStringsManager::LocalisedStringsManager()
{
    chooseSystemLanguage();
}

LocalisedStringsManager::~LocalisedStringsManager() = default;

bool LocalisedStringsManager::chooseSystemLanguage()
{
    return setLanguage (languageCodeForDisplayLanguage (getSystemDisplayLanguage()));
}

juce::String LocalisedStringsManager::languageCodeForDisplayLanguage (const juce::String& displayLanguage)
{
    // "pt-BR" gives "pt" and "fr-CA" gives "fr"; "de-DE" gives "de", which setLanguage turns into
    // English.
    const auto language = displayLanguage.upToFirstOccurrenceOf ("-", false, false);

    if (language == "en" || language == "eng") return "en";
    if (language == "fr" || language == "fre") return "fr";
    if (language == "es" || language == "spa") return "es";
    if (language == "pt" || language == "por") return "pt";

    return language;
}

bool LocalisedStringsManager::setLanguage (const juce::String& languageCode)
{
    const bool known = languageCode == "en" || languageCode == "fr"
                    || languageCode == "es" || languageCode == "pt";

    // An unknown code, such as "de" or an empty one, installs English and records "en".
    currentLanguage = known ? languageCode : juce::String ("en");

    const auto text = getTranslationText (currentLanguage);

    // Keys are looked up with case first; the case-insensitive copy catches
    // callers whose capitals differ from the text's ("Stereo Width").
    auto mappings = std::make_unique<juce::LocalisedStrings> (text, false);
    // The fallback is owned by the case-sensitive mappings, and release hands the whole chain to
    // JUCE, so the manager keeps no pointer to it.
    mappings->setFallback (new juce::LocalisedStrings (text, true));
    juce::LocalisedStrings::setCurrentMappings (mappings.release());

    // This receives the code that was asked for: for "de" the hook gets "de" while currentLanguage
    // is "en".
    languageChanged (languageCode);
    return known;
}

void LocalisedStringsManager::languageChanged (const juce::String&) {}

} // namespace ov::pluginCore
