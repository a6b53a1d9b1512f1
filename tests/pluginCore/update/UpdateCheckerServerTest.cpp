/*
 * Drives UpdateChecker against a local HTTP server to pin down its version check and change-log
 * fetch: the paths and headers it sends, how replies are read, when a result is kept or dropped,
 * and how stopping, destruction and the busy state behave. Each test sets routes on the fixture's
 * server, makes a checker aimed at it, starts one operation and pumps messages until the recording
 * listener's count grows. It then checks the listener, the checker and the server's request log.
 * Results come through the message loop, so nothing is seen without pumping.
 */
#include "pluginCore/update/UpdateChecker.h"

#include "tests/pluginCore/update/LocalWebServer.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using ov::pluginCore::UpdateChecker;
using savu::test::LocalWebServer;
using savu::test::hangTimeoutMs;
using savu::test::pumpMessagesFor;
using savu::test::pumpMessagesUntil;

namespace
{
// The checker is given basePath and asks for the two files below it, so the routes are set on the
// full paths.
constexpr auto basePath = "/releaseNotes/savu";
constexpr auto versionPath = "/releaseNotes/savu/lastVersion.php";
constexpr auto changeLogPath = "/releaseNotes/savu/changeLogWin.php";

/** Records what the checker tells its listeners, and on which thread. */
struct RecordingListener final : UpdateChecker::Listener
{
    void updateCheckFinished (UpdateChecker& checker, bool newer, juce::int64 releaseDate) override
    {
        ++versionResults;
        lastNewer = newer;
        lastReleaseDate = releaseDate;
        // This only ever goes from true to false, so one notification off the message thread
        // leaves it false for the rest of the test.
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();

        // Lets a test act from inside the notification, as EmitsAPendingResult does when it starts
        // the change-log fetch.
        if (afterVersionResult)
            afterVersionResult (checker);
    }

    void changeLogReceived (UpdateChecker&, const juce::String& text) override
    {
        ++changeLogResults;
        lastChangeLog = text;
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
    }

    // Used to prove that no notification of either kind arrived.
    int results() const noexcept { return versionResults + changeLogResults; }

    int versionResults = 0;
    int changeLogResults = 0;
    bool lastNewer = false;
    juce::int64 lastReleaseDate = -1;
    juce::String lastChangeLog;
    bool onMessageThread = true;
    std::function<void (UpdateChecker&)> afterVersionResult;
};

class UpdateCheckerServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (server.isRunning()) << server.getStartError();
    }

    /** A checker for the given running version, aimed at the server and
        reporting to listener. */
    std::unique_ptr<UpdateChecker> makeChecker (const juce::String& version = "1.0.6")
    {
        // EXPECT_TRUE rather than ASSERT_TRUE, because ASSERT_* only works in functions that
        // return void.
        auto checker = std::make_unique<UpdateChecker> ("Savu", version);
        checker->addListener (&listener);
        EXPECT_TRUE (checker->setUpdateUrl (juce::URL (server.getOrigin() + basePath)));
        return checker;
    }

    /** Runs one version check to its notification. */
    void runVersionCheck (UpdateChecker& checker)
    {
        // The count from before the start is kept, so a second check on the same listener waits
        // for a new notification rather than passing at once.
        const auto before = listener.versionResults;
        ASSERT_TRUE (checker.startVersionCheck());
        ASSERT_TRUE (pumpMessagesUntil ([&] { return listener.versionResults > before; }));
    }

    /** Runs one change-log fetch to its notification. */
    void runChangeLogFetch (UpdateChecker& checker)
    {
        const auto before = listener.changeLogResults;
        ASSERT_TRUE (checker.startChangeLogFetch());
        ASSERT_TRUE (pumpMessagesUntil ([&] { return listener.changeLogResults > before; }));
    }

    LocalWebServer server;
    RecordingListener listener;
};
} // namespace

