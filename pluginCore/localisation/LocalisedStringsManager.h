#pragma once

#include <juce_core/juce_core.h>

namespace ov::pluginCore
{

/** Picks the language of the interface texts and installs its translation as
    JUCE's current mappings, which every TRANS (juce::translate) call of the
    module consults: English, French, Spanish or Brazilian Portuguese.

    The installed mapping is one for the whole module. The last selection
    made by any manager is in force, and it stays in force after the manager
    is destroyed. Lookups first compare keys with case, then without.

    Threading: selection parses the whole text twice, so call it where the
    processor is built, never on the audio thread. The manager has no lock;
    JUCE's own lock guards the swap of the installed mapping and every lookup.
*/
class LocalisedStringsManager
{
public:
    /** Selects the system's display language. languageChanged is called
        from here as well, but, being in the constructor, only this class's
        (empty) version of it runs. */
    LocalisedStringsManager();

    /** Leaves the installed mapping in force. */
    virtual ~LocalisedStringsManager();

    /** Selects the language that the system's locale asks for
        (getSystemDisplayLanguage, mapped by languageCodeForDisplayLanguage).
        Returns what setLanguage returned. */
    bool chooseSystemLanguage();

    /** Installs the text for "en", "fr", "es" or "pt" (compared exactly, so
        "FR" or "fre" do not match) and returns true. Any other code installs
        English and returns false. Either way languageChanged then receives
        the code that was asked for. */
    bool setLanguage (const juce::String& languageCode);

    /** The code of the text this manager installed last: "en", "fr", "es" or "pt". */
    const juce::String& getCurrentLanguage() const noexcept { return currentLanguage; }

    /** The code that chooseSystemLanguage asks for when the system's display
        language is the given tag: the part before the first "-", with the
        three-letter codes "eng", "fre", "spa" and "por" turned into "en",
        "fr", "es" and "pt" (compared exactly); any other part unchanged. */
    static juce::String languageCodeForDisplayLanguage (const juce::String& displayLanguage);

protected:
    /** Called at the end of every setLanguage with the code that was asked
        for (not the one installed). Does nothing here. */
    virtual void languageChanged (const juce::String& languageCode);

private:
    juce::String currentLanguage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LocalisedStringsManager)
};

} // namespace ov::pluginCore
