/*
 * Checks PluginEditor through TestEditor. It covers when the editor checks for updates and fetches
 * change logs from a local web server; how it picks, limits, fits to the display and saves its
 * size; how it maps component IDs to parameters; the change-log overlay; when it closes pop-up
 * menus; and the look-and-feel all editors share. PluginEditorTest opens editors through the
 * processor's editorFactory, so a test can configure each one between construction and
 * initialisation. It reads and writes the shared PluginSettings tree and counts what the server
 * received. Update checks stay off unless a test turns them on, and the editors' clock is held at
 * now.
 */
#include "pluginCore/gui/platform/ExternalOpener.h"
#include "pluginCore/gui/shell/PluginEditor.h"
#include "pluginCore/gui/platform/ScopedForegroundOverride.h"

#include "tests/pluginCore/update/LocalWebServer.h"
#include "tests/support/MessagePump.h"
#include "tests/pluginCore/support/ProcessorFixture.h"
#include "tests/pluginCore/support/ScopedFakeDisplays.h"
#include "tests/support/SnapshotFiles.h"
#include "tests/pluginCore/support/TestEditor.h"
#include "tests/support/JucePrinting.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestDisplay.h"

#include <gtest/gtest.h>

#include <limits>

using ov::pluginCore::ExternalOpener;
using ov::pluginCore::PluginEditor;
using ov::pluginCore::PluginSettings;
using ov::pluginCore::UpdateChangeLogComponent;
namespace SettingsIds = ov::pluginCore::SettingsIds;
using savu::test::coloursMatch;
using savu::test::LocalWebServer;
using savu::test::pumpMessagesFor;
using savu::test::pumpMessagesUntil;
using savu::test::ScopedFakeDisplays;
using savu::test::TestEditor;
using savu::test::TestProcessor;

namespace
{
// Times are in milliseconds: one day is 86,400,000.
constexpr juce::int64 day = 86'400'000;
constexpr juce::int64 week = 7 * day;
// A time so late that adding a day or a week to it would overflow.
constexpr juce::int64 maxTime = std::numeric_limits<juce::int64>::max();

/** The fixed "now" of the update tests: 14 November 2023. */
constexpr juce::int64 now = 1'700'000'000'000;

// Settings keys that hold the last size the user set, which a new instance with no state of its
// own opens at.
const juce::Identifier defaultWidth { "defaultWidth" };
const juce::Identifier defaultHeight { "defaultHeight" };

/** A test processor with its editor opened as a host opens it, sharing the
    process's settings. Update checks are off unless a test turns them on;
    then they go to the local web server. */
class PluginEditorTest : public savu::test::ProcessorFixture
{
protected:
    PluginEditorTest()
    {
        // Set before any editor exists, so no test starts a check unless it turns checks on.
        setSetting (SettingsIds::checkForUpdates, "0");
    }

    ~PluginEditorTest() override
    {
        // The editor is closed first, while the server, the settings and the base fixture's
        // processor are all still alive.
        editor.reset();
    }

    juce::ValueTree settingsTree() { return settings->tree; }

    void setSetting (const juce::Identifier& key, const juce::String& value)
    {
        settingsTree().setProperty (key, value, nullptr);
    }

    // "<absent>" tells a missing key apart from an empty one.
    juce::String setting (const juce::Identifier& key) { return settingsTree().getProperty (key, "<absent>").toString(); }

    /** Opens an editor; configure runs on it after its construction and before
        its initialisation, as a product editor's constructor would. */
    TestEditor& openEditor (std::function<void (TestEditor&)> configure = {})
    {
        // The previous editor is closed first, so only one editor of this processor exists at a
        // time.
        editor.reset();
        // The factory copies configure, because it runs later inside createEditor.
        processor.editorFactory = [configure] (TestProcessor& owner)
        {
            auto* created = new TestEditor (owner);

            if (configure != nullptr)
                configure (*created);

            return created;
        };

        // The dynamic_cast gives null if anything but a TestEditor comes back.
        editor.reset (dynamic_cast<TestEditor*> (processor.createEditor()));
        return *editor;
    }

    /** Opens an editor that checks for updates at `now` against the local server. */
    TestEditor& openCheckingEditor()
    {
        // Turns checks on, points the release-notes address at the local server, and fixes the
        // editor's clock at now.
        setSetting (SettingsIds::checkForUpdates, "1");
        processor.releaseNotesUrl = server.getOrigin() + "/releaseNotes/test";
        return openEditor ([] (TestEditor& e) { e.setClock ([] { return now; }); });
    }

    int requestsFor (const juce::String& file) const
    {
        int count = 0;

        // Only requests for that one file under /releaseNotes/test/ are counted.
        for (const auto& request : server.getRequests())
            count += request.path == "/releaseNotes/test/" + file ? 1 : 0;

        return count;
    }