TEST_F (UpdateCheckerServerTest, AsksForTheVersionBelowTheReleaseNotesAddressWithItsUserAgent)
{
    server.setRoute (versionPath, { 200, "winVersion:1.0.7;winReleaseDate:0" });
    auto checker = makeChecker();
    runVersionCheck (*checker);

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "GET");
    EXPECT_EQ (requests[0].path, versionPath);
    // The expected form is "Savu/1.0.6-Unknown (<operating system>)", and it is sent exactly once.
    EXPECT_EQ (requests[0].headers["User-Agent"], "Savu/1.0.6-Unknown (" + juce::SystemStats::getOperatingSystemName() + ")");
    EXPECT_EQ (requests[0].headers["User-Agent"], checker->getUserAgent());
    EXPECT_EQ (requests[0].userAgentCount, 1);

    EXPECT_EQ (listener.versionResults, 1);
    EXPECT_EQ (listener.changeLogResults, 0);
    EXPECT_TRUE (listener.lastNewer);
    EXPECT_EQ (listener.lastReleaseDate, 0);
    EXPECT_TRUE (listener.onMessageThread);
    EXPECT_TRUE (checker->isNewerVersionAvailable());
    // Version 1.0.7 read from the reply gives patch 7.
    EXPECT_EQ (checker->getLatestVersion().patch, 7);
}

TEST_F (UpdateCheckerServerTest, AddressWithAFinalSlashGivesTheSamePath)
{
    server.setRoute (versionPath, { 200, "winVersion:1.0.7" });
    auto checker = makeChecker();
    // "…/savu/" and "…/savu" must both lead to the same lastVersion.php path, without a double
    // slash.
    ASSERT_TRUE (checker->setUpdateUrl (juce::URL (server.getOrigin() + basePath + "/")));
    runVersionCheck (*checker);

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].path, versionPath);
    EXPECT_TRUE (listener.lastNewer);
}

TEST_F (UpdateCheckerServerTest, VersionReplies)
{
    struct Case { const char* running; int status; const char* body; bool newer; juce::int64 releaseDate; };

    for (auto c : { Case { "1.0.6", 200, "winVersion:1.0.7;winReleaseDate:1700000000000", true, 1700000000000 },
                    Case { "1.0.6", 200, "WINVERSION:1.0.7;WinReleaseDate:42", true, 42 },
                    Case { "1.0.6", 200, " winVersion:1.0.7", false, 0 },
                    Case { "1.0.6", 200, "winVersion: 1.0.7 ;winReleaseDate: 9", true, 9 },
                    Case { "1.0.6", 200, "winVersion:1.0.6;winReleaseDate:5", false, 5 },
                    Case { "1.0.6", 200, "winVersion:1.0.5", false, 0 },
                    Case { "1.0.6", 200, "winVersion:1.0.7 beta 2", true, 0 },
                    Case { "1.0.6", 200, "winVersion:1.0.6 beta 5", false, 0 },
                    Case { "1.0.9", 200, "winVersion:1.0.10", true, 0 },
                    Case { "1.1.0", 200, "winVersion:1.0.10", false, 0 },
                    Case { "1.0.6", 200, "macVersion:2.0.0;winVersion:1.0.7;winVersion:1.0.5", false, 0 },
                    Case { "1.0.6", 200, "note:\"a;winVersion:9.0.0\";winVersion:1.0.6", false, 0 },
                    Case { "1.0.6", 200, "", false, 0 },
                    Case { "1.0.6", 200, "<html><body>Maintenance</body></html>", false, 0 },
                    Case { "1.0.6", 200, "winVersion:banana;winReleaseDate:soon", false, 0 },
                    Case { "1.0.6", 404, "winVersion:9.9.9;winReleaseDate:123", false, 0 },
                    Case { "1.0.6", 500, "winVersion:9.9.9;winReleaseDate:123", false, 0 } })
    {
        // Each case makes a fresh checker but reuses the listener, so the last values are
        // overwritten per case.
        server.setRoute (versionPath, { c.status, c.body });
        auto checker = makeChecker (c.running);
        runVersionCheck (*checker);

        EXPECT_EQ (listener.lastNewer, c.newer) << c.running << " with " << c.status << " " << c.body;
        EXPECT_EQ (listener.lastReleaseDate, c.releaseDate) << c.running << " with " << c.status << " " << c.body;
        EXPECT_EQ (checker->isNewerVersionAvailable(), c.newer) << c.body;
    }
}

