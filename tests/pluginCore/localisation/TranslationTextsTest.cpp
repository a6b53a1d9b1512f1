/*
 * Checks the translation texts themselves. Each starts with JUCE's language and countries header.
 * Every entry line parses strictly as "key" = "translation", JUCE reads each entry back as
 * written, the other texts use only English keys, and chosen keys translate as the program
 * expects. A small strict reader follows JUCE's quoting and escape rules so that a malformed line
 * fails here instead of being misread. Entries are compared with juce::translate after the
 * language is installed through LocalisedStringsManager, and the fixture clears JUCE's global
 * mappings after each test.
 */
#include "pluginCore/localisation/LocalisedStringsManager.h"
#include "pluginCore/localisation/TranslationTexts.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

using ov::pluginCore::getTranslationText;
using ov::pluginCore::LocalisedStringsManager;

namespace
{
// The order matters: it gives the columns of the per-language table below.
const char* const languageCodes[] = { "en", "fr", "es", "pt" };

/** One entry line of a text, read by the rules of JUCE's format. */
struct Entry
{
    // Both fields are unescaped, so they compare directly with what is passed to translate.
    juce::String key, translation;
};

/** Index of the closing quote of a quoted part starting after position
    start, or -1. A quote after a backslash does not close it. */
int findClosingQuote (const juce::String& line, int start)
{
    // Both callers pass start 1, past the opening quote, so line[i - 1] is always in range. An
    // escaped quote is skipped: in "a\"b" index 3 is passed over and 5 is returned.
    for (int i = start; i < line.length(); ++i)
        if (line[i] == '"' && line[i - 1] != '\\')
            return i;

    // No closing quote found.
    return -1;
}

juce::String unescape (const juce::String& text)
{
    // Turns the five escapes handled here back into their characters.
    return text.replace ("\\\"", "\"").replace ("\\'", "'")
               .replace ("\\t", "\t").replace ("\\r", "\r").replace ("\\n", "\n");
}

/** Reads a line that begins with a quote strictly: "key" = "translation"
    and nothing after it. Nothing when the line is malformed, which JUCE
    would silently misread. */
std::optional<Entry> parseEntryLine (const juce::String& line)
{
    // The key runs from index 1 up to its first unescaped quote.
    const auto keyEnd = findClosingQuote (line, 1);

    if (keyEnd < 0)
        return std::nullopt;

    const auto rest = line.substring (keyEnd + 1).trimStart();

    // Only spaces may come between the key's closing quote, the equals sign and the translation's
    // opening quote.
    if (! rest.startsWithChar ('=') || ! rest.substring (1).trimStart().startsWithChar ('"'))
        return std::nullopt;

    const auto quoted = rest.substring (1).trimStart();
    const auto translationEnd = findClosingQuote (quoted, 1);

    // The translation's closing quote must be the last character, so anything after it, such as a
    // trailing comment, rejects the line.
    if (translationEnd != quoted.length() - 1)
        return std::nullopt;

    return Entry { unescape (line.substring (1, keyEnd)), unescape (quoted.substring (1, translationEnd)) };
}

/** The entries of a text, in order, or a failure naming the first bad line. */
std::vector<Entry> readEntries (const juce::String& text, juce::StringArray& badLines)
{
    std::vector<Entry> entries;
    juce::StringArray lines;
    lines.addLines (text);

    for (const auto& rawLine : lines)
    {
        // Leading and trailing spaces are ignored, as in the parser's own checks.
        const auto line = rawLine.trim();

        // Blank lines, // comments, the two header lines and rows of equals signs carry no entry.
        if (line.isEmpty() || line.startsWith ("//") || line.startsWith ("language:")
            || line.startsWith ("countries:") || line.containsOnly ("="))
            continue;

        // Every other line must start with a quote and parse. Failures are collected and reading
        // goes on, so all bad lines are reported at once.
        if (auto entry = line.startsWithChar ('"') ? parseEntryLine (line) : std::nullopt)
            entries.push_back (*entry);
        else
            badLines.add (line);
    }

    return entries;
}

class TranslationTexts : public ::testing::Test
{
protected:
    void TearDown() override { juce::LocalisedStrings::setCurrentMappings (nullptr); }

    // Translates while the manager is alive. The mapping it installed stays in place until the
    // next install or TearDown.
    static juce::String translatedIn (const char* languageCode, const juce::String& key)
    {
        LocalisedStringsManager manager;
        EXPECT_TRUE (manager.setLanguage (languageCode));
        return juce::translate (key);
    }
};
} // namespace