    juce::SharedResourcePointer<PluginSettings> settings;
    LocalWebServer server;
    std::unique_ptr<TestEditor> editor;
};

/** A focused window of this process: JUCE closes its own pop-up menus by
    itself while none of its windows has the focus, which would hide whether
    the editor closed them. */
struct FocusedWindow
{
    FocusedWindow()
    {
        // The window sits well away from the menus' target area at (100, 100).
        window.setBounds (600, 600, 100, 100);
        window.setWantsKeyboardFocus (true);
        window.addToDesktop (0);
        window.setVisible (true);
        window.grabKeyboardFocus();
    }

    ~FocusedWindow() { window.removeFromDesktop(); }

    // Waits for both the keyboard focus and JUCE's own foreground answer, since JUCE closes menus
    // by itself without them.
    bool isFocused() { return pumpMessagesUntil ([this] { return window.hasKeyboardFocus (false) && juce::Process::isForegroundProcess(); }); }

    juce::Component window;
};

/** A pop-up menu opened on the test display, which reports when it closes. */
struct OpenMenu
{
    OpenMenu()
    {
        juce::PopupMenu menu;
        menu.addItem (1, "one");
        menu.addItem (2, "two");
        // A menu dismissed without a choice reports 0, which the tests expect when the editor
        // closes it.
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ 100, 100, 10, 10 }),
                            [this] (int result) { closedWith = result; });
    }

    bool waitUntilClosed (int timeoutMs = savu::test::hangTimeoutMs) { return pumpMessagesUntil ([this] { return closedWith.has_value(); }, timeoutMs); }

    std::optional<int> closedWith;
};
} // namespace

//==============================================================================
// Update timing

TEST_F (PluginEditorTest, ChecksForUpdatesAtMostOnceADayAndOnlyWhenAllowed)
{
    ASSERT_TRUE (server.isRunning()) << server.getStartError();
    // Version 1.0.0 is not newer, so a started check makes only this one request.
    server.setRoute ("/releaseNotes/test/lastVersion.php", { 200, "winVersion:1.0.0;winReleaseDate:0" });

    struct Case { const char* checkForUpdates; const char* lastVersionCheck; bool starts; };

    const auto text = [] (juce::int64 t) { return juce::String (t); };
    const auto lastDay = text (now - day);
    const auto lastDayPlusOne = text (now - day + 1);
    const auto latest = text (maxTime);

    // Checks run when the setting is absent or exactly "1". One starts when lastVersionCheck plus
    // a day is not after now: now - day is due, but now - day + 1 is 1 ms short. Text that is not
    // a number reads as 0, so a check is due. Adding a day to maxTime would overflow, so no check
    // starts.
    for (const auto& c : { Case { nullptr, nullptr, true },            // first run: checks are on
                           Case { "1", lastDay.toRawUTF8(), true },    // exactly a day ago
                           Case { "1", lastDayPlusOne.toRawUTF8(), false },
                           Case { "1", "not a number", true },         // reads as 0
                           Case { "1", latest.toRawUTF8(), false },    // a day later would overflow
                           Case { "0", nullptr, false },
                           Case { "true", nullptr, false },
                           Case { "yes", nullptr, false } })
    {
        const auto at = juce::String ("checkForUpdates ") + (c.checkForUpdates != nullptr ? c.checkForUpdates : "absent")
                      + ", lastVersionCheck " + (c.lastVersionCheck != nullptr ? c.lastVersionCheck : "absent");

        // Each case starts from empty settings, so "absent" really is absent.
        settingsTree().removeAllProperties (nullptr);

        if (c.checkForUpdates != nullptr)
            setSetting (SettingsIds::checkForUpdates, c.checkForUpdates);

        if (c.lastVersionCheck != nullptr)
            setSetting (SettingsIds::lastVersionCheck, c.lastVersionCheck);

        // Counts are taken before each case, because the server keeps every request from earlier
        // cases.
        const auto requestsBefore = requestsFor ("lastVersion.php");
        processor.releaseNotesUrl = server.getOrigin() + "/releaseNotes/test";
        auto& e = openEditor ([] (TestEditor& created) { created.setClock ([] { return now; }); });

        EXPECT_EQ (e.areUpdateChecksEnabled(), c.checkForUpdates == nullptr || juce::String (c.checkForUpdates) == "1") << at;
        EXPECT_EQ (e.getUpdateChecker().isBusy(), c.starts) << at;

        if (c.starts)
        {
            // The check runs to its end and is recorded.
            EXPECT_TRUE (pumpMessagesUntil ([this] { return setting (SettingsIds::lastVersionCheck) == juce::String (now); })) << at;
            // A started check ends by writing now into lastVersionCheck after exactly one request.
            EXPECT_EQ (requestsFor ("lastVersion.php"), requestsBefore + 1) << at;
        }
        else
        {
            // 400 ms gives a check that should not start the time to show up anyway.
            pumpMessagesFor (400);
            EXPECT_EQ (requestsFor ("lastVersion.php"), requestsBefore) << at;
            EXPECT_EQ (setting (SettingsIds::lastVersionCheck), c.lastVersionCheck != nullptr ? c.lastVersionCheck : "<absent>") << at;
        }
    }
}