TEST_F (UpdateCheckerServerTest, AnErrorPageNeverReplacesTheLastReply)
{
    auto checker = makeChecker();
    server.setRoute (versionPath, { 200, "winVersion:1.0.7;winReleaseDate:77" });
    runVersionCheck (*checker);
    ASSERT_TRUE (listener.lastNewer);

    // An error page that would read as an older version is not read at all.
    server.setRoute (versionPath, { 404, "winVersion:0.0.1;winReleaseDate:1" });
    // The 404 still notifies, but with the stored result: newer and date 77 from the first reply.
    runVersionCheck (*checker);
    EXPECT_TRUE (listener.lastNewer);
    EXPECT_EQ (listener.lastReleaseDate, 77);
    EXPECT_EQ (checker->getLatestVersion().patch, 7);

    // A good reply does.
    server.setRoute (versionPath, { 200, "winVersion:1.0.6;winReleaseDate:1" });
    runVersionCheck (*checker);
    EXPECT_FALSE (listener.lastNewer);
    EXPECT_EQ (listener.lastReleaseDate, 1);
    // Three requests: the error page was fetched, and only then ignored.
    EXPECT_EQ (server.getRequests().size(), 3u);
}

TEST_F (UpdateCheckerServerTest, NoAddressAndNoServerReportNothingNewer)
{
    {
        // A checker with no address still notifies, with false and date 0.
        auto checker = std::make_unique<UpdateChecker> ("Savu", "1.0.6");
        checker->addListener (&listener);
        runVersionCheck (*checker);
        EXPECT_FALSE (listener.lastNewer);
        EXPECT_EQ (listener.lastReleaseDate, 0);
    }

    int closedPort = 0;

    {
        // The server is destroyed at the end of the block, so its port is left with nothing
        // listening.
        LocalWebServer other;
        ASSERT_TRUE (other.isRunning()) << other.getStartError();
        closedPort = other.getPort();
    }

    auto checker = makeChecker();
    ASSERT_TRUE (checker->setUpdateUrl (juce::URL ("http://127.0.0.1:" + juce::String (closedPort) + basePath)));
    runVersionCheck (*checker);
    EXPECT_FALSE (listener.lastNewer);
    // Two notifications, one from each checker; neither contacted the fixture's server.
    EXPECT_EQ (listener.versionResults, 2);
    EXPECT_TRUE (server.getRequests().empty());
}

TEST_F (UpdateCheckerServerTest, FetchesTheChangeLogText)
{
    // CRLF, a lone LF and quotes must come back byte for byte.
    const juce::String text ("Savu 1.0.7\r\n- Freeze holds the tail\n- \"Size\" reaches 100 %\n");
    server.setRoute (changeLogPath, { 200, text });
    auto checker = makeChecker();
    runChangeLogFetch (*checker);

    EXPECT_EQ (listener.lastChangeLog, text);
    EXPECT_EQ (checker->getChangeLog(), text);
    EXPECT_EQ (listener.changeLogResults, 1);
    EXPECT_EQ (listener.versionResults, 0);
    // Change-log mode is off again once the fetch has been delivered.
    EXPECT_FALSE (checker->isChangeLogMode());
    EXPECT_TRUE (listener.onMessageThread);

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].path, changeLogPath);
    EXPECT_EQ (requests[0].headers["User-Agent"], checker->getUserAgent());
}