TEST_F (TranslationTexts, EachTextStartsWithItsLanguageAndCountry)
{
    struct Case { const char* code; const char* firstLine; const char* secondLine; };

    for (auto c : { Case { "en", "language: [english]", "countries: [en]" },
                    Case { "fr", "language: [french]", "countries: [fr]" },
                    Case { "es", "language: [spanish]", "countries: [es]" },
                    Case { "pt", "language: [portuguese (br)]", "countries: [pt]" } })
    {
        const auto text = getTranslationText (c.code);
        juce::StringArray lines;
        lines.addLines (text);

        ASSERT_GE (lines.size(), 2) << c.code;
        EXPECT_EQ (lines[0], c.firstLine) << c.code;
        EXPECT_EQ (lines[1], c.secondLine) << c.code;
        // Every line must end with a line feed alone, and the text must not begin with a
        // byte-order mark.
        EXPECT_FALSE (text.containsChar ('\r')) << c.code << ": lines end in a line feed only";
        EXPECT_FALSE (text.startsWithChar (0xfeff)) << c.code << ": no byte-order mark";
    }

    // The lookup is exact: an unknown code and the upper-case EN both give an empty text.
    EXPECT_TRUE (getTranslationText ("de").isEmpty());
    EXPECT_TRUE (getTranslationText ("EN").isEmpty());
}

TEST_F (TranslationTexts, EveryLineIsWellFormedAndReadByJuceAsWritten)
{
    for (const auto* code : languageCodes)
    {
        juce::StringArray badLines;
        const auto entries = readEntries (getTranslationText (code), badLines);

        EXPECT_TRUE (badLines.isEmpty()) << code << ": " << badLines.joinIntoString ("\n");
        // More than 250 entries per text.
        EXPECT_GT (entries.size(), 250u) << code;

        // Keeps the last non-empty translation of each key, so a key listed twice expects the
        // later entry to win in JUCE too. Empty translations are left out because they leave the
        // key untranslated.
        std::map<juce::String, juce::String> lastTranslation;

        for (const auto& entry : entries)
            if (entry.translation.isNotEmpty())
                lastTranslation[entry.key] = entry.translation;

        LocalisedStringsManager manager;
        ASSERT_TRUE (manager.setLanguage (code));

        for (const auto& [key, translation] : lastTranslation)
            EXPECT_EQ (juce::translate (key), translation) << code << ": " << key;
    }
}

TEST_F (TranslationTexts, OtherTextsOnlyHoldKeysOfTheEnglishOne)
{
    // badLines is shared and not checked here; the previous test already does that.
    juce::StringArray badLines;
    juce::StringArray englishKeys;

    for (const auto& entry : readEntries (getTranslationText ("en"), badLines))
        englishKeys.add (entry.key);

    for (const auto* code : { "fr", "es", "pt" })
    {
        for (const auto& entry : readEntries (getTranslationText (code), badLines))
            EXPECT_TRUE (entry.key == "User Presets" || englishKeys.contains (entry.key)) << code << ": " << entry.key;
    }
}