TEST_F (PluginEditorTest, FetchesTheChangeLogOfAFreshReleaseOrAfterAWeekAndShowsIt)
{
    ASSERT_TRUE (server.isRunning()) << server.getStartError();
    server.setRoute ("/releaseNotes/test/changeLogWin.php", { 200, "1.0.7\n- a fix" });

    struct Case { const char* version; juce::int64 releaseDate; juce::int64 lastChangeLog; bool fetches; const char* what; };

    // With 9.0.0 newer, the change log is fetched when the release is less than a day old or the
    // last change log is more than a week old; exactly a day or a week is not enough. A maxTime
    // release date counts as recent; a maxTime change-log time is never stale.
    for (const auto& c : { Case { "9.0.0", now - day + 1, now - 1, true, "released less than a day ago" },
                           Case { "9.0.0", now - day, now - 1, false, "released exactly a day ago, change log shown recently" },
                           Case { "9.0.0", 0, now - week - 1, true, "no change log for more than a week" },
                           Case { "9.0.0", 0, now - week, false, "change log exactly a week ago" },
                           Case { "9.0.0", maxTime, now - 1, true, "release date beyond any time: not older than a day" },
                           Case { "9.0.0", 0, maxTime, false, "change log time beyond any time" },
                           Case { "1.0.0", now, 0, false, "no newer version" } })
    {
        server.setRoute ("/releaseNotes/test/lastVersion.php",
                         { 200, juce::String ("winVersion:") + c.version + ";winReleaseDate:" + juce::String (c.releaseDate) });
        // Clearing the settings also removes lastVersionCheck, so each editor's version check is
        // due.
        settingsTree().removeAllProperties (nullptr);
        setSetting (SettingsIds::lastChangeLogTime, juce::String (c.lastChangeLog));
        const auto changeLogsBefore = requestsFor ("changeLogWin.php");

        auto& e = openCheckingEditor();
        // The fetch decision follows the version result, so the check has to finish first.
        ASSERT_TRUE (pumpMessagesUntil ([this] { return setting (SettingsIds::lastVersionCheck) == juce::String (now); })) << c.what;

        if (c.fetches)
        {
            EXPECT_TRUE (pumpMessagesUntil ([&e] { return e.getChangeLogComponent().isVisible(); })) << c.what;
            EXPECT_EQ (requestsFor ("changeLogWin.php"), changeLogsBefore + 1) << c.what;
            // A fetch writes now as lastChangeLogTime and shows the server's text exactly.
            EXPECT_EQ (setting (SettingsIds::lastChangeLogTime), juce::String (now)) << c.what;
            EXPECT_EQ (e.getChangeLogComponent().getDisplayText().getTextEditor().getText(), "1.0.7\n- a fix") << c.what;
        }
        else
        {
            // The fetch would have been started with the version result.
            EXPECT_FALSE (e.getUpdateChecker().isChangeLogMode()) << c.what;
            pumpMessagesFor (300);
            EXPECT_FALSE (e.getChangeLogComponent().isVisible()) << c.what;
            EXPECT_EQ (requestsFor ("changeLogWin.php"), changeLogsBefore) << c.what;
            EXPECT_EQ (setting (SettingsIds::lastChangeLogTime), juce::String (c.lastChangeLog)) << c.what;
        }
    }
}

TEST_F (PluginEditorTest, TheChangeLogTimeIsWrittenOnlyWhenTheFetchReallyStarted)
{
    ASSERT_TRUE (server.isRunning()) << server.getStartError();
    // The answer is held back for four hang time-outs, so the version check stays busy for the
    // whole test.
    auto slow = LocalWebServer::Reply { 200, "winVersion:9.0.0;winReleaseDate:0" };
    slow.delaySeconds = 4 * savu::test::hangTimeoutMs / 1000.0;
    server.setRoute ("/releaseNotes/test/lastVersion.php", slow);
    processor.releaseNotesUrl = server.getOrigin() + "/releaseNotes/test";

    auto& e = openEditor ([] (TestEditor& created) { created.setClock ([] { return now; }); });
    auto& checker = e.getUpdateChecker();
    // The request gives up after 12 s.
    checker.setTimeoutMs (12000);

    // A version check still busy when a result arrives: the change-log fetch
    // is refused, so the week's pause must not start.
    ASSERT_TRUE (checker.startVersionCheck());
    e.updateCheckFinished (checker, true, now);

    // The refused fetch leaves lastChangeLogTime unwritten, while the version check is still
    // recorded.
    EXPECT_EQ (setting (SettingsIds::lastChangeLogTime), "<absent>");
    EXPECT_EQ (setting (SettingsIds::lastVersionCheck), juce::String (now));
    EXPECT_FALSE (checker.isChangeLogMode());

    // Closing the editor stops the request at once. The checker gives its
    // thread 15 s to end; left alone, the request would end at its 12 s
    // time-out, the server's answer much later. Closed sooner than 10 s, the
    // editor stopped the request.
    const auto closing = juce::Time::getMillisecondCounter();
    // Closing has to stop the slow request; the 10 s bound lies below both the 12 s time-out and
    // the checker's 15 s wait.
    editor.reset();
    EXPECT_LT (juce::Time::getMillisecondCounter() - closing, 10000u);
}

