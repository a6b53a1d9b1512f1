// HTTPS against a local server whose certificate comes from a throwaway
// authority. The network layer trusts only the system bundle, so each test
// that needs the authority trusted runs itself again in a child process with a
// private mount namespace, where /etc/ssl/certs holds that authority alone.
// This needs the right to make a mount namespace (root, as in CI).

#include "pluginCore/update/UpdateChecker.h"
#include "pluginCore/update/WebRequest.h"

#include "tests/pluginCore/update/LocalWebServer.h"
#include "tests/support/MessagePump.h"
#include "tests/pluginCore/update/RunCommand.h"
#include "tests/pluginCore/update/TestCertificates.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

using ov::pluginCore::UpdateChecker;
using ov::pluginCore::WebRequest;
using savu::test::LocalWebServer;
using savu::test::pumpMessagesUntil;

namespace
{
// The variable is set only in the child's environment, by runTrustingOnly; whether it holds text
// is what tells a run of the test binary that it is the child.
constexpr auto childVariable = "SAVU_TEST_TRUSTED_TLS_PORTS";

/** In the child, "<https port> <http port>"; empty in the parent. */
juce::String getChildPorts()
{
    // std::getenv gives null when the variable is unset, which yields the empty string that marks
    // the parent.
    const auto* value = std::getenv (childVariable);
    return value != nullptr ? juce::String (value) : juce::String();
}

bool canMakeMountNamespace()
{
    // Runs a throwaway unshare that only executes true; any non-zero exit, for instance without
    // the privilege, makes runChild skip the test.
    return savu::test::runCommand ({ "unshare", "-m", "true" }).exitCode == 0;
}

/** Runs the current test again in a child that trusts only the authority. */
savu::test::CommandResult runTrustingOnly (const juce::File& authority, const juce::String& ports)
{
    // The filter "Suite.Name" limits the child to exactly this one test, which is why runChild
    // looks for a summary of one passed test.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto filter = juce::String (info->test_suite_name()) + "." + info->name();
    // sh -c gets "sh" as $0, so the authority, the ports, this executable and the filter arrive as
    // $1 to $4 and are quoted in the script. A tmpfs over /etc/ssl/certs hides the real bundle,
    // and the copied authority becomes the only ca-certificates.crt there.
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);

    // unshare makes the new namespace's mounts private, so nothing of this
    // reaches the rest of the machine.
    return savu::test::runCommand ({ "unshare", "-m", "sh", "-c",
                                     "mount -t tmpfs tmpfs /etc/ssl/certs"
                                     " && cp \"$1\" /etc/ssl/certs/ca-certificates.crt"
                                     " && exec env " + juce::String (childVariable) + "=\"$2\" \"$3\" --gtest_filter=\"$4\"",
                                     "sh", authority.getFullPathName(), ports, self.getFullPathName(), filter });
}

// Counts each kind of notification and keeps its last values, so the child can pump messages until
// a count grows and then read the result.
struct ResultListener final : UpdateChecker::Listener
{
    void updateCheckFinished (UpdateChecker&, bool newerFound, juce::int64 date) override
    {
        ++versionResults;
        newer = newerFound;
        releaseDate = date;
    }

    void changeLogReceived (UpdateChecker&, const juce::String& text) override
    {
        ++changeLogResults;
        changeLog = text;
    }

    int versionResults = 0;
    int changeLogResults = 0;
    bool newer = false;
    // Starts at -1 so a listener that was never told differs from a reported date of 0.
    juce::int64 releaseDate = -1;
    juce::String changeLog;
};

