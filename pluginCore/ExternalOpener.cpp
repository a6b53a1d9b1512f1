/*
 * Sends files to the system file manager and URLs to the default browser through two replaceable
 * function objects, held in one process-wide instance. revealFile and openUrl call whichever
 * function is installed at that moment, and do nothing when it is empty. A ScopedOverride installs
 * its own pair for its lifetime and puts back the pair it replaced when destroyed, so nested
 * overrides unwind correctly only in reverse order.
 */
#include "pluginCore/ExternalOpener.h"

#include <utility>

namespace ov::pluginCore
{

namespace
{
struct Openers
{
    ExternalOpener::RevealFunction reveal = [] (const juce::File& file) { file.revealToUser(); };
    ExternalOpener::LaunchFunction launch = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };
};

Openers& getOpeners()
{
    // Function-local static, built on first use.
    static Openers openers;
    return openers;
}
} // namespace

void ExternalOpener::revealFile (const juce::File& file)
{
    // A copy, so that an opener may end its own override.
    if (const auto reveal = getOpeners().reveal)
        reveal (file);
}

void ExternalOpener::openUrl (const juce::URL& url)
{
    if (const auto launch = getOpeners().launch)
        launch (url);
}

// std::exchange installs the new function and hands back the old one in one step, so the
// destructor can restore it.
ExternalOpener::ScopedOverride::ScopedOverride (RevealFunction reveal, LaunchFunction launch)
    : previousReveal (std::exchange (getOpeners().reveal, std::move (reveal))),
      previousLaunch (std::exchange (getOpeners().launch, std::move (launch)))
{
}

ExternalOpener::ScopedOverride::~ScopedOverride()
{
    getOpeners().reveal = std::move (previousReveal);
    getOpeners().launch = std::move (previousLaunch);
}

} // namespace ov::pluginCore