TEST_F (PluginEditorTest, AnEmptyChangeLogShowsNothing)
{
    auto& e = openEditor();
    // An empty change log leaves the overlay hidden; any text shows it.
    e.changeLogReceived (e.getUpdateChecker(), {});
    EXPECT_FALSE (e.getChangeLogComponent().isVisible());

    e.changeLogReceived (e.getUpdateChecker(), "news");
    EXPECT_TRUE (e.getChangeLogComponent().isVisible());
    EXPECT_EQ (e.getChangeLogComponent().getDisplayText().getTextEditor().getText(), "news");
}

TEST_F (PluginEditorTest, InitialisationGivesBothAddressesFromTheProcessor)
{
    processor.productPageUrl = "https://127.0.0.1/product/somewhere";
    auto& e = openEditor();

    // The update address is the processor's releaseNotesUrl, left at the test processor's own
    // value; the download page is its productPageUrl.
    EXPECT_EQ (e.getUpdateChecker().getUpdateUrl().toString (false), "https://127.0.0.1/releaseNotes/test");
    EXPECT_EQ (e.getChangeLogComponent().getDownloadPageUrl().toString (false), "https://127.0.0.1/product/somewhere");
    EXPECT_TRUE (e.isInitialised());
}

//==============================================================================
// Size

TEST_F (PluginEditorTest, TheDefaultSizeGoesThroughTheConstrainerAndIsNotWrittenWhileInitialising)
{
    // The ratio is set by configure before initialisation: 1050 / 2.3 = 456.5, which rounds to
    // 457.
    auto& e = openEditor ([] (TestEditor& created) { created.aspectRatio = 2.3; });

    EXPECT_EQ (e.getWidth(), 1050);
    EXPECT_EQ (e.getHeight(), 457);
    EXPECT_EQ (processor.getSavedEditorWidth(), 1050);
    EXPECT_EQ (processor.getSavedEditorHeight(), 457);
    EXPECT_EQ (setting (defaultWidth), "<absent>");
    EXPECT_EQ (setting (defaultHeight), "<absent>");

    // The resizer: 5 % of the height, in the corner, on top of everything.
    EXPECT_EQ (e.getResizerSize(), 23);
    // The resizer is 5 % of the height: 457 x 0.05 = 22.85, rounded to 23, placed at (1050 - 23,
    // 457 - 23).
    EXPECT_EQ (e.getResizer().getBounds(), juce::Rectangle<int> (1027, 434, 23, 23));
    EXPECT_TRUE (e.getResizer().isVisible());
    EXPECT_TRUE (e.getResizer().isAlwaysOnTop());
    EXPECT_EQ (e.getChangeLogComponent().getBounds(), e.getLocalBounds());

    ASSERT_NE (e.getConstrainer(), nullptr);
    EXPECT_DOUBLE_EQ (e.getConstrainer()->getFixedAspectRatio(), 2.3);
    EXPECT_TRUE (e.isResizable());

    // The look-and-feel hears of every size.
    EXPECT_EQ (e.getSharedLookAndFeel().lastEditorWidth, 1050);
    EXPECT_EQ (e.getSharedLookAndFeel().lastEditorHeight, 457);

    // A size set after initialisation is written to the settings and the look-and-feel, and the
    // resizer becomes 400 x 0.05 = 20 at (900, 380).
    e.setSize (920, 400);
    EXPECT_EQ (setting (defaultWidth), "920");
    EXPECT_EQ (setting (defaultHeight), "400");
    EXPECT_EQ (e.getSharedLookAndFeel().lastEditorWidth, 920);
    EXPECT_EQ (e.getResizer().getBounds(), juce::Rectangle<int> (900, 380, 20, 20));
}

TEST_F (PluginEditorTest, TheSavedSizeComesBackThroughTheProcessorAndTheSettings)
{
    openEditor().setSize (900, 600);
    EXPECT_EQ (processor.getSavedEditorWidth(), 900);
    EXPECT_EQ (processor.getSavedEditorHeight(), 600);

    // Reopened on the same processor: from the processor.
    EXPECT_EQ (openEditor().getBounds().getWidth(), 900);
    EXPECT_EQ (editor->getHeight(), 600);

    // The host state carries it to a processor elsewhere.
    juce::MemoryBlock chunk;
    // The state chunk holds 900 x 600; the later 700 x 500 reaches only the settings.
    processor.getStateInformation (chunk);
    editor->setSize (700, 500);
    editor.reset();

    {
        // A processor restored from the chunk opens at the state's 900 x 600, not at the settings'
        // size.
        TestProcessor restored (folders);
        restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
        restored.editorFactory = [] (TestProcessor& owner) { return new TestEditor (owner); };
        std::unique_ptr<juce::AudioProcessorEditor> restoredEditor (restored.createEditor());
        EXPECT_EQ (restoredEditor->getWidth(), 900);
        EXPECT_EQ (restoredEditor->getHeight(), 600);
    }

    // A new instance without state: the last size written to the settings.
    TestProcessor fresh (folders, "Fresh");
    // With no state, the settings' 700 x 500 decides.
    fresh.editorFactory = [] (TestProcessor& owner) { return new TestEditor (owner); };
    std::unique_ptr<juce::AudioProcessorEditor> freshEditor (fresh.createEditor());
    EXPECT_EQ (freshEditor->getWidth(), 700);
    EXPECT_EQ (freshEditor->getHeight(), 500);
}

