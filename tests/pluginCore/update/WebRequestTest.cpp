/*
 * Exercises WebRequest::fetch against a LocalWebServer on 127.0.0.1. Each test sets the server's
 * routes: status, body, repeat count of the body, delay in seconds, Location header, and whether
 * to leave out the length. Each fetch returns a Result holding an outcome, a status code and a
 * body. The server logs every request it receives, so tests count requests to prove what was or
 * was not sent. Time bounds use hangTimeoutMs, so that only a real hang, not a slow machine, fails
 * them.
 */
#include "pluginCore/update/WebRequest.h"

#include "tests/pluginCore/update/LocalWebServer.h"

#include <gtest/gtest.h>

#include <thread>

using ov::pluginCore::WebRequest;
using savu::test::LocalWebServer;
using savu::test::hangTimeoutMs;
using Outcome = WebRequest::Outcome;

namespace
{
// Names an outcome for failure messages; "?" covers a value outside the listed enumerators.
const char* toText (Outcome outcome)
{
    switch (outcome)
    {
        case Outcome::succeeded:        return "succeeded";
        case Outcome::cancelled:        return "cancelled";
        case Outcome::badAddress:       return "badAddress";
        case Outcome::connectionFailed: return "connectionFailed";
        case Outcome::httpError:        return "httpError";
        case Outcome::badRedirect:      return "badRedirect";
        case Outcome::insecureRedirect: return "insecureRedirect";
        case Outcome::tooManyRedirects: return "tooManyRedirects";
        case Outcome::tooLarge:         return "tooLarge";
    }

    return "?";
}

class WebRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An assertion failing in SetUp ends the test before its body runs, so no test talks to a
        // server that never started.
        ASSERT_TRUE (server.isRunning()) << server.getStartError();
    }

    juce::URL address (const juce::String& path) const
    {
        // The origin carries the scheme, host and port; paths passed in start with "/".
        return juce::URL (server.getOrigin() + path);
    }

    WebRequest::Result fetch (const juce::String& path, WebRequest::Options options = {})
    {
        // Builds a new WebRequest for each call, so no cancel or other state passes between
        // fetches.
        WebRequest request;
        return request.fetch (address (path), options);
    }

    std::vector<juce::String> requestedPaths() const
    {
        std::vector<juce::String> paths;

        for (const auto& r : server.getRequests())
            paths.push_back (r.path);

        return paths;
    }

    LocalWebServer server;
};
} // namespace

TEST_F (WebRequestTest, KeepsTheBodyOnlyForSuccessfulReplies)
{
    struct Case { int status; const char* body; Outcome expected; };

    // Only 2xx statuses succeed, including 204 with an empty body. 304 has no Location header and
    // counts as an HTTP error, not a redirect.
    for (auto c : { Case { 200, "winVersion:1.0.7", Outcome::succeeded },
                    Case { 203, "partial", Outcome::succeeded },
                    Case { 204, "", Outcome::succeeded },
                    Case { 404, "winVersion:9.9.9", Outcome::httpError },
                    Case { 410, "gone", Outcome::httpError },
                    Case { 500, "winVersion:9.9.9", Outcome::httpError },
                    Case { 503, "busy", Outcome::httpError },
                    Case { 304, "not modified", Outcome::httpError } })
    {
        server.setRoute ("/reply", { c.status, c.body });
        const auto result = fetch ("/reply");

        EXPECT_EQ (result.outcome, c.expected) << c.status << " gave " << toText (result.outcome);
        EXPECT_EQ (result.statusCode, c.status);
        // The status code is kept on failure, but the error body is dropped, so a 404 page
        // containing a version line is never read as data.
        EXPECT_EQ (result.body, c.expected == Outcome::succeeded ? juce::String (c.body) : juce::String()) << c.status;
    }
}

TEST_F (WebRequestTest, UnknownPathIsAnErrorNotAPage)
{
    // The server answers 404 for any path that has no route.
    const auto result = fetch ("/no/such/page");
    EXPECT_EQ (result.outcome, Outcome::httpError);
    EXPECT_EQ (result.statusCode, 404);
    EXPECT_TRUE (result.body.isEmpty());
}

