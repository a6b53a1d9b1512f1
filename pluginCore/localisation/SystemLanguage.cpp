/*
 * The first non-empty of LC_ALL, LC_MESSAGES and LANG names the locale. Unless it is the C or
 * POSIX locale, the first entry of LANGUAGE replaces it. The result is cut to a "language-region"
 * tag. For example, LANGUAGE "fr:en" with LANG "de_DE.UTF-8" gives "fr", while the same LANGUAGE
 * with LANG "C" gives "en".
 */
#include "pluginCore/localisation/SystemLanguage.h"

namespace ov::pluginCore
{

namespace
{
bool isPlainCLocale (const juce::String& locale)
{
    // "C.UTF-8" reduces to "C" and still counts as the plain locale; "en_US.UTF-8@euro" reduces to
    // "en_US".
    const auto name = locale.upToFirstOccurrenceOf (".", false, false)
                            .upToFirstOccurrenceOf ("@", false, false);
    return name == "C" || name == "POSIX";
}

juce::String localeToLanguageTag (const juce::String& locale)
{
    if (isPlainCLocale (locale))
        return "en";

    // "fr_CA.UTF-8" becomes "fr-CA"; the case is left as written.
    return locale.upToFirstOccurrenceOf (".", false, false)
                 .upToFirstOccurrenceOf ("@", false, false)
                 .replaceCharacter ('_', '-');
}

juce::String firstListedLanguage (const juce::String& languageList)
{
    // For "::de_DE:fr" the tokens are "", "", "de_DE" and "fr", and "de_DE" is returned trimmed.
    for (const auto& entry : juce::StringArray::fromTokens (languageList, ":", {}))
        if (entry.trim().isNotEmpty())
            return entry.trim();

    return {};
}
} // namespace

juce::String getDisplayLanguageFromLocale (const juce::String& language,
                                           const juce::String& lcAll,
                                           const juce::String& lcMessages,
                                           const juce::String& lang)
{
    juce::String locale;

    // LC_ALL is checked first, so it overrides the other two.
    for (const auto* candidate : { &lcAll, &lcMessages, &lang })
    {
        if (candidate->isNotEmpty())
        {
            locale = *candidate;
            break;
        }
    }

    // With nothing set the result is empty, and LocalisedStringsManager then installs English.
    if (locale.isEmpty())
        return {};

    // gettext ignores LANGUAGE under the C locale: a user who has set no
    // locale at all gets untranslated (English) messages whatever it says.
    if (! isPlainCLocale (locale))
        if (const auto listed = firstListedLanguage (language); listed.isNotEmpty())
            return localeToLanguageTag (listed);

    return localeToLanguageTag (locale);
}

juce::String getSystemDisplayLanguage()
{
    using juce::SystemStats;
    // Unset variables read as empty, which getDisplayLanguageFromLocale treats as absent.
    return getDisplayLanguageFromLocale (SystemStats::getEnvironmentVariable ("LANGUAGE", {}),
                                         SystemStats::getEnvironmentVariable ("LC_ALL", {}),
                                         SystemStats::getEnvironmentVariable ("LC_MESSAGES", {}),
                                         SystemStats::getEnvironmentVariable ("LANG", {}));
}

} // namespace ov::pluginCore