TEST_F (PluginEditorTest, TheProductsLimitsAreCleanedUp)
{
    struct Case { PluginEditor::SizeLimits limits; double ratio; int width, height, minWidth, minHeight; };

    // Negative minimums become 0, and a maximum below the minimum is raised to it, so the editor
    // opens at 500 x 450. A negative or NaN ratio leaves the ratio free (0), and the default 1050
    // x 900 fits within 200 to 10000.
    for (const auto& c : { Case { { -50, -60, 400, 300 }, 0.0, 400, 300, 0, 0 },           // negative minimums: 0
                           Case { { 500, 450, 100, 100 }, 0.0, 500, 450, 500, 450 },        // maximum below minimum: raised
                           Case { { 200, 200, 10000, 10000 }, -2.0, 1050, 900, 200, 200 },  // a negative ratio is free
                           Case { { 200, 200, 10000, 10000 }, std::numeric_limits<double>::quiet_NaN(), 1050, 900, 200, 200 } })
    {
        auto& e = openEditor ([&c] (TestEditor& created) { created.sizeLimits = c.limits; created.aspectRatio = c.ratio; });
        const auto at = juce::String (c.limits.minWidth) + " " + juce::String (c.limits.maxWidth) + " ratio " + juce::String (c.ratio);

        EXPECT_EQ (e.getWidth(), c.width) << at;
        EXPECT_EQ (e.getHeight(), c.height) << at;
        EXPECT_EQ (e.getConstrainer()->getMinimumWidth(), c.minWidth) << at;
        EXPECT_EQ (e.getConstrainer()->getMinimumHeight(), c.minHeight) << at;
        EXPECT_EQ (e.getConstrainer()->getFixedAspectRatio(), 0.0) << at;
        // The processor's saved size is set to -1 x -1 and the settings are emptied, so the next
        // case opens at its own default.
        processor.setSavedEditorSize (-1, -1);
        settingsTree().removeAllProperties (nullptr);
    }
}

TEST_F (PluginEditorTest, AnEditorLargerThanTheDisplayIsShrunkToFit)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();

    // Every expected size assumes a 1920 x 1080 user area.
    if (display == nullptr || display->userArea != juce::Rectangle<int> (0, 0, 1920, 1080))
        GTEST_SKIP() << "needs the test display's 1920 x 1080 screen";

    struct Case { int width, height; double ratio; int fittedWidth, fittedHeight; };

    // A width over the display's 1920 becomes 1910, and a height over its 1080 becomes 980; 1920 x
    // 1080 itself is kept. With a ratio the other side follows, and a width that then grows too
    // large is cut again: 1910 / 2.3 = 830.4, so 830; 1910 / 2 = 955.
    for (const auto& c : { Case { 3000, 900, 2.3, 1910, 830 },    // too wide: 1910 wide, height from the ratio
                           Case { 1000, 1200, 2.3, 1910, 830 },   // too high: 980 high makes 2254 wide, then too wide
                           Case { 3000, 900, 0.0, 1910, 900 },    // free ratio: each side on its own
                           Case { 3000, 2000, 0.0, 1910, 980 },
                           Case { 1000, 1200, 0.0, 1000, 980 },
                           Case { 1921, 500, 0.0, 1910, 500 },
                           Case { 1920, 1080, 0.0, 1920, 1080 },  // just fits
                           Case { 800, 1081, 2.0, 1910, 955 } })  // 980 high makes 1960 wide, then too wide
    {
        auto& e = openEditor ([&c] (TestEditor& created) { created.aspectRatio = c.ratio; });
        e.setSize (c.width, c.height);
        const auto at = juce::String (c.width) + " x " + juce::String (c.height) + " ratio " + juce::String (c.ratio);

        EXPECT_EQ (e.getWidth(), c.fittedWidth) << at;
        EXPECT_EQ (e.getHeight(), c.fittedHeight) << at;
        EXPECT_EQ (processor.getSavedEditorWidth(), c.fittedWidth) << at;
        EXPECT_EQ (processor.getSavedEditorHeight(), c.fittedHeight) << at;
        EXPECT_EQ (setting (defaultWidth), juce::String (c.fittedWidth)) << at;
        EXPECT_EQ (setting (defaultHeight), juce::String (c.fittedHeight)) << at;

        // The user may drag up to the display's width and 90 px short of its height.
        EXPECT_EQ (e.getConstrainer()->getMaximumWidth(), 1920) << at;
        // 990 = 1080 - 90.
        EXPECT_EQ (e.getConstrainer()->getMaximumHeight(), 990) << at;
    }
}