TEST_F (WebRequestTest, SendsAPlainGetWithTheExtraHeaders)
{
    server.setRoute ("/a/b.php", { 200, "ok" });
    WebRequest::Options options;
    // Extra headers are CRLF-separated lines.
    options.extraHeaders = "User-Agent: Savu/1.0.6-Unknown (Linux)\r\nX-Check: yes\r\n";

    const auto result = fetch ("/a/b.php", options);
    ASSERT_EQ (result.outcome, Outcome::succeeded) << toText (result.outcome);

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "GET");
    EXPECT_EQ (requests[0].path, "/a/b.php");
    EXPECT_EQ (requests[0].headers["User-Agent"], "Savu/1.0.6-Unknown (Linux)");
    // Exactly one User-Agent line must arrive, so the fetch must not add a second one beside the
    // caller's.
    EXPECT_EQ (requests[0].userAgentCount, 1);
    EXPECT_EQ (requests[0].headers["X-Check"], "yes");
}

TEST_F (WebRequestTest, FollowsRedirectsOfEveryForm)
{
    const auto origin = server.getOrigin();

    struct Case { const char* location; const char* expectedPath; };

    // Locations resolve against /dir/start.php. "target.php" replaces the last path segment,
    // "?page=2" keeps the path and sets the query, and "//host:port/..." takes its scheme from the
    // original address.
    for (auto c : { Case { "target.php", "/dir/target.php" },
                    Case { "/other/target.php", "/other/target.php" },
                    Case { "?page=2", "/dir/start.php?page=2" },
                    Case { "//127.0.0.1:PORT/scheme-relative.php", "/scheme-relative.php" },
                    Case { "http://127.0.0.1:PORT/absolute.php", "/absolute.php" } })
    {
        // The placeholder PORT becomes the running server's port.
        const auto location = juce::String (c.location).replace ("PORT", juce::String (server.getPort()));
        server.setRoute ("/dir/start.php", { 302, "moved", 1, 0.0, location });
        server.setRoute (c.expectedPath, { 200, "arrived" });   // the server matches the query too

        const auto before = server.getRequests().size();
        WebRequest request;
        const auto result = request.fetch (juce::URL (origin + "/dir/start.php"), {});

        EXPECT_EQ (result.outcome, Outcome::succeeded) << location << " gave " << toText (result.outcome);
        EXPECT_EQ (result.body, "arrived") << location;

        const auto requests = server.getRequests();
        // Exactly two requests reach the server: the redirect and its target.
        ASSERT_EQ (requests.size(), before + 2) << location;
        EXPECT_EQ (requests.back().path, c.expectedPath) << location;
    }
}

TEST_F (WebRequestTest, FollowsEveryRedirectStatusAndCountsHops)
{
    for (int status : { 301, 302, 303, 307, 308 })
    {
        server.setRoute ("/from", { status, "", 1, 0.0, "/to" });
        server.setRoute ("/to", { 200, "here" });
        const auto result = fetch ("/from");
        EXPECT_EQ (result.outcome, Outcome::succeeded) << status;
        EXPECT_EQ (result.body, "here") << status;
    }

    // A chain of five redirects is followed; a sixth is one too many.
    for (int i = 0; i < 6; ++i)
        server.setRoute ("/hop" + juce::String (i), { 302, "", 1, 0.0, "/hop" + juce::String (i + 1) });

    server.setRoute ("/hop6", { 200, "end" });
    // Overriding /hop5 with a 200 stops the chain after five redirects (hop0 through hop5), which
    // must still succeed.
    server.setRoute ("/hop5", { 200, "end" });

    EXPECT_EQ (fetch ("/hop0").outcome, Outcome::succeeded);

    // Turning /hop5 back into a redirect to /hop6 makes six redirects, one past the limit.
    server.setRoute ("/hop5", { 302, "", 1, 0.0, "/hop6" });
    EXPECT_EQ (fetch ("/hop0").outcome, Outcome::tooManyRedirects);

    server.setRoute ("/loop", { 302, "", 1, 0.0, "/loop" });
    // A self-redirect ends at the limit instead of looping for ever.
    EXPECT_EQ (fetch ("/loop").outcome, Outcome::tooManyRedirects);

    WebRequest::Options noRedirects;
    noRedirects.maxRedirects = 0;
    // With maxRedirects at 0, even a single redirect counts as too many.
    EXPECT_EQ (fetch ("/from", noRedirects).outcome, Outcome::tooManyRedirects);
}