TEST_F (UpdateCheckerServerTest, ChangeLogRepliesThatAreNoChangeLog)
{
    struct Case { int status; const char* body; };

    // A 200 reply counts as no change log when it carries the error-page sentence in any case or
    // is empty; a 404 or 500 counts as none whatever its body.
    for (auto c : { Case { 200, "<h1>Oops</h1> The page you're looking for is not available." },
                    Case { 200, "THE PAGE YOU'RE LOOKING FOR IS NOT AVAILABLE" },
                    Case { 200, "" },
                    Case { 404, "A change log that is really an error page" },
                    Case { 500, "Internal error" } })
    {
        server.setRoute (changeLogPath, { c.status, c.body });
        auto checker = makeChecker();
        runChangeLogFetch (*checker);
        EXPECT_TRUE (listener.lastChangeLog.isEmpty()) << c.status << " " << c.body;
    }
}

TEST_F (UpdateCheckerServerTest, AFailedChangeLogFetchKeepsTheLastOne)
{
    auto checker = makeChecker();
    server.setRoute (changeLogPath, { 200, "First log" });
    runChangeLogFetch (*checker);
    ASSERT_EQ (listener.lastChangeLog, "First log");

    // The 404's body is not taken, and the notification carries the log the checker kept.
    server.setRoute (changeLogPath, { 404, "Second log" });
    runChangeLogFetch (*checker);
    EXPECT_EQ (listener.lastChangeLog, "First log");
}

TEST_F (UpdateCheckerServerTest, TooLongAReplyIsNoChangeLog)
{
    auto checker = makeChecker();
    const auto limit = static_cast<int> (UpdateChecker::maxReplyBytes);

    // A body of exactly maxReplyBytes is accepted: "z" repeated limit times.
    server.setRoute (changeLogPath, { 200, "z", limit });
    runChangeLogFetch (*checker);
    EXPECT_EQ (listener.lastChangeLog.length(), limit);

    // A fresh checker is needed because a failed fetch reports the log it kept, which would hide
    // an empty result.
    auto fresh = makeChecker();
    // One byte over, with no Content-Length, so the size can only be found while reading; the
    // reply is rejected.
    server.setRoute (changeLogPath, { 200, "z", limit + 1, 0.0, {}, true });
    runChangeLogFetch (*fresh);
    EXPECT_TRUE (listener.lastChangeLog.isEmpty());
}

TEST_F (UpdateCheckerServerTest, FollowsARedirectOnTheSameServer)
{
    // A relative Location is resolved against the same server.
    server.setRoute (versionPath, { 302, "", 1, 0.0, "/moved/lastVersion.php" });
    server.setRoute ("/moved/lastVersion.php", { 200, "winVersion:1.0.7" });
    auto checker = makeChecker();
    runVersionCheck (*checker);

    EXPECT_TRUE (listener.lastNewer);
    ASSERT_EQ (server.getRequests().size(), 2u);
    // The user agent is sent again on the second hop.
    EXPECT_EQ (server.getRequests()[1].headers["User-Agent"], checker->getUserAgent());
}

TEST_F (UpdateCheckerServerTest, ASilentServerTimesOutAndCountsAsNothingNewer)
{
    // The server would answer only after a wait that a hang alone reaches.
    server.setRoute (versionPath, { 200, "winVersion:1.0.7", 1, 2 * hangTimeoutMs / 1000.0 });
    auto checker = makeChecker();
    checker->setTimeoutMs (1000);

    const auto started = juce::Time::getMillisecondCounter();
    runVersionCheck (*checker);
    const auto elapsed = juce::Time::getMillisecondCounter() - started;

    EXPECT_EQ (listener.versionResults, 1);
    EXPECT_FALSE (listener.lastNewer);
    EXPECT_EQ (server.getRequests().size(), 1u);
    // At least the 1000 ms time-out has passed, and less than a hang's wait.
    EXPECT_GE (elapsed, 1000u);
    EXPECT_LT (elapsed, (juce::uint32) hangTimeoutMs);
}