TEST_F (PluginEditorTest, TheDisplayIsTheOneThatShowsTheEditorOnScreen)
{
    // Two displays side by side; the editor sits in a host window on the
    // right-hand, smaller one, at the top left of that window.
    const ScopedFakeDisplays displays { ScopedFakeDisplays::make ({ 0, 0, 1920, 1080 }),
                                        ScopedFakeDisplays::make ({ 1920, 0, 1024, 768 }) };
    juce::Component hostWindow;
    // At x 2020 the host window lies on the second display, which starts at x 1920, so that
    // display's 1024 x 768 sets the limits.
    hostWindow.setBounds (2020, 0, 1500, 1000);

    auto& e = openEditor();
    hostWindow.addAndMakeVisible (e);
    e.setBounds (0, 0, 1200, 700);

    // Width 1200 exceeds 1024 and becomes 1014; the maximum height is 768 - 90 = 678.
    EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (0, 0, 1014, 700));
    EXPECT_EQ (e.getConstrainer()->getMaximumWidth(), 1024);
    EXPECT_EQ (e.getConstrainer()->getMaximumHeight(), 678);
    hostWindow.removeChildComponent (&e);
}

TEST_F (PluginEditorTest, TheWorkedExampleOnADisplayWithATaskbar)
{
    // The user area ends at 1040 because of the taskbar: the maximum height is 1040 - 90 = 950,
    // and a too-high height becomes 940.
    const ScopedFakeDisplays displays { ScopedFakeDisplays::make ({ 0, 0, 1920, 1080 }, 1.0, { 0, 0, 1920, 1040 }) };
    auto& e = openEditor ([] (TestEditor& created) { created.aspectRatio = 2.3; });

    e.setSize (3000, 900);
    EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (0, 0, 1910, 830));

    e.setSize (1000, 1100);
    EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (0, 0, 1910, 830)) << "940 high makes 2162 wide, then too wide";
    EXPECT_EQ (e.getConstrainer()->getMaximumHeight(), 950);
}

TEST_F (PluginEditorTest, WithoutAnyDisplayTheSizeIsKept)
{
    const ScopedFakeDisplays none {};
    auto& e = openEditor();

    e.setSize (5000, 3000);
    EXPECT_EQ (e.getWidth(), 5000);
    EXPECT_EQ (e.getHeight(), 3000);
    EXPECT_EQ (processor.getSavedEditorWidth(), 5000);
    EXPECT_EQ (setting (defaultHeight), "3000");
    // With no display nothing is fitted, and the resizer is 5 % of 3000 = 150 px, in the corner at
    // (4850, 2850).
    EXPECT_EQ (e.getResizer().getBounds(), juce::Rectangle<int> (4850, 2850, 150, 150));
}

//==============================================================================
// Parameters, overlay, menus, look-and-feel

TEST_F (PluginEditorTest, ControlParameterIndexComesFromTheComponentId)
{
    auto& e = openEditor();
    juce::Component inside, outside;
    e.addChildComponent (inside);

    struct Case { const char* id; bool inEditor; int index; };

    // Each ID maps to its parameter's index, and unknown or empty IDs give -1.
    for (const auto& c : { Case { "gain", true, 0 }, Case { "mix", true, 1 }, Case { "enabled", true, 3 },
                           Case { "unknown", true, -1 }, Case { "", true, -1 },
                           Case { "mode", false, 2 } })   // no parent: its own ID still counts
    {
        auto& component = c.inEditor ? inside : outside;
        component.setComponentID (c.id);
        EXPECT_EQ (e.getControlParameterIndex (component), c.index) << c.id;
    }

    // The test editor's own children carry IDs too.
    EXPECT_EQ (e.getControlParameterIndex (e.slider), 0);
    e.removeChildComponent (&inside);
}

TEST_F (PluginEditorTest, TheOverlayCoversTheEditorAndGivesBackEachChildsEnabledState)
{
    auto& e = openEditor();
    auto& overlay = e.getChangeLogComponent();
    ASSERT_TRUE (e.button.isEnabled());
    ASSERT_FALSE (e.disabledLabel.isEnabled());
    EXPECT_FALSE (overlay.isVisible());

    // Every other child is disabled, and the overlay is ordered above them all so it paints over
    // the editor.
    e.showChangeLog (true);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (overlay.isEnabled());
    EXPECT_FALSE (e.button.isEnabled());
    EXPECT_FALSE (e.slider.isEnabled());
    EXPECT_FALSE (e.getResizer().isEnabled());
    // The overlay must come after disabledLabel among the editor's children.
    EXPECT_GT (e.getIndexOfChildComponent (&overlay), e.getIndexOfChildComponent (&e.disabledLabel));

    // A second change log while it is shown changes nothing of what comes back.
    e.showChangeLog (true);
    // A second show must not take the already disabled states as the children's own, or hiding
    // would leave everything disabled.
    e.showChangeLog (false);
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_TRUE (e.button.isEnabled());
    EXPECT_TRUE (e.slider.isEnabled());
    EXPECT_TRUE (e.getResizer().isEnabled());
    EXPECT_FALSE (e.disabledLabel.isEnabled()) << "the product disabled it";

    // Hiding what is not shown leaves the children alone.
    e.button.setEnabled (false);
    // Hiding when nothing is shown restores nothing, so the button stays disabled.
    e.showChangeLog (false);
    EXPECT_FALSE (e.button.isEnabled());
}

