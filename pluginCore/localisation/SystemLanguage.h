#pragma once

#include <juce_core/juce_core.h>

namespace ov::pluginCore
{

/** The display language that the given locale settings ask for, as a
    language tag such as "fr-CA" (language, then region, joined by "-").

    The arguments are the values of the environment variables LANGUAGE,
    LC_ALL, LC_MESSAGES and LANG (empty when unset). They are read the way
    gettext reads them for messages: the first non-empty one of LC_ALL,
    LC_MESSAGES and LANG names the locale; unless that locale is "C" or
    "POSIX", the first entry of the colon-separated LANGUAGE list takes
    precedence. Codesets and modifiers (".UTF-8", "@euro") are dropped and
    "_" becomes "-"; letter case is kept.

    Returns "en" for the "C" and "POSIX" locales, whose messages are English,
    and an empty text when no locale is set at all.
*/
juce::String getDisplayLanguageFromLocale (const juce::String& language,
                                           const juce::String& lcAll,
                                           const juce::String& lcMessages,
                                           const juce::String& lang);

/** getDisplayLanguageFromLocale of this process's environment. Any thread. */
juce::String getSystemDisplayLanguage();

} // namespace ov::pluginCore