class TrustedTlsTest : public ::testing::Test
{
protected:
    // In the child nothing is created: the servers live in the parent, and the child reaches them
    // through the two ports passed in its environment.
    void SetUp() override
    {
        if (isChild())
        {
            // For "443 80" this gives httpsPort 443 and plainPort 80; a missing token reads as an
            // empty string, whose getIntValue is 0.
            const auto ports = juce::StringArray::fromTokens (getChildPorts(), " ", {});
            httpsPort = ports[0].getIntValue();
            plainPort = ports[1].getIntValue();
            return;
        }

        // A failed ASSERT_TRUE in SetUp ends the setup, and gtest then does not run the test body,
        // so the body never meets null servers.
        certificates = std::make_unique<savu::test::TestCertificates>();
        ASSERT_TRUE (certificates->isValid()) << certificates->getError();

        // Only the secure server gets the certificate and key; the plain one serves HTTP so the
        // redirect tests have a clear-text target.
        secureServer = std::make_unique<LocalWebServer> (LocalWebServer::TlsFiles { certificates->getServerCertificate(),
                                                                                    certificates->getServerKey() });
        plainServer = std::make_unique<LocalWebServer>();
        ASSERT_TRUE (secureServer->isRunning()) << secureServer->getStartError();
        ASSERT_TRUE (plainServer->isRunning()) << plainServer->getStartError();
        httpsPort = secureServer->getPort();
        plainPort = plainServer->getPort();
    }

    static bool isChild() { return getChildPorts().isNotEmpty(); }

    // The origins are built from the ports rather than from the servers, because the child has no
    // server objects.
    juce::String secureOrigin() const { return "https://127.0.0.1:" + juce::String (httpsPort); }
    juce::String plainOrigin() const { return "http://127.0.0.1:" + juce::String (plainPort); }

    /** Runs this test's child part and requires that it passed. */
    void runChild()
    {
        // GTEST_SKIP here returns only from runChild, so each caller checks IsSkipped before it
        // reads the server logs.
        if (! canMakeMountNamespace())
            GTEST_SKIP() << "no right to make a mount namespace (run as root): HTTPS with a trusted authority is not covered here";

        // The ports go to the child as "<https> <http>", the form SetUp splits again in the child.
        const auto result = runTrustingOnly (certificates->getAuthorityCertificate(),
                                             juce::String (httpsPort) + " " + juce::String (plainPort));

        // A child killed by a signal reads as exit code 0, so its own verdict counts too.
        EXPECT_EQ (result.exitCode, 0) << result.output;
        // Requires gtest's own summary line for exactly one passing test.
        EXPECT_TRUE (result.output.contains ("[  PASSED  ] 1 test.")) << result.output;
    }

    std::unique_ptr<savu::test::TestCertificates> certificates;
    std::unique_ptr<LocalWebServer> secureServer;
    std::unique_ptr<LocalWebServer> plainServer;
    int httpsPort = 0;
    int plainPort = 0;
};
} // namespace

// Runs only in the parent, where the system bundle does not hold the throwaway authority, so the
// handshake fails and the server logs no HTTP request at all.
TEST_F (TrustedTlsTest, AnUntrustedCertificateIsRefused)
{
    if (isChild())
        return;

    secureServer->setRoute ("/x", { 200, "secret" });
    WebRequest request;
    const auto result = request.fetch (juce::URL (secureOrigin() + "/x"), {});

    EXPECT_EQ (result.outcome, WebRequest::Outcome::connectionFailed);
    EXPECT_TRUE (result.body.isEmpty());
    EXPECT_TRUE (secureServer->getRequests().empty());
}

// The parent sets the routes and starts the child; the child runs the version check and then the
// change-log fetch against the parent's secure server.
TEST_F (TrustedTlsTest, UpdateCheckAndChangeLogOverHttps)
{
    if (isChild())
    {
        UpdateChecker checker ("Savu", "1.0.6");
        ResultListener listener;
        checker.addListener (&listener);
        // The checker is given the base path and asks for lastVersion.php and changeLogWin.php
        // below it, as the parent's routes show.
        ASSERT_TRUE (checker.setUpdateUrl (juce::URL (secureOrigin() + "/releaseNotes/savu")));

        ASSERT_TRUE (checker.startVersionCheck());
        ASSERT_TRUE (pumpMessagesUntil ([&] { return listener.versionResults > 0; }));
        EXPECT_TRUE (listener.newer);
        EXPECT_EQ (listener.releaseDate, 1234);

        // The next start is refused while the thread still runs, so the change-log fetch waits for
        // the version thread to end first.
        ASSERT_TRUE (checker.waitForThreadToExit (savu::test::hangTimeoutMs));
        ASSERT_TRUE (checker.startChangeLogFetch());
        ASSERT_TRUE (pumpMessagesUntil ([&] { return listener.changeLogResults > 0; }));
        EXPECT_EQ (listener.changeLog, "Secure log");
        return;
    }

    secureServer->setRoute ("/releaseNotes/savu/lastVersion.php", { 200, "winVersion:1.0.7;winReleaseDate:1234" });
    secureServer->setRoute ("/releaseNotes/savu/changeLogWin.php", { 200, "Secure log" });
    runChild();

    if (IsSkipped())
        return;

    // The server belongs to the parent, so its log shows the requests the child made.
    const auto requests = secureServer->getRequests();
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (requests[0].path, "/releaseNotes/savu/lastVersion.php");
    EXPECT_EQ (requests[1].path, "/releaseNotes/savu/changeLogWin.php");
    // Only the "Savu/1.0.6-" prefix is checked here; the rest of the user agent is covered in
    // UpdateCheckerServerTest.
    EXPECT_TRUE (requests[0].headers["User-Agent"].startsWith ("Savu/1.0.6-"));
}