TEST_F (PluginEditorTest, TheOverlaysButtonsHideItAndTheDownloadButtonGoesThroughTheOpener)
{
    juce::Array<juce::URL> opened;
    // Revealing a file fails the test, and opened URLs are collected instead of reaching the
    // system.
    const ExternalOpener::ScopedOverride openers ([] (const juce::File&) { FAIL() << "nothing to reveal"; },
                                                  [&opened] (const juce::URL& url) { opened.add (url); });

    auto& e = openEditor();
    auto& overlay = e.getChangeLogComponent();

    // The click arrives through the message queue, so this waits until the overlay has hidden.
    const auto clickAndWait = [&overlay] (juce::Button& button)
    {
        button.triggerClick();
        return pumpMessagesUntil ([&overlay] { return ! overlay.isVisible(); });
    };

    e.changeLogReceived (e.getUpdateChecker(), "news");
    ASSERT_TRUE (clickAndWait (overlay.getCloseButton()));
    EXPECT_TRUE (opened.isEmpty());
    EXPECT_TRUE (e.button.isEnabled());

    e.changeLogReceived (e.getUpdateChecker(), "news");
    ASSERT_TRUE (clickAndWait (overlay.getDownloadButton()));
    ASSERT_EQ (opened.size(), 1);
    // The download button opens the product page, hides the overlay, and gives back each child's
    // own enabled state.
    EXPECT_EQ (opened[0].toString (false), "https://127.0.0.1/product/test");
    EXPECT_TRUE (e.button.isEnabled());
    EXPECT_FALSE (e.disabledLabel.isEnabled());
}

TEST_F (PluginEditorTest, PopUpMenusCloseOnFocusLossWindowMovesResizesAndAnotherProcessInFront)
{
    SKIP_WITHOUT_DISPLAY();

    FocusedWindow focused;

    // Without a focused window JUCE would close the menus itself, which would hide whether the
    // editor closed them.
    if (! focused.isFocused())
        GTEST_SKIP() << "the test display gives no window the focus";

    auto& e = openEditor();
    auto& detector = e.getMoveDetector();

    // Left alone, a menu stays open.
    {
        OpenMenu menu;
        // Untouched for 500 ms, the menu stays open; it is dismissed before the next case.
        EXPECT_FALSE (menu.waitUntilClosed (500));
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (menu.waitUntilClosed());
    }

    // Each entry calls the editor's own handler directly, as its move detector or the focus system
    // would; each must close the menu with result 0.
    const std::vector<std::pair<const char*, std::function<void()>>> closers {
        { "focus lost", [&e] { e.focusLost (juce::Component::focusChangedByMouseClick); } },
        { "window moved", [&e, &detector] { e.pluginWindowMoved (detector); } },
        { "another process in front", [&e, &detector] { e.applicationFocusChanged (detector, true); } },
        { "resized", [&e] { e.setSize (e.getWidth() - 10, e.getHeight()); } }
    };

    for (const auto& [what, close] : closers)
    {
        OpenMenu menu;
        close();
        EXPECT_TRUE (menu.waitUntilClosed()) << what;
        EXPECT_EQ (menu.closedWith.value_or (-1), 0) << what;
    }

    // Coming back to the front leaves menus open.
    OpenMenu menu;
    // An argument of false brings this process back to the front, and a scale change alone leaves
    // menus open.
    e.applicationFocusChanged (detector, false);
    e.evenScaleFactorChanged (detector, true);
    EXPECT_FALSE (menu.waitUntilClosed (500));
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (menu.waitUntilClosed());
}

TEST_F (PluginEditorTest, TheEditorsWindowWatcherClosesMenusWhenTheWindowMovesOrAnotherProcessComesToTheFront)
{
    SKIP_WITHOUT_DISPLAY();

    FocusedWindow focused;

    if (! focused.isFocused())
        GTEST_SKIP() << "the test display gives no window the focus";

    // The watcher's own polls, not calls made here, must reach the editor.
    ov::pluginCore::ScopedForegroundOverride foreground (true);
    auto& e = openEditor();
    // The editor gets a desktop window of its own, so the move detector has a real window to
    // watch.
    e.setTopLeftPosition (300, 300);
    e.addToDesktop (0);
    e.setVisible (true);

    // Its first looks at the new window count as moves, until the X server
    // has placed it; a busy server may take a while.
    struct MoveCounter : ov::pluginCore::PluginMoveDetector::Listener
    {
        void pluginWindowMoved (ov::pluginCore::PluginMoveDetector&) override { ++moves; }
        void applicationFocusChanged (ov::pluginCore::PluginMoveDetector&, bool) override {}
        void evenScaleFactorChanged (ov::pluginCore::PluginMoveDetector&, bool) override {}
        int moves = 0;
    } counter;

    e.getMoveDetector().addListener (&counter);

    // Waits for four quiet intervals in a row, at most 100 tries, so the new window's first looks
    // are not taken as moves below.
    for (int quietLooks = 0, tries = 0; quietLooks < 4 && tries < 100; ++tries)
    {
        const auto before = counter.moves;
        pumpMessagesFor (ov::pluginCore::PluginMoveDetector::intervalMs);
        quietLooks = counter.moves == before ? quietLooks + 1 : 0;
    }

    e.getMoveDetector().removeListener (&counter);

    {
        OpenMenu menu;
        EXPECT_FALSE (menu.waitUntilClosed (500)) << "left alone, a menu stays open";
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (menu.waitUntilClosed());
    }

    {
        OpenMenu menu;
        // Only the watcher's next poll sees this move.
        e.setTopLeftPosition (340, 310);
        EXPECT_TRUE (menu.waitUntilClosed()) << "window moved";
        EXPECT_EQ (menu.closedWith.value_or (-1), 0);
    }

    {
        OpenMenu menu;
        // The watcher's foreground poll now finds another process in front.
        foreground.setInFront (false);
        EXPECT_TRUE (menu.waitUntilClosed()) << "another process in front";
        EXPECT_EQ (menu.closedWith.value_or (-1), 0);
    }

    // Coming back to the front leaves the next menu open.
    {
        OpenMenu menu;
        foreground.setInFront (true);
        EXPECT_FALSE (menu.waitUntilClosed (500));
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (menu.waitUntilClosed());
    }

    e.removeFromDesktop();
}