TEST_F (UpdateCheckerServerTest, StoppingDuringASlowReplyEndsPromptlyWithoutNotification)
{
    // Neither the server's answer nor the time-out would end the request
    // before a hang's wait: only the stop does.
    server.setRoute (versionPath, { 200, "winVersion:1.0.7", 1, 4 * hangTimeoutMs / 1000.0 });
    auto checker = makeChecker();
    checker->setTimeoutMs (2 * hangTimeoutMs);
    ASSERT_TRUE (checker->startVersionCheck());
    // Waiting for the server to log the request makes sure the stop lands while the reply is
    // pending, not during the initial wait.
    ASSERT_TRUE (server.waitForRequests (1));

    const auto stopStarted = juce::Time::getMillisecondCounter();
    // The stop must return true well before the wait it is given runs out.
    EXPECT_TRUE (checker->stopThread (4 * hangTimeoutMs));
    EXPECT_LT (juce::Time::getMillisecondCounter() - stopStarted, (juce::uint32) hangTimeoutMs);

    // Messages are pumped for a while so that any late notification would have had time to arrive.
    pumpMessagesFor (300);
    EXPECT_EQ (listener.results(), 0);
    EXPECT_FALSE (checker->isBusy());
}

TEST_F (UpdateCheckerServerTest, DestroyingTheCheckerDuringASlowReplyEndsPromptly)
{
    // The destructor gives the thread 15 s to end; left alone, the request
    // would end at its 12 s time-out, the server's answer much later. Ended
    // sooner than 10 s, the request was stopped.
    server.setRoute (changeLogPath, { 200, "late log", 1, 4 * hangTimeoutMs / 1000.0 });
    auto checker = makeChecker();
    checker->setTimeoutMs (12000);
    ASSERT_TRUE (checker->startChangeLogFetch());
    ASSERT_TRUE (server.waitForRequests (1));

    const auto destroyStarted = juce::Time::getMillisecondCounter();
    // The destructor stops the thread while the server is still delaying.
    checker.reset();
    EXPECT_LT (juce::Time::getMillisecondCounter() - destroyStarted, 10000u);

    pumpMessagesFor (300);
    EXPECT_EQ (listener.results(), 0);
}

TEST_F (UpdateCheckerServerTest, StoppingDuringTheInitialWaitSendsNothing)
{
    server.setRoute (versionPath, { 200, "winVersion:1.0.7" });
    auto checker = makeChecker();
    ASSERT_TRUE (checker->startVersionCheck());
    // Stopped right after the start, the thread ends during its initial wait, before any request
    // is sent.
    EXPECT_TRUE (checker->stopThread (hangTimeoutMs));

    pumpMessagesFor (400);
    EXPECT_EQ (listener.results(), 0);
    EXPECT_TRUE (server.getRequests().empty());
}

TEST_F (UpdateCheckerServerTest, NothingStartsOrChangesWhileBusy)
{
    // A 10 s delay keeps the check busy for the whole test.
    server.setRoute (versionPath, { 200, "winVersion:1.0.7", 1, 10.0 });
    auto checker = makeChecker();
    const auto address = checker->getUpdateUrl();
    ASSERT_TRUE (checker->startVersionCheck());

    EXPECT_TRUE (checker->isBusy());
    EXPECT_FALSE (checker->startChangeLogFetch());
    EXPECT_FALSE (checker->isChangeLogMode());
    EXPECT_FALSE (checker->startVersionCheck());
    // The address cannot change while busy; port 1 is never contacted.
    EXPECT_FALSE (checker->setUpdateUrl (juce::URL ("http://127.0.0.1:1/elsewhere")));
    EXPECT_EQ (checker->getUpdateUrl(), address);

    EXPECT_TRUE (checker->stopThread (hangTimeoutMs));
    EXPECT_FALSE (checker->isBusy());
    // Once the thread has stopped, the address can be changed again.
    EXPECT_TRUE (checker->setUpdateUrl (juce::URL ("http://127.0.0.1:1/elsewhere")));
}

