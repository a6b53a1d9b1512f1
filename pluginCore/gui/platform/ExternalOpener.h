#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ov::pluginCore
{

/** Everything that hands something to another program (a browser, the file
    manager) goes through here, so that tests can replace it. Message thread. */
struct ExternalOpener
{
    using RevealFunction = std::function<void (const juce::File&)>;
    using LaunchFunction = std::function<void (const juce::URL&)>;

    /** Shows the file in the system's file manager (juce::File::revealToUser). */
    static void revealFile (const juce::File& file);

    /** Opens the address in the default browser (juce::URL::launchInDefaultBrowser). */
    static void openUrl (const juce::URL& url);

    /** Replaces the openers until the returned guard is destroyed. An empty
        function swallows the requests of its kind. Guards nest: each one puts
        back what was there before it, so destroy them in reverse order. */
    struct ScopedOverride
    {
        ScopedOverride (RevealFunction reveal, LaunchFunction launch);
        ~ScopedOverride();

        ScopedOverride (const ScopedOverride&) = delete;
        ScopedOverride& operator= (const ScopedOverride&) = delete;

    private:
        RevealFunction previousReveal;
        LaunchFunction previousLaunch;
    };
};

} // namespace ov::pluginCore