TEST_F (PluginEditorTest, EditorsShareOneFrameworkLookAndFeelThatIsJucesDefault)
{
    auto& first = openEditor();
    auto& shared = first.getSharedLookAndFeel();
    // While any editor is open, the shared look-and-feel is JUCE's default, and an editor of
    // another processor gets the same one.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &shared);
    EXPECT_EQ (&first.getLookAndFeel(), &shared);

    {
        TestProcessor other (folders, "Other");
        other.editorFactory = [] (TestProcessor& owner) { return new TestEditor (owner); };
        std::unique_ptr<juce::AudioProcessorEditor> second (other.createEditor());
        EXPECT_EQ (&dynamic_cast<PluginEditor&> (*second).getSharedLookAndFeel(), &shared);
    }

    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &shared);
    editor.reset();
    // With the last editor closed, the default is no longer the plugin's look-and-feel.
    EXPECT_EQ (dynamic_cast<ov::pluginCore::LookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST_F (PluginEditorTest, TheMoveDetectorWatchesTheEditor)
{
    auto& e = openEditor();
    EXPECT_TRUE (e.getMoveDetector().isTimerRunning());
    // The detector polls every 59 ms.
    EXPECT_EQ (e.getMoveDetector().getTimerInterval(), 59);
}

//==============================================================================

TEST_F (PluginEditorTest, SnapshotOfTheChangeLogOverAnEditor)
{
    auto& e = openEditor();
    e.setSize (1050, 900);
    // With no ratio set, 1050 x 900 is kept unchanged.
    ASSERT_EQ (e.getBounds(), juce::Rectangle<int> (0, 0, 1050, 900));

    e.changeLogReceived (e.getUpdateChecker(),
                         "Savu 1.0.7\n\n"
                         "- The pre-delay follows tempo changes without clicks.\n"
                         "- Presets with locked parameters load faster.\n"
                         "- A long line that has to wrap inside the change-log panel, because it goes on "
                         "about what changed in more words than one line holds.");

    const auto image = e.createComponentSnapshot (e.getLocalBounds());
    ASSERT_TRUE (savu::test::saveSnapshot (image, "change-log-over-editor.png"));

    // The editor beneath, dimmed by black at 40 %.
    const auto dimmed = juce::Colour (TestEditor::backgroundArgb).interpolatedWith (juce::Colours::black, 0.4f);
    // The overlay dims the editor with black at 40 %; colours are compared with a tolerance of 2.
    EXPECT_TRUE (coloursMatch (image.getPixelAt (5, 5), dimmed, 2));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (100, 800), dimmed, 2));

    // The panel from (157, 135), 735 x 630 with 12 px corners, in the
    // framework look-and-feel's panel colour.
    ASSERT_EQ (e.getSharedLookAndFeel().findColour (UpdateChangeLogComponent::backgroundColourId), juce::Colour (0xff111111));
    EXPECT_EQ (image.getPixelAt (180, 160), juce::Colour (0xff111111));
    EXPECT_EQ (image.getPixelAt (880, 750), juce::Colour (0xff111111));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (891, 764), dimmed, 2)) << "outside the rounded corner";
    EXPECT_EQ (image.getPixelAt (886, 759), juce::Colour (0xff111111)) << "inside the rounded corner";
    EXPECT_TRUE (coloursMatch (image.getPixelAt (150, 400), dimmed, 2));

    // The text area, a little darker than the panel, below the last line of text.
    EXPECT_EQ (image.getPixelAt (215, 620), juce::Colour (0xff111111).darker (0.1f));
    // The text area is the panel colour darkened by 0.1, and y 620 lies below the last line of
    // text.
    EXPECT_EQ (image.getPixelAt (835, 620), juce::Colour (0xff111111).darker (0.1f));
}