TEST_F (WebRequestTest, RefusesUnusableRedirects)
{
    // An empty Location and any scheme other than http give badRedirect.
    for (const char* location : { "", "ftp://127.0.0.1/file", "file:///etc/hostname", "javascript:alert(1)" })
    {
        const auto before = server.getRequests().size();
        server.setRoute ("/bad", { 302, "", 1, 0.0, location });
        const auto result = fetch ("/bad");

        EXPECT_EQ (result.outcome, Outcome::badRedirect) << location << " gave " << toText (result.outcome);
        // Only the redirecting request is sent; the fetch never follows the refused Location.
        EXPECT_EQ (server.getRequests().size(), before + 1) << location;
    }
}

TEST_F (WebRequestTest, RefusesAddressesThatAreNotWebAddresses)
{
    // An empty text, a non-web scheme, or an address with no scheme is refused before any
    // connection is made.
    for (const char* text : { "", "file:///etc/hostname", "ftp://127.0.0.1/x", "127.0.0.1/no-scheme" })
    {
        WebRequest request;
        EXPECT_EQ (request.fetch (juce::URL (text), {}).outcome, Outcome::badAddress) << text;
    }

    EXPECT_TRUE (server.getRequests().empty());
}

TEST_F (WebRequestTest, BoundsTheBody)
{
    struct Case { int length; bool noLength; Outcome expected; };

    // The limit is 1000 bytes: exactly 1000 passes and 1001 fails, whether or not the server
    // announces the length. The 200000-byte body has no length, so it must be cut off while
    // reading.
    for (auto c : { Case { 1000, false, Outcome::succeeded },
                    Case { 1000, true, Outcome::succeeded },
                    Case { 1001, false, Outcome::tooLarge },
                    Case { 1001, true, Outcome::tooLarge },
                    Case { 200000, true, Outcome::tooLarge } })
    {
        server.setRoute ("/big", { 200, "x", c.length, 0.0, {}, c.noLength });
        WebRequest::Options options;
        options.maxBodyBytes = 1000;

        const auto result = fetch ("/big", options);
        EXPECT_EQ (result.outcome, c.expected) << c.length << (c.noLength ? " without length" : "") << " gave " << toText (result.outcome);
        // A body over the limit comes back empty, not truncated.
        EXPECT_EQ (result.body.length(), c.expected == Outcome::succeeded ? c.length : 0);
    }
}

TEST_F (WebRequestTest, DecodesTheBodyAsUtf8)
{
    // The body holds multi-byte UTF-8 sequences, which must come back as the same characters
    // rather than one character per byte.
    server.setRoute ("/text", { 200, juce::String (juce::CharPointer_UTF8 ("Corrig\xc3\xa9 : \xe2\x80\x9c" "d\xc3\xa9lai\xe2\x80\x9d")) });
    const auto result = fetch ("/text");
    ASSERT_EQ (result.outcome, Outcome::succeeded);
    EXPECT_EQ (result.body, juce::String (juce::CharPointer_UTF8 ("Corrig\xc3\xa9 : \xe2\x80\x9c" "d\xc3\xa9lai\xe2\x80\x9d")));
}

TEST_F (WebRequestTest, ClosedPortFailsToConnect)
{
    int closedPort = 0;

    {
        LocalWebServer other;
        ASSERT_TRUE (other.isRunning()) << other.getStartError();
        // The server in the inner block is destroyed at its closing brace, leaving a port with
        // nothing listening on it.
        closedPort = other.getPort();
    }

    // Refused at once, not given up on at a time-out: one that only a hang
    // reaches, so that no busy machine comes near it.
    WebRequest request;
    WebRequest::Options options;
    // The timeout is twice the hang bound, so an outcome that arrives under that bound cannot come
    // from the timeout.
    options.timeoutMs = 2 * hangTimeoutMs;
    const auto started = juce::Time::getMillisecondCounter();
    const auto result = request.fetch (juce::URL ("http://127.0.0.1:" + juce::String (closedPort) + "/x"), options);

    EXPECT_EQ (result.outcome, Outcome::connectionFailed) << toText (result.outcome);
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, (juce::uint32) hangTimeoutMs);
}