TEST_F (TrustedTlsTest, RedirectsNeverLeaveHttpsForPlainHttp)
{
    if (isChild())
    {
        WebRequest request;

        // A redirect from HTTPS to HTTP is refused with its own outcome, and no body is returned.
        const auto down = request.fetch (juce::URL (secureOrigin() + "/down"), {});
        EXPECT_EQ (down.outcome, WebRequest::Outcome::insecureRedirect);
        EXPECT_TRUE (down.body.isEmpty());

        // HTTPS to HTTPS is followed normally.
        const auto secureHop = request.fetch (juce::URL (secureOrigin() + "/secure-hop"), {});
        EXPECT_EQ (secureHop.outcome, WebRequest::Outcome::succeeded);
        EXPECT_EQ (secureHop.body, "secure target");

        // Starting in the clear and moving to HTTPS is allowed.
        const auto upgrade = request.fetch (juce::URL (plainOrigin() + "/upgrade"), {});
        EXPECT_EQ (upgrade.outcome, WebRequest::Outcome::succeeded);
        EXPECT_EQ (upgrade.body, "secure target");

        // The checker counts a downgraded version reply as no reply.
        UpdateChecker checker ("Savu", "1.0.6");
        ResultListener listener;
        checker.addListener (&listener);
        ASSERT_TRUE (checker.setUpdateUrl (juce::URL (secureOrigin() + "/releaseNotes/savu")));
        ASSERT_TRUE (checker.startVersionCheck());
        ASSERT_TRUE (pumpMessagesUntil ([&] { return listener.versionResults > 0; }));
        // The plain server would answer 9.0.0, which would read as newer, so false shows that the
        // downgraded reply was not used.
        EXPECT_FALSE (listener.newer);
        return;
    }

    // Reply fields in order: status, body, repeat, delay, Location.
    secureServer->setRoute ("/down", { 302, "", 1, 0.0, plainOrigin() + "/target" });
    secureServer->setRoute ("/secure-hop", { 302, "", 1, 0.0, secureOrigin() + "/target" });
    secureServer->setRoute ("/target", { 200, "secure target" });
    secureServer->setRoute ("/releaseNotes/savu/lastVersion.php", { 301, "", 1, 0.0, plainOrigin() + "/lastVersion.php" });
    plainServer->setRoute ("/target", { 200, "plain target" });
    plainServer->setRoute ("/lastVersion.php", { 200, "winVersion:9.0.0" });
    plainServer->setRoute ("/upgrade", { 302, "", 1, 0.0, secureOrigin() + "/target" });
    runChild();

    if (IsSkipped())
        return;

    // The plain server saw only the request that started in the clear.
    const auto plainRequests = plainServer->getRequests();
    ASSERT_EQ (plainRequests.size(), 1u);
    EXPECT_EQ (plainRequests[0].path, "/upgrade");
    // Five secure requests: /down, /secure-hop and its /target, the /target reached from /upgrade,
    // and the version file; the plain /target and /lastVersion.php are never asked for.
    EXPECT_EQ (secureServer->getRequests().size(), 5u);
}
