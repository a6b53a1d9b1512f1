/*
 * Tests how the program picks and installs its translation: locale variables give a
 * display-language tag, the tag maps to a language code, and only some codes install a text. The
 * installed mapping is global JUCE state, so the fixture clears it after every test.
 * ScopedLocaleEnvironment sets the four locale variables for one case and puts them back.
 * RecordingManager logs each code passed to languageChanged. One case table serves both the pure
 * locale function and chooseSystemLanguage run against the real environment.
 */
#include "pluginCore/localisation/LocalisedStringsManager.h"
#include "pluginCore/localisation/SystemLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using ov::pluginCore::getDisplayLanguageFromLocale;
using ov::pluginCore::LocalisedStringsManager;

namespace
{
/** Records every code that languageChanged receives. */
class RecordingManager : public LocalisedStringsManager
{
public:
    // Codes in call order. Tests clear it after construction so that only the calls they make
    // themselves are counted.
    juce::StringArray changes;

protected:
    void languageChanged (const juce::String& languageCode) override { changes.add (languageCode); }
};

/** Sets the locale variables for its lifetime and puts the old values back. */
class ScopedLocaleEnvironment
{
public:
    // Saves each variable's old value, present or absent, before overwriting it. A null or empty
    // argument unsets the variable, so "" in a case means not set.
    ScopedLocaleEnvironment (const char* language, const char* lcAll, const char* lcMessages, const char* lang)
    {
        const std::pair<const char*, const char*> values[] = {
            { "LANGUAGE", language }, { "LC_ALL", lcAll }, { "LC_MESSAGES", lcMessages }, { "LANG", lang }
        };

        for (int i = 0; i < 4; ++i)
        {
            const auto* old = std::getenv (values[i].first);
            saved[i] = old != nullptr ? std::optional<std::string> (old) : std::nullopt;
            set (values[i].first, values[i].second);
        }
    }

