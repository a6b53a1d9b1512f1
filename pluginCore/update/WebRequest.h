#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace ov::pluginCore
{

/** A plain HTTP or HTTPS GET that a background thread runs to the end and
    that another thread may cancel.

    It trusts a reply only as far as a small web service needs to: the body is
    kept only for a 2xx status, is bounded in size, and redirects are followed
    here rather than by the network layer, so that a secure request is never
    handed on to plain HTTP.
*/
class WebRequest
{
public:
    /** How a fetch ended. */
    enum class Outcome
    {
        succeeded,         ///< a 2xx reply whose whole body was read
        cancelled,         ///< cancel() was called or shouldContinue answered false
        badAddress,        ///< the address is empty or not http or https
        connectionFailed,  ///< no connection, a time-out, a TLS failure or a broken transfer
        httpError,         ///< the final reply had a status outside 200 to 299
        badRedirect,       ///< a redirect without a usable http or https Location
        insecureRedirect,  ///< a redirect from HTTPS to plain HTTP
        tooManyRedirects,  ///< more redirects than Options::maxRedirects
        tooLarge           ///< the body is longer than Options::maxBodyBytes
    };

    /** Settings of one fetch. */
    struct Options
    {
        /** Extra request header lines, each ended by "\r\n". */
        juce::String extraHeaders;

        /** Connect, send and receive time-out in milliseconds; the network
            layer rounds it up to whole seconds. 0 or less leaves the network
            layer's defaults. */
        int timeoutMs = 4000;

        /** Redirects followed before the fetch gives up; 0 refuses every redirect. */
        int maxRedirects = 5;

        /** Longest body kept, in bytes; a longer one fails the fetch as tooLarge. */
        juce::int64 maxBodyBytes = 1 << 20;

        /** Asked before every step of the transfer, on the fetching thread;
            answering false ends the fetch as cancelled. Empty means go on. */
        std::function<bool()> shouldContinue;
    };

    /** What a fetch gives back. */
    struct Result
    {
        Outcome outcome = Outcome::connectionFailed;

        /** HTTP status of the last reply received, or -1 when there was none. */
        int statusCode = -1;

        /** The reply body as text; empty unless outcome is succeeded. */
        juce::String body;

        bool succeeded() const noexcept { return outcome == Outcome::succeeded; }
    };

    WebRequest() = default;

    /** Runs a GET of the address and blocks until it ends. Call it from a
        background thread, never from the message thread; one fetch at a time
        per object. */
    Result fetch (const juce::URL& address, const Options& options);

    /** Ends the fetch that is running now, from any thread; its connection is
        closed within about a second. A fetch started afterwards is not
        affected, so a caller that stops for good should also make
        Options::shouldContinue answer false before calling this. */
    void cancel();

private:
    Result fetchOne (juce::WebInputStream& stream, const Options& options);
    bool publish (juce::WebInputStream* stream, const Options& options);
    bool wasCancelled (const Options& options) const;

    mutable juce::CriticalSection lock;
    juce::WebInputStream* activeStream = nullptr;  // guarded by lock
    bool cancelled = false;                        // guarded by lock

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WebRequest)
};

} // namespace ov::pluginCore
