#include "tests/host/EditorPairChecks.h"

#include "pluginCore/gui/platform/PluginMoveDetector.h"
#include "tests/support/SnapshotFiles.h"
#include "tests/support/WaitLimits.h"

#include <gtest/gtest.h>

#include <string>

namespace savu::test
{
namespace
{
// An instrumented plug-in on a busy machine answers many times slower: only
// a hang may end a wait for a change.
constexpr int changeTimeoutMs = hangTimeoutMs;
// Time for the plug-in to take in the pointer's arrival and draw it: a
// control's hover fades in and out over 160 ms.
constexpr int settleMs = sanitizedBuild ? 1000 : 300;
// Long enough for each editor's window watcher to look five times.
constexpr int watchedMs = 5 * ov::pluginCore::PluginMoveDetector::intervalMs;

/** The editor clicked last, which JUCE keeps in front, and the one that the
    pointer goes to next. */
struct Order
{
    int front;
    int other;
};

constexpr Order orders[] { { 0, 1 }, { 1, 0 } };

std::string describe (const Order& order)
{
    return "editor " + std::to_string (order.front) + " clicked last, then editor " + std::to_string (order.other);
}

/** Keeps what an editor showed, for people to look at: the file is named
    after the host format's test suite and what it shows. */
void saveEditorSnapshot (const juce::Image& image, const std::string& what)
{
    const juce::String suite (::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name());
    saveSnapshot (image, "pair-" + suite.upToFirstOccurrenceOf ("/", false, false).toLowerCase() + "-" + what + ".png");
}

/** The pointer comes into an editor and clicks an empty part of its header,
    which brings its window in front, and stays there. */
void clickInto (EditorPair& pair, int editor)
{
    const auto window = pair.getPluginWindow (editor);
    pair.getServer().sendPointerEntry (window, emptyHeaderPoint);
    pair.runFor (settleMs);
    pair.getServer().sendClick (window, emptyHeaderPoint);
    pair.runFor (settleMs);
}

/** The pointer leaves one editor for a point of the other. */
void movePointer (EditorPair& pair, int from, int to, juce::Point<int> position)
{
    pair.getServer().sendPointerCrossing (pair.getPluginWindow (from), pair.getPluginWindow (to), position);
}

int pixelsOf (juce::Rectangle<int> area)
{
    return area.getWidth() * area.getHeight();
}

/** A menu's frame and item texts on the panel's background change about a
    tenth of the area where it opens. */
bool showsMenu (const juce::Image& beforeClick, const juce::Image& now, juce::Rectangle<int> menuArea)
{
    return countDifferingPixels (beforeClick, now, menuArea) > pixelsOf (menuArea) / 25;
}

/** Whether a menu opened by a click in an editor showed where it should, and
    whether it was still there after the window watchers had looked several
    times. */
struct MenuWatch
{
    bool opened = false;
    bool stayedOpen = false;
    int changedPixels = 0;   // at the end, of pixelsOf (menuArea)
};

MenuWatch watchMenu (EditorPair& pair, int editor, const juce::Image& beforeClick, juce::Rectangle<int> menuArea)
{
    MenuWatch watch;
    watch.opened = pair.runUntil ([&] { return showsMenu (beforeClick, pair.capture (editor), menuArea); }, changeTimeoutMs);
    pair.runFor (watchedMs);

    const auto now = pair.capture (editor);
    watch.stayedOpen = showsMenu (beforeClick, now, menuArea);
    watch.changedPixels = countDifferingPixels (beforeClick, now, menuArea);
    return watch;
}

/** Checks that the menu opened and stayed open. */
void expectStayedOpen (const MenuWatch& watch, juce::Rectangle<int> menuArea, const char* what)
{
    EXPECT_TRUE (watch.opened) << what << " never showed";
    EXPECT_TRUE (watch.stayedOpen) << what << " was gone after the window watchers had looked: "
                                   << watch.changedPixels << " of " << pixelsOf (menuArea)
                                   << " pixels of its place differ from before the click";
}

/** A click on an empty part of the editor's header closes a menu that is
    open there; waits until the menu's place looks as before it opened. */
void closeMenu (EditorPair& pair, int editor, const juce::Image& beforeClick, juce::Rectangle<int> menuArea)
{
    pair.getServer().sendClick (pair.getPluginWindow (editor), emptyHeaderPoint);
    auto changed = 0;
    EXPECT_TRUE (pair.runUntil ([&]
    {
        changed = countDifferingPixels (beforeClick, pair.capture (editor), menuArea);
        return changed < pixelsOf (menuArea) / 100;
    }, changeTimeoutMs)) << changed << " pixels where the menu was still differ";
}

void expectTheWheelTurnsOnlyTheKnobUnderThePointer (EditorPair& pair)
{
    for (const auto& order : orders)
    {
        SCOPED_TRACE (describe (order));
        clickInto (pair, order.front);
        const auto frontBefore = pair.getParameterValue (order.front, "Mod");
        const auto otherBefore = pair.getParameterValue (order.other, "Mod");
        ASSERT_GE (frontBefore, 0.0f) << "no parameter named Mod";

        movePointer (pair, order.front, order.other, modKnobCentre);
        pair.runFor (settleMs);
        pair.getServer().sendWheel (pair.getPluginWindow (order.other), modKnobCentre, 3);

        EXPECT_TRUE (pair.runUntil ([&] { return pair.getParameterValue (order.other, "Mod") > otherBefore; }, changeTimeoutMs))
            << "Mod under the pointer stayed at " << otherBefore;
        // Time for a turn of the wrong knob to reach its host as well.
        pair.runFor (settleMs);
        EXPECT_EQ (pair.getParameterValue (order.front, "Mod"), frontBefore)
            << "Mod of the editor clicked last moved";
    }
}

void expectOnlyTheEditorUnderThePointerShowsItsHintAndHover (EditorPair& pair)
{
    for (const auto& order : orders)
    {
        SCOPED_TRACE (describe (order));
        clickInto (pair, order.front);
        const juce::Image before[] { pair.capture (0), pair.capture (1) };

        movePointer (pair, order.front, order.other, modKnobCentre);

        // The footer shows a hint at its next poll; the knob's hover fades in,
        // over ticks of a timer that a busy machine holds up.
        pair.runUntil ([&]
        {
            const auto now = pair.capture (order.other);
            return countDifferingPixels (before[order.other], now, footerHintArea) > 150
                && countDifferingPixels (before[order.other], now, modKnobArea) > 200;
        }, changeTimeoutMs);
        pair.runFor (settleMs);
        const juce::Image after[] { pair.capture (0), pair.capture (1) };
        saveEditorSnapshot (after[order.other], "hint-editor-" + std::to_string (order.other));
        saveEditorSnapshot (after[order.front], "hint-editor-" + std::to_string (order.front) + "-left");

        const auto changed = [&] (int editor, juce::Rectangle<int> area)
        {
            return countDifferingPixels (before[editor], after[editor], area);
        };

        // The hint's letters change some hundreds of pixels (364 for Mod's);
        // a hovered knob lightens its track and darkens its thumb and value
        // (781).
        EXPECT_GT (changed (order.other, footerHintArea), 150) << "the footer under the pointer shows no hint";
        EXPECT_GT (changed (order.other, modKnobArea), 200) << "the knob under the pointer is not drawn hovered";
        EXPECT_EQ (changed (order.other, widthKnobArea), 0) << "the knob beside it is drawn hovered";
        EXPECT_EQ (changed (order.front, footerHintArea), 0) << "the footer of the editor clicked last shows a hint";
        EXPECT_EQ (changed (order.front, modKnobArea), 0) << "the editor clicked last draws its knob hovered";
    }
}

void expectAMenuStaysOpenWhileThePointerVisitsTheOtherEditor (EditorPair& pair)
{
    for (const auto& order : orders)
    {
        SCOPED_TRACE (describe (order));
        const auto window = pair.getPluginWindow (order.front);
        pair.getServer().sendPointerEntry (window, presetsButtonCentre);
        pair.runFor (settleMs);
        const auto beforeClick = pair.capture (order.front);
        pair.getServer().sendClick (window, presetsButtonCentre);
        ASSERT_TRUE (pair.runUntil ([&] { return showsMenu (beforeClick, pair.capture (order.front), presetsMenuArea); }, changeTimeoutMs))
            << "the presets menu did not open";

        movePointer (pair, order.front, order.other, modKnobCentre);
        pair.runFor (watchedMs);
        const auto now = pair.capture (order.front);
        EXPECT_TRUE (showsMenu (beforeClick, now, presetsMenuArea))
            << "the presets menu closed while the pointer was in the other editor: "
            << countDifferingPixels (beforeClick, now, presetsMenuArea) << " of " << pixelsOf (presetsMenuArea)
            << " pixels of its place differ from before the click";

        movePointer (pair, order.other, order.front, emptyHeaderPoint);
        closeMenu (pair, order.front, beforeClick, presetsMenuArea);
    }
}

void expectTheFirstClickOnThePresetsOfTheEditorBehindOpensItsMenu (EditorPair& pair)
{
    constexpr int tries = 3;

    for (const auto& order : orders)
    {
        for (int attempt = 0; attempt < tries; ++attempt)
        {
            SCOPED_TRACE (describe (order) + ", try " + std::to_string (attempt + 1));
            clickInto (pair, order.front);
            const auto beforeClick = pair.capture (order.other);

            // A quick hand: the pointer comes in and clicks at once.
            movePointer (pair, order.front, order.other, presetsButtonCentre);
            pair.getServer().sendClick (pair.getPluginWindow (order.other), presetsButtonCentre);

            expectStayedOpen (watchMenu (pair, order.other, beforeClick, presetsMenuArea), presetsMenuArea, "the presets menu");
            closeMenu (pair, order.other, beforeClick, presetsMenuArea);
        }
    }
}

void expectMenusOpenBesideTheirButtonsAfterTheHostWindowMoved (EditorPair& pair)
{
    // Shift I's interval box (about 330..440 x 155..186), whose menu of
    // intervals opens over it and the controls to its right and below (about
    // 330..760 x 132..447, in three columns).
    const auto intervalBoxCentre = editorArea (0.367f, 0.372f, 0.0f, 0.0f).getPosition();
    const auto intervalMenuArea = editorArea (0.33f, 0.32f, 0.37f, 0.58f);

    struct MenuButton
    {
        const char* name;
        juce::Point<int> button;
        juce::Rectangle<int> menuArea;
        juce::Point<int> hostWindowMovedTo;
    };

    // Editor 0's host window goes to the right of the screen, then back,
    // clear of editor 1's below.
    const MenuButton menus[] { { "the presets menu", presetsButtonCentre, presetsMenuArea, { 830, 60 } },
                               { "the interval menu", intervalBoxCentre, intervalMenuArea, EditorPair::hostWindowPositions[0] } };

    for (const auto& menu : menus)
    {
        SCOPED_TRACE (menu.name);
        pair.moveHostWindow (0, menu.hostWindowMovedTo);
        // The user's hand takes longer than this to come back to the editor.
        pair.runFor (watchedMs);

        const auto beforeClick = pair.capture (0);
        const auto window = pair.getPluginWindow (0);
        pair.getServer().sendPointerEntry (window, menu.button);
        pair.getServer().sendClick (window, menu.button);

        expectStayedOpen (watchMenu (pair, 0, beforeClick, menu.menuArea), menu.menuArea, menu.name);
        saveEditorSnapshot (pair.capture (0), std::string ("moved-") + (menu.button == presetsButtonCentre ? "presets" : "interval") + "-menu");
        closeMenu (pair, 0, beforeClick, menu.menuArea);
    }
}
} // namespace

const std::vector<EditorPairCheck>& getEditorPairChecks()
{
    static const std::vector<EditorPairCheck> checks {
        { "TheWheelTurnsOnlyTheKnobUnderThePointer", expectTheWheelTurnsOnlyTheKnobUnderThePointer },
        { "OnlyTheEditorUnderThePointerShowsItsHintAndHover", expectOnlyTheEditorUnderThePointerShowsItsHintAndHover },
        { "AMenuStaysOpenWhileThePointerVisitsTheOtherEditor", expectAMenuStaysOpenWhileThePointerVisitsTheOtherEditor },
        { "TheFirstClickOnThePresetsOfTheEditorBehindOpensItsMenu", expectTheFirstClickOnThePresetsOfTheEditorBehindOpensItsMenu },
        { "MenusOpenBesideTheirButtonsAfterTheHostWindowMoved", expectMenusOpenBesideTheirButtonsAfterTheHostWindowMoved },
    };

    return checks;
}

void PrintTo (const EditorPairCheck& check, std::ostream* stream)
{
    *stream << check.name;
}

} // namespace savu::test