TEST_F (UpdateCheckerServerTest, APendingResultBlocksTheNextStartUntilDelivered)
{
    server.setRoute (versionPath, { 200, "winVersion:1.0.7" });
    server.setRoute (changeLogPath, { 200, "What is new" });
    auto checker = makeChecker();

    ASSERT_TRUE (checker->startVersionCheck());
    ASSERT_TRUE (checker->waitForThreadToExit (hangTimeoutMs));

    // The thread has ended but its result is not delivered yet.
    EXPECT_TRUE (checker->isBusy());
    EXPECT_FALSE (checker->startChangeLogFetch());
    EXPECT_FALSE (checker->isChangeLogMode());

    // As the editor does: from the version result, wait briefly for the thread
    // and fetch the change log.
    bool changeLogStarted = false;
    listener.afterVersionResult = [&changeLogStarted] (UpdateChecker& c)
    {
        // Waits for the ended thread, since a start is refused until it has finished and its
        // result has been delivered.
        c.waitForThreadToExit (50);
        changeLogStarted = c.startChangeLogFetch();
    };

    ASSERT_TRUE (pumpMessagesUntil ([this] { return listener.changeLogResults > 0; }));
    EXPECT_EQ (listener.versionResults, 1);
    EXPECT_TRUE (listener.lastNewer);
    EXPECT_TRUE (changeLogStarted);
    EXPECT_EQ (listener.lastChangeLog, "What is new");

    // Extra pumping shows that each result arrives only once.
    pumpMessagesFor (100);
    EXPECT_EQ (listener.versionResults, 1);
    EXPECT_EQ (listener.changeLogResults, 1);
}

TEST_F (UpdateCheckerServerTest, AStoppedChangeLogFetchDoesNotTurnTheNextCheckIntoOne)
{
    server.setRoute (changeLogPath, { 200, "late log", 1, 10.0 });
    server.setRoute (versionPath, { 200, "winVersion:1.0.7" });
    auto checker = makeChecker();

    ASSERT_TRUE (checker->startChangeLogFetch());
    ASSERT_TRUE (server.waitForRequests (1));
    // Stopped mid-reply; no change-log notification may follow.
    ASSERT_TRUE (checker->stopThread (hangTimeoutMs));

    runVersionCheck (*checker);
    EXPECT_EQ (listener.changeLogResults, 0);
    EXPECT_TRUE (listener.lastNewer);
    ASSERT_EQ (server.getRequests().size(), 2u);
    // The second request must be for the version file, so the stopped fetch's mode did not carry
    // over.
    EXPECT_EQ (server.getRequests()[1].path, versionPath);
}

TEST_F (UpdateCheckerServerTest, ListenersAreToldFromTheLastAddedAndCanBeRemoved)
{
    server.setRoute (versionPath, { 200, "winVersion:1.0.7" });
    auto checker = makeChecker();

    std::vector<int> order;

    struct OrderListener final : UpdateChecker::Listener
    {
        OrderListener (std::vector<int>& o, int i) : orderSeen (o), id (i) {}
        void updateCheckFinished (UpdateChecker&, bool, juce::int64) override { orderSeen.push_back (id); }
        void changeLogReceived (UpdateChecker&, const juce::String&) override {}
        std::vector<int>& orderSeen;
        int id;
    };

    OrderListener first (order, 1), second (order, 2), removed (order, 3);
    checker->addListener (&first);
    checker->addListener (&second);
    // The duplicate add and the null add are ignored: only first and second are told, one time
    // each.
    checker->addListener (&second);
    checker->addListener (nullptr);
    checker->addListener (&removed);
    checker->removeListener (&removed);

    runVersionCheck (*checker);
    // The last added is told first, and the removed listener is not told at all.
    EXPECT_EQ (order, (std::vector<int> { 2, 1 }));
}
