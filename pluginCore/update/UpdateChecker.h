#pragma once

#include "pluginCore/update/WebRequest.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <optional>

namespace ov::pluginCore
{

/** Asks the maker's web server, on a background thread named "Web Updater",
    whether a newer version of the product exists, and fetches its change log.

    The owner (the editor) gives it the release-notes address and starts one
    request at a time; the result reaches the listeners later on the message
    thread. Requests go to children of the release-notes address:
    "lastVersion.php" answers ";"-separated key:value pairs of which
    "winVersion" and "winReleaseDate" are read, "changeLogWin.php" answers the
    change-log text.

    Every member function is for the message thread unless it says otherwise.
*/
class UpdateChecker : public juce::Thread,
                      public juce::AsyncUpdater
{
public:
    /** A product version: major.minor.patch, optionally a numbered beta. */
    struct Version
    {
        int major = 0;
        int minor = 0;
        int patch = 0;
        /** The beta number; 99 for a release, which ranks above all its betas anyway. */
        int beta = 0;
        bool isBeta = false;
    };

    /** Told of results on the message thread, from the last added to the first. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** After every version check that was not stopped, also a failed one
            (then newVersionAvailable is false). latestReleaseDate is the
            server's "winReleaseDate", read as milliseconds since 1970; 0 when
            no reply ever named one. */
        virtual void updateCheckFinished (UpdateChecker& checker, bool newVersionAvailable, juce::int64 latestReleaseDate) = 0;

        /** After every change-log fetch that was not stopped. The text is empty
            when there is no change log (and keeps the last one received when
            this fetch failed). */
        virtual void changeLogReceived (UpdateChecker& checker, const juce::String& changeLog) = 0;
    };

    /** Connect, send and receive time-out of a request, in milliseconds. */
    static constexpr int defaultTimeoutMs = 4000;

    /** Longest reply accepted, in bytes; a longer one counts as a failed request. */
    static constexpr juce::int64 maxReplyBytes = 1 << 20;

    /** @param productName    the product's name, as the plug-in reports it (e.g. "Savu")
        @param versionString  the product's version text, e.g. "1.0.6" or "1.1.0 beta 3";
                              whitespace is removed for the user agent */
    UpdateChecker (const juce::String& productName, const juce::String& versionString);

    /** Stops a running request, waiting up to 15 s for the thread; a result
        that was not delivered yet is dropped. */
    ~UpdateChecker() override;

    /** Adds a listener once; null is ignored. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** Sets the release-notes address that requests go below. Refused (returns
        false, changes nothing) while the checker is busy. */
    bool setUpdateUrl (const juce::URL& url);
    const juce::URL& getUpdateUrl() const noexcept { return updateUrl; }

    /** Sets the time-out of later requests in milliseconds, at least 1; the
        network layer rounds it up to whole seconds. Any thread. */
    void setTimeoutMs (int milliseconds) noexcept;
    int getTimeoutMs() const noexcept { return timeoutMs.load(); }

    /** Starts a version check. Refused (returns false, changes nothing) while
        busy; otherwise leaves change-log mode and starts the thread. */
    bool startVersionCheck();

    /** Starts a change-log fetch. Refused (returns false, changes nothing)
        while busy, so a caller that has just been told of a version check
        may first wait for the thread to end (waitForThreadToExit). */
    bool startChangeLogFetch();

    /** True while the thread runs or its result waits for delivery; nothing
        can be started or reconfigured then. */
    bool isBusy() const;

    /** True while the last start was a change-log fetch whose result has not
        been delivered. */
    bool isChangeLogMode() const noexcept { return changeLogMode.load(); }

    /** The running version is older than the newest version the server named. */
    bool isNewerVersionAvailable() const noexcept;

    /** Results of the last delivered request; read them on the message thread
        once the listeners were told. */
    const Version& getCurrentVersion() const noexcept { return currentVersion; }
    const Version& getLatestVersion() const noexcept { return latestVersion; }
    juce::int64 getLatestReleaseDate() const noexcept { return latestReleaseDate; }
    const juce::String& getChangeLog() const noexcept { return changeLog; }

    /** Reads "major.minor.patch", optionally followed by "beta" and a number
        (any case, e.g. "1.0.7 beta 2"). Each number is read like C's atol
        (leading spaces and a sign allowed, up to the first non-digit, 0 when
        there is none), saturated to the int range; missing parts are 0. A
        release gets isBeta false and beta 99. */
    static void parseVersion (const juce::String& text, int& major, int& minor, int& patch, bool& isBeta, int& beta);
    static Version parseVersion (const juce::String& text);

    /** Orders versions by major, minor and patch, then a release after all of
        its betas, then betas by number. Negative when a is older than b, 0
        when they are the same version, positive when a is newer. */
    static int compareVersions (const Version& a, const Version& b) noexcept;

    /** "<product>/<version without whitespace>-<host> (<operating system>)",
        e.g. "Savu/1.0.6-Reaper (Windows 10)". Any thread. */
    juce::String getUserAgent() const;

    /** The background work of one start; called by juce::Thread. */
    void run() override;

    /** Delivers the result of a finished run to the listeners. */
    void handleAsyncUpdate() override;

private:
    /** Ends a running transfer as soon as the thread is asked to exit, as the
        network layer asks for progress only while it sends a request body. */
    struct ExitSignalForwarder final : juce::Thread::Listener
    {
        explicit ExitSignalForwarder (WebRequest& requestToCancel) : request (requestToCancel) {}
        void exitSignalSent() override { request.cancel(); }
        WebRequest& request;
    };

    std::optional<juce::String> fetchText (const juce::String& fileName);
    void fetchLatestVersion();
    void fetchChangeLog();

    const juce::PluginHostType hostType;
    const juce::String productName;
    const juce::String versionString;
    juce::ListenerList<Listener> listeners;
    juce::URL updateUrl;
    const Version currentVersion;
    Version latestVersion;
    bool newVersionAvailable = false;
    juce::int64 latestReleaseDate = 0;
    juce::String changeLog;
    std::atomic<bool> changeLogMode { false };
    std::atomic<int> timeoutMs { defaultTimeoutMs };
    WebRequest request;
    ExitSignalForwarder exitSignalForwarder { request };

    friend class juce::WeakReference<UpdateChecker>;
    juce::WeakReference<UpdateChecker>::Master masterReference;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateChecker)
};

} // namespace ov::pluginCore