TEST_F (WebRequestTest, SilentServerTimesOut)
{
    // The server would answer only after a wait that a hang alone reaches.
    server.setRoute ("/slow", { 200, "late", 1, 2 * hangTimeoutMs / 1000.0 });
    WebRequest::Options options;
    options.timeoutMs = 1000;

    const auto started = juce::Time::getMillisecondCounter();
    const auto result = fetch ("/slow", options);
    const auto elapsed = juce::Time::getMillisecondCounter() - started;

    EXPECT_EQ (result.outcome, Outcome::connectionFailed) << toText (result.outcome);
    // The lower bound leaves 100 ms of slack under the 1000 ms timeout. A timeout is reported as
    // connectionFailed.
    EXPECT_GE (elapsed, 900u);
    EXPECT_LT (elapsed, (juce::uint32) hangTimeoutMs);
}

TEST_F (WebRequestTest, CancelFromAnotherThreadEndsTheFetchPromptly)
{
    // Neither the server's answer nor the time-out would end the fetch before
    // a hang's wait.
    server.setRoute ("/slow", { 200, "late", 1, 4 * hangTimeoutMs / 1000.0 });
    WebRequest request;
    WebRequest::Options options;
    options.timeoutMs = 2 * hangTimeoutMs;
    WebRequest::Result result;
    // The worker thread writes this, hence the atomic.
    std::atomic<juce::uint32> finishedAt { 0 };

    std::thread worker ([&]
    {
        result = request.fetch (address ("/slow"), options);
        finishedAt = juce::Time::getMillisecondCounter();
    });

    // Waiting until the server has the request makes the cancel hit a fetch already in progress,
    // not one that has not started.
    ASSERT_TRUE (server.waitForRequests (1));
    const auto cancelledAt = juce::Time::getMillisecondCounter();
    request.cancel();
    worker.join();

    EXPECT_EQ (result.outcome, Outcome::cancelled) << toText (result.outcome);
    // Without a prompt cancel, the fetch would run until the 4-hang delay or the 2-hang timeout,
    // both well past this bound.
    EXPECT_LT (finishedAt - cancelledAt, (juce::uint32) hangTimeoutMs);
}

TEST_F (WebRequestTest, ShouldContinueIsAskedBeforeAnythingIsSent)
{
    server.setRoute ("/x", { 200, "ok" });
    WebRequest::Options options;
    int asked = 0;
    // Refusing at the first ask must cancel before the request goes out.
    options.shouldContinue = [&asked] { ++asked; return false; };

    EXPECT_EQ (fetch ("/x", options).outcome, Outcome::cancelled);
    EXPECT_GE (asked, 1);
    EXPECT_TRUE (server.getRequests().empty());
}

TEST_F (WebRequestTest, ShouldContinueStopsTheBodyBetweenChunks)
{
    server.setRoute ("/long", { 200, "y", 100000 });
    WebRequest::Options options;
    int asked = 0;
    // Let the request go out, then refuse at the first look at the body.
    options.shouldContinue = [&asked] { return ++asked < 2; };

    // The body is 100000 bytes of "y". The first ask returns true and lets the request go out; the
    // second returns false.
    const auto result = fetch ("/long", options);
    EXPECT_EQ (result.outcome, Outcome::cancelled) << toText (result.outcome);
    // A body cancelled part-way is discarded, not returned partly read.
    EXPECT_TRUE (result.body.isEmpty());
    EXPECT_EQ (server.getRequests().size(), 1u);
}

TEST_F (WebRequestTest, ACancelBeforeAFetchDoesNotCarryOver)
{
    server.setRoute ("/x", { 200, "ok" });
    WebRequest request;
    // A cancel made while no fetch is running is not remembered for the next fetch.
    request.cancel();
    EXPECT_EQ (request.fetch (address ("/x"), {}).outcome, Outcome::succeeded);
}
