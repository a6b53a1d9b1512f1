/*
 * Tests the override scopes of the external opener. Each scope installs a reveal function and a
 * launch function, and the static revealFile and openUrl calls reach those instead of the
 * platform. Scopes nest, and leaving one restores the pair that was active before it. An empty
 * function swallows calls of its own kind without falling back to an outer scope, while the other
 * kind still goes to its own function.
 */
#include "pluginCore/gui/platform/ExternalOpener.h"

#include <gtest/gtest.h>

using ov::pluginCore::ExternalOpener;

namespace
{
/** Records what reaches one pair of openers, tagged with the pair's name. */
struct OpenerLog
{
    // Both lambdas capture this, so the log must outlive every override that holds one of them.
    ExternalOpener::RevealFunction reveal (const juce::String& tag)
    {
        return [this, tag] (const juce::File& file) { calls.add (tag + " reveal " + file.getFileName()); };
    }

    ExternalOpener::LaunchFunction launch (const juce::String& tag)
    {
        return [this, tag] (const juce::URL& url) { calls.add (tag + " open " + url.toString (false)); };
    }

    juce::StringArray calls;
};
} // namespace

TEST (ExternalOpener, OverridesNestAndEachPutsBackWhatWasThereBeforeIt)
{
    OpenerLog log;
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("a.txt");
    const juce::URL url ("https://example.invalid/page");

    {
        const ExternalOpener::ScopedOverride outer (log.reveal ("outer"), log.launch ("outer"));
        ExternalOpener::revealFile (file);

        {
            const ExternalOpener::ScopedOverride inner (log.reveal ("inner"), log.launch ("inner"));
            ExternalOpener::openUrl (url);
            ExternalOpener::revealFile (file);
        }

        ExternalOpener::openUrl (url);
    }

    // The order shows that the inner pair took over both kinds only while its scope lived, and the
    // outer pair came back after it.
    EXPECT_EQ (log.calls, juce::StringArray ({ "outer reveal a.txt",
                                               "inner open https://example.invalid/page",
                                               "inner reveal a.txt",
                                               "outer open https://example.invalid/page" }));
}

TEST (ExternalOpener, AnEmptyFunctionSwallowsItsKindOnly)
{
    OpenerLog log;
    const ExternalOpener::ScopedOverride outer (log.reveal ("outer"), log.launch ("outer"));

    {
        // The empty reveal sits inside an outer scope that has a reveal function, yet the reveal
        // below reaches neither.
        const ExternalOpener::ScopedOverride silent ({}, log.launch ("inner"));
        ExternalOpener::revealFile (juce::File ("/nowhere/b.txt"));
        ExternalOpener::openUrl (juce::URL ("https://example.invalid/x"));
    }

    EXPECT_EQ (log.calls, juce::StringArray ({ "inner open https://example.invalid/x" }));
}
