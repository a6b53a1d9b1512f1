#include "pluginCore/gui/platform/ExternalOpener.h"

#include <utility>

namespace ov::pluginCore
{

namespace
{
/** The openers in use: the system's own until a ScopedOverride replaces them. */
struct Openers
{
    ExternalOpener::RevealFunction reveal = [] (const juce::File& file) { file.revealToUser(); };
    ExternalOpener::LaunchFunction launch = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };
};

Openers& openers()
{
    static Openers instance;
    return instance;
}
} // namespace

void ExternalOpener::revealFile (const juce::File& file)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // A copy, so that an opener that replaces the openers cannot destroy itself while it runs.
    if (const auto reveal = openers().reveal)
        reveal (file);
}

void ExternalOpener::openUrl (const juce::URL& url)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (const auto launch = openers().launch)
        launch (url);
}

ExternalOpener::ScopedOverride::ScopedOverride (RevealFunction reveal, LaunchFunction launch)
    : previousReveal (std::exchange (openers().reveal, std::move (reveal))),
      previousLaunch (std::exchange (openers().launch, std::move (launch)))
{
}

ExternalOpener::ScopedOverride::~ScopedOverride()
{
    openers().reveal = std::move (previousReveal);
    openers().launch = std::move (previousLaunch);
}

} // namespace ov::pluginCore