    // Restores every variable, unsetting those that had no value before.
    ~ScopedLocaleEnvironment()
    {
        const char* names[] = { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" };

        for (int i = 0; i < 4; ++i)
            set (names[i], saved[i] ? saved[i]->c_str() : nullptr);
    }

private:
    static void set (const char* name, const char* value)
    {
        // An empty value unsets the variable rather than setting it to an empty string.
        if (value != nullptr && *value != 0)
            setenv (name, value, 1);
        else
            unsetenv (name);
    }

    // nullopt records that a variable was unset, as opposed to set to something.
    std::optional<std::string> saved[4];
};

class LocalisedStringsManagerTest : public ::testing::Test
{
protected:
    void TearDown() override { juce::LocalisedStrings::setCurrentMappings (nullptr); }
};

struct LocaleCase
{
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expectedTag;
    const char* expectedCode;   // what chooseSystemLanguage installs
    bool expectedKnown;         // what it returns
};

// The rules, as the cases show them. With no locale, or a C or POSIX one, LANGUAGE is ignored.
// Otherwise LANGUAGE's first non-empty entry wins, then LC_ALL, LC_MESSAGES and LANG. Underscores
// become hyphens, and the encoding or @ modifier is dropped: es_ES@euro gives es-ES. The installed
// code is the tag's language part when it maps to en, fr, es or pt, with three-letter forms such
// as fre included. Anything else installs en and returns false.
const LocaleCase localeCases[] = {
    { "", "", "", "fr_CA.UTF-8", "fr-CA", "fr", true },
    { "", "", "", "pt_BR.UTF-8", "pt-BR", "pt", true },
    { "", "", "", "pt_PT.UTF-8", "pt-PT", "pt", true },
    { "", "", "", "es_ES@euro", "es-ES", "es", true },
    { "", "", "", "en_GB.UTF-8", "en-GB", "en", true },
    { "", "", "", "de_DE.UTF-8", "de-DE", "en", false },
    { "", "", "", "fr", "fr", "fr", true },
    { "", "es_MX.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "es-MX", "es", true },   // LC_ALL first
    { "", "", "pt_BR", "fr_FR.UTF-8", "pt-BR", "pt", true },                     // then LC_MESSAGES
    { "fr:en", "", "", "de_DE.UTF-8", "fr", "fr", true },                          // LANGUAGE wins over the locale
    { ":es_AR:fr", "", "", "en_US.UTF-8", "es-AR", "es", true },                   // its first non-empty entry
    { "por", "", "", "en_US.UTF-8", "por", "pt", true },                           // three-letter codes
    { "fre", "", "", "en_US.UTF-8", "fre", "fr", true },
    { "spa", "", "", "en_US.UTF-8", "spa", "es", true },
    { "eng", "", "", "fr_FR.UTF-8", "eng", "en", true },
    { "fr", "", "", "C", "en", "en", true },                                       // the C locale ignores LANGUAGE
    { "fr", "", "", "C.UTF-8", "en", "en", true },
    { "", "POSIX", "", "fr_FR.UTF-8", "en", "en", true },
    { "fr", "", "", "", "", "en", false },                                         // no locale at all
    { "", "", "", "", "", "en", false },
    { "", "", "", "FR_fr.UTF-8", "FR-fr", "en", false },                           // codes compare with case
};
} // namespace

TEST_F (LocalisedStringsManagerTest, LocaleSettingsGiveTheDisplayLanguage)
{
    for (const auto& c : localeCases)
        EXPECT_EQ (getDisplayLanguageFromLocale (c.language, c.lcAll, c.lcMessages, c.lang), c.expectedTag)
            << "LANGUAGE=" << c.language << " LC_ALL=" << c.lcAll << " LC_MESSAGES=" << c.lcMessages << " LANG=" << c.lang;
}

// languageChanged receives the tag's code even when nothing of it is installed: de_DE gives de to
// the callback while en is installed, and no locale gives an empty code.
TEST_F (LocalisedStringsManagerTest, TheSystemLocaleChoosesTheText)
{
    for (const auto& c : localeCases)
    {
        const ScopedLocaleEnvironment environment (c.language, c.lcAll, c.lcMessages, c.lang);
        RecordingManager manager;
        manager.changes.clear();

        EXPECT_EQ (manager.chooseSystemLanguage(), c.expectedKnown) << c.lang << " / " << c.language;
        EXPECT_EQ (manager.getCurrentLanguage(), c.expectedCode) << c.lang << " / " << c.language;

        // languageChanged hears the code asked for, not the one installed.
        const auto asked = LocalisedStringsManager::languageCodeForDisplayLanguage (c.expectedTag);
        EXPECT_EQ (manager.changes, juce::StringArray (asked)) << c.lang << " / " << c.language;
    }
}

// juce::translate reads the global mapping, so what the constructor installed is visible without
// going through the manager.
TEST_F (LocalisedStringsManagerTest, ConstructionInstallsTheSystemLanguage)
{
    const ScopedLocaleEnvironment environment ("", "", "", "fr_CA.UTF-8");
    const LocalisedStringsManager manager;

    EXPECT_EQ (manager.getCurrentLanguage(), "fr");
    EXPECT_EQ (juce::translate ("Save as"), "Enregistrer sous");
}

// Keeps the part before the first hyphen, case intact, so FR-fr gives FR. Only the three-letter
// eng is turned into en here. de-DE gives de even though no German text exists.
TEST_F (LocalisedStringsManagerTest, DisplayLanguageTagsMapToCodes)
{
    struct Case { const char* tag; const char* code; };

    for (auto c : { Case { "fr-CA", "fr" }, Case { "pt-BR", "pt" }, Case { "pt-PT", "pt" }, Case { "en", "en" },
                    Case { "eng-US", "en" }, Case { "de-DE", "de" }, Case { "", "" }, Case { "FR-fr", "FR" },
                    Case { "es-419", "es" }, Case { "zh-Hans-CN", "zh" } })
        EXPECT_EQ (LocalisedStringsManager::languageCodeForDisplayLanguage (c.tag), c.code) << c.tag;
}

// Each case starts from French, so a refused code is seen to install English rather than leave
// French in place. Only exact lower-case en, fr, es and pt are accepted. fre given directly is
// refused, although the tag fre maps to fr.
TEST_F (LocalisedStringsManagerTest, OnlyTheFourExactCodesSelectTheirText)
{
    struct Case { const char* code; bool known; const char* installed; const char* saveAs; };

    for (auto c : { Case { "en", true, "en", "Save as" },
                    Case { "fr", true, "fr", "Enregistrer sous" },
                    Case { "es", true, "es", "Guardar como" },
                    Case { "pt", true, "pt", "Salvar como" },
                    Case { "FR", false, "en", "Save as" },
                    Case { "fre", false, "en", "Save as" },
                    Case { "de", false, "en", "Save as" },
                    Case { "pt-BR", false, "en", "Save as" },
                    Case { "", false, "en", "Save as" } })
    {
        RecordingManager manager;
        ASSERT_TRUE (manager.setLanguage ("fr"));
        manager.changes.clear();

        EXPECT_EQ (manager.setLanguage (c.code), c.known) << c.code;
        EXPECT_EQ (manager.getCurrentLanguage(), c.installed) << c.code;
        EXPECT_EQ (juce::translate ("Save as"), c.saveAs) << c.code;
        EXPECT_EQ (manager.changes, juce::StringArray (c.code)) << c.code;
    }
}

TEST_F (LocalisedStringsManagerTest, EnglishAfterAFrenchSystemShowsTheEnglishTexts)
{
    const ScopedLocaleEnvironment environment ("", "", "", "fr_FR.UTF-8");
    LocalisedStringsManager manager;
    ASSERT_EQ (manager.getCurrentLanguage(), "fr");

    manager.setLanguage ("en");

    EXPECT_EQ (juce::translate ("Save as"), "Save as");
    // The English text rewords its own keys, so a key it holds can still come back changed.
    EXPECT_EQ (juce::translate ("Stereo Width"), "Stereo width");   // found without case
}

TEST_F (LocalisedStringsManagerTest, FrenchTranslatesItsOwnKeysAndLeavesOthers)
{
    LocalisedStringsManager manager;
    manager.setLanguage ("fr");

    EXPECT_EQ (juce::translate ("User Presets"), "Presets Utilisateur");
    // Init has no French entry, so it comes back unchanged.
    EXPECT_EQ (juce::translate ("Init"), "Init");
    EXPECT_EQ (juce::translate ("Stereo Width"), juce::String (juce::CharPointer_UTF8 ("Largeur st\xc3\xa9reo")));
}

TEST_F (LocalisedStringsManagerTest, SpanishUpdateTitleStartsWithANarrowNoBreakSpace)
{
    LocalisedStringsManager manager;
    manager.setLanguage ("es");

    const auto title = juce::translate ("An update is available");
    ASSERT_FALSE (title.isEmpty());
    // The Spanish title is expected to begin with U+202F.
    EXPECT_EQ (title[0], (juce::juce_wchar) 0x202f);
}

// Mappings are global and outlive the manager that installed them: the last setLanguage call
// across all managers decides, here French. TearDown resets it.
TEST_F (LocalisedStringsManagerTest, TheMappingOutlivesItsManagerAndTheLastSelectionWins)
{
    {
        LocalisedStringsManager first;
        first.setLanguage ("pt");
        LocalisedStringsManager second;
        second.setLanguage ("es");
        first.setLanguage ("fr");
    }

    EXPECT_EQ (juce::translate ("Save"), "Enregistrer");
}