TEST_F (TranslationTexts, KeysTheProgramShowsTranslateAsTheyShould)
{
    // Where a text has no entry for a key, the key itself is expected.
    const juce::String spanishUpdate = juce::String::charToString (0x202f) + juce::String (juce::CharPointer_UTF8 ("Hay una actualizaci\xc3\xb3n disponible"));
    // Builds strings from UTF-8 bytes, since plain char literals would be read otherwise.
    const auto u8 = [] (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); };

    struct Expected { const char* key; juce::String perLanguage[4]; };

    // Columns follow languageCodes: en, fr, es, pt. The English text changes Stereo Width to
    // Stereo width, and User Presets is left as is in Spanish and Portuguese.
    const Expected cases[] = {
        { "An update is available", { "An update is available", "An update is available", spanishUpdate, "An update is available" } },
        { "proceed to download page", { "proceed to download page", u8 ("visiter la page de t\xc3\xa9l\xc3\xa9" "chargement"), u8 ("ver p\xc3\xa1gina de descarga"), u8 ("continuar para a p\xc3\xa1gina de download") } },
        { "close", { "close", "fermer", "cerrar", "fechar" } },
        { "Save", { "Save", "Enregistrer", "Guardar", "Salvar" } },
        { "Save as", { "Save as", "Enregistrer sous", "Guardar como", "Salvar como" } },
        { "Show presets location", { "Show presets location", "Ouvrir le dossier preset", "Abrir la carpeta presets", "Mostrar pasta preset" } },
        { "User Presets", { "User Presets", "Presets Utilisateur", "User Presets", "User Presets" } },
        { "Reveal in the explorer", { "Reveal in the explorer", "Afficher dans l'Explorateur", "Mostrar en el Explorador", "Mostrar no explorer" } },
        { "version", { "version", "version", u8 ("versi\xc3\xb3n"), u8 ("vers\xc3\xa3o") } },
        { "Stereo Width", { "Stereo width", u8 ("Largeur st\xc3\xa9reo"), u8 ("Amplitud est\xc3\xa9reo"), u8 ("Largura estereof\xc3\xb4nica") } },
        { "Amount of dry signal in the output mix", { "Amount of dry signal in the output mix", "Niveau du signal direct dans le mix de sortie", u8 ("Nivel de la se\xc3\xb1" "al seca en la mezcla de salida"), u8 ("N\xc3\xadvel do sinal n\xc3\xa3o processado no 'output mix'") } },
        { "Amount of wet signal in the output mix", { "Amount of wet signal in the output mix", u8 ("Niveau du signal trait\xc3\xa9 dans le mix de sortie"), u8 ("Nivel de la se\xc3\xb1" "al procesada en la mezcla de salida"), u8 ("N\xc3\xadvel do sinal processado no 'output mix'") } },
        { "Enable or disable the dry signal", { "Enable or disable the dry signal", u8 ("Active ou d\xc3\xa9sactive le signal direct (non trait\xc3\xa9)"), u8 ("Activa o desactiva la se\xc3\xb1" "al seca (sin procesar)"), u8 ("Ativa ou desativa o sinal n\xc3\xa3o processado") } },
        { "Enable or disable the wet signal", { "Enable or disable the wet signal", u8 ("Active ou d\xc3\xa9sactive le signal trait\xc3\xa9"), u8 ("Activa o desactiva la se\xc3\xb1" "al h\xc3\xba" "meda (con efecto)"), "Ativa ou desativa o sinal processado" } },
    };

    // translatedIn installs a fresh manager for each language, so each lookup sees only that text.
    for (const auto& c : cases)
        for (int language = 0; language < 4; ++language)
            EXPECT_EQ (translatedIn (languageCodes[language], c.key), c.perLanguage[language])
                << languageCodes[language] << ": " << c.key;
}

// Keys held by no text stay as given in every language. Their lower-case forms do too, which shows
// no entry matches them in any case.
TEST_F (TranslationTexts, KeysThatNoTextHoldsShowAsTheyAre)
{
    const char* const keys[] = {
        "Init", "Olvane Presets", "Designer Presets", "Adjusts the feedback gain",
        "Adjusts the pitch shift amount - **drag** verticaly or **click** for a menu",
        "Adjusts the freq shift amount - **drag** verticaly or **click** to edit the value",
        "Perceived size of the reverberation space", "Granular/diffused aspect of the reverberation",
        "Modulation", "Filter out the low frequencies", "Filter out the high frequencies",
        "Output level of the pitch shifter", "Output level of the freq shifter",
        "Click to lock and unlock the dry and wet faders", "Free Time", "Synced Time", "Unfreeze",
        "Freeze !", "Reverse Enabled", "Reverse Disabled"
    };

    for (const auto* code : languageCodes)
    {
        LocalisedStringsManager manager;
        ASSERT_TRUE (manager.setLanguage (code));

        for (const auto* key : keys)
        {
            EXPECT_EQ (juce::translate (key), key) << code;
            // Lower-casing also checks that the lookup ignoring case finds nothing.
            EXPECT_EQ (juce::translate (juce::String (key).toLowerCase()), juce::String (key).toLowerCase())
                << code << ": no entry in any case";
        }
    }
}

// An entry with an empty translation exists in the text, yet the key comes back unchanged. The
// French text translates each of these keys, so the result is not simply a missing entry.
TEST_F (TranslationTexts, AnEmptyTranslationLeavesItsKeyUntranslated)
{
    struct Case { const char* code; const char* key; };

    for (auto c : { Case { "es", "Resonator tuning" }, Case { "es", "Glide" },
                    Case { "pt", "Decay time of the resonators" }, Case { "pt", "Step length" } })
    {
        // The entry is really there, with nothing between its second pair of quotes.
        EXPECT_TRUE (getTranslationText (c.code).contains ("\"" + juce::String (c.key) + "\" = \"\"")) << c.code << ": " << c.key;
        EXPECT_EQ (translatedIn (c.code, c.key), c.key) << c.code;
        EXPECT_NE (translatedIn ("fr", c.key), c.key) << "the French text translates " << c.key;
    }
}
