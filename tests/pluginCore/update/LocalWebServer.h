#pragma once

#include "tests/support/WaitLimits.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace savu::test
{

/** A real HTTP or HTTPS server on 127.0.0.1 for the duration of a test:
    local_web_server.py, run with python3 on a free port. It serves the replies
    set with setRoute (a 404 page for any other path) and records the method,
    path and headers of every request it receives. */
class LocalWebServer
{
public:
    /** One reply of the server. */
    struct Reply
    {
        int status = 200;
        juce::String body;
        /** The body is sent this many times over. */
        int repeat = 1;
        /** Seconds the server waits before it answers. */
        double delaySeconds = 0.0;
        /** Sent as the Location header when not empty. */
        juce::String location;
        /** Leaves out Content-Length: the body ends when the connection closes. */
        bool noLength = false;
    };

    /** One request as the server received it. */
    struct Request
    {
        juce::String method;
        juce::String path;
        /** Header names and values as sent; keys compare without case. */
        juce::StringPairArray headers;
        /** How many times the header named "User-Agent" was sent. */
        int userAgentCount = 0;
    };

    /** A certificate chain and key for HTTPS. */
    struct TlsFiles
    {
        juce::File certificate;
        juce::File privateKey;
    };

    /** Starts the server; isRunning() tells whether that worked. */
    explicit LocalWebServer (std::optional<TlsFiles> tls = std::nullopt);

    /** Stops the server and deletes its files. */
    ~LocalWebServer();

    bool isRunning() const noexcept { return port > 0; }
    int getPort() const noexcept { return port; }

    /** "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>", without a final "/". */
    juce::String getOrigin() const;

    /** What the server answers to a path (with or without its query). */
    void setRoute (const juce::String& path, const Reply& reply);

    /** Every request received so far, oldest first. */
    std::vector<Request> getRequests() const;

    /** Waits until at least count requests arrived; false when the time ran
        out (by default a hang's). */
    bool waitForRequests (size_t count, int timeoutMs = hangTimeoutMs) const;

    /** Why the server did not start, when it did not. */
    const juce::String& getStartError() const noexcept { return startError; }

private:
    void writeRoutes() const;

    juce::File folder;
    juce::File routesFile;
    juce::File logFile;
    juce::DynamicObject::Ptr routes { new juce::DynamicObject() };
    juce::ChildProcess process;
    bool secure = false;
    int port = 0;
    juce::String startError;

    JUCE_DECLARE_NON_COPYABLE (LocalWebServer)
};

} // namespace savu::test
