/*
 * Tests the preset table over a real folder of three preset files scanned on a background thread:
 * every way a row can be chosen or selected, a selection asked for while the scan still runs, the
 * right-click menu, the cell texts, the header and font sizes, and the painting of rows. The
 * fixture builds the folder, starts the thread, points the list at the folder and waits for the
 * scan before each test, and deletes the folder afterwards. Each file the table hands over is
 * appended to chosen, so a test compares that vector with the rows it expects.
 */
#include "pluginCore/gui/platform/ExternalOpener.h"
#include "pluginCore/gui/browser/FileTableComponent.h"
#include "pluginCore/gui/browser/TableLabel.h"
#include "tests/pluginCore/gui/browser/BrowserTestHelpers.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MouseEvents.h"
#include "tests/pluginCore/support/PresetTable.h"
#include "tests/support/SnapshotFiles.h"
#include "tests/support/TestDisplay.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace ov::pluginCore;
using savu::test::makeMouseEvent;
using savu::test::PresetTable;
using savu::test::waitUntilLoaded;

namespace
{
class FileTableComponentTest : public ::testing::Test
{
protected:
    FileTableComponentTest()
    {
        folder.createDirectory();

        // The list sorts by name, so Bright, Dark and Wide are rows 0, 1 and 2; the tests below
        // rely on those indexes.
        for (auto* name : { "Bright", "Dark", "Wide" })
            folder.getChildFile (juce::String (name) + ".ovpreset").replaceWithText (name);

        table.onFileChosen = [this] (const juce::File& file) { chosen.push_back (file); };
        table.setSize (400, 300);
        thread.startThread();
        // Files only: false leaves folders out and true takes files in.
        list.setDirectory (folder, false, true);
        EXPECT_TRUE (waitUntilLoaded (list));
    }

    // Deletes the folder while the table, list and thread still exist; they are destroyed after
    // this body, in reverse order of declaration.
    ~FileTableComponentTest() override { folder.deleteRecursively(); }

    juce::File preset (const juce::String& name) const { return folder.getChildFile (name + ".ovpreset"); }

    /** The file of each row, an empty file for -1. */
    std::vector<juce::File> filesOfRows (const std::vector<int>& rows) const
    {
        std::vector<juce::File> files;

        for (auto row : rows)
            files.push_back (row < 0 ? juce::File() : list.getFile (row));

        return files;
    }

    const juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("preset-table", {}, false) };
    // Declared before the list, and the list before the table, so the table goes before the list
    // it reads and the list before the thread that scans for it.
    juce::TimeSliceThread thread { "preset scan" };
    juce::DirectoryContentsList list { nullptr, thread };
    PresetTable table { list };
    std::vector<juce::File> chosen;
};

// A plain left-button press, used by the click cases.
const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
} // namespace

TEST_F (FileTableComponentTest, EveryWayOfChoosingARowHandsItsFileOver)
{
    ASSERT_EQ (list.getNumFiles(), 3);
    ASSERT_EQ (list.getFile (1), preset ("Dark"));

    // Each case sets the selection, runs one action and checks what was handed over and what is
    // selected after. A change of selection hands the file over once and a click on a row hands it
    // over again, so a click on an unselected row gives { 1, 1 } but one on the selected row gives
    // { 1 }.
    struct Case
    {
        const char* input;
        int selectedBefore;
        std::function<void (PresetTable&)> act;
        std::vector<int> chosenRows;   // -1: an empty file
        int selectedAfter;
    };

    // Builds an action that clicks a cell of the given column and row once, or double-clicks it
    // when clicks is 2.
    const auto clickCell = [] (int columnId, int row, int clicks)
    {
        return [=] (PresetTable& t)
        {
            auto* cell = t.getCell (columnId, row);
            // A failed ASSERT returns only from this lambda, so the loop still goes on to the
            // case's checks.
            ASSERT_NE (cell, nullptr);
            const auto event = makeMouseEvent (*cell, { 3.0f, 3.0f }, leftButton, clicks);

            // The table hears the cell's events as their mouse listener.
            if (clicks == 1)
                t.mouseDown (event);
            else
                t.mouseDoubleClick (event);
        };
    };

    // Keys move only the selection: the down arrow goes from row 0 to row 1 and hands Dark over
    // once. deselectAllFiles hands over an empty file. setSelectedFile with a file not in the
    // list, or with the folder itself, hands nothing over and keeps the earlier selection.
    const std::vector<Case> cases {
        { "click on a cell of an unselected row", -1, clickCell (PresetTable::nameColumn, 1, 1), { 1, 1 }, 1 },
        { "click on a cell of another row", 0, clickCell (PresetTable::sizeColumn, 2, 1), { 2, 2 }, 2 },
        { "click on a cell of the selected row", 1, clickCell (PresetTable::nameColumn, 1, 1), { 1 }, 1 },
        { "double click on an unselected row", -1, clickCell (PresetTable::nameColumn, 2, 2), { 2, 2 }, 2 },
        { "double click on the selected row", 2, clickCell (PresetTable::nameColumn, 2, 2), { 2 }, 2 },
        { "click on the table outside the cells", 0,
          [] (PresetTable& t) { t.mouseDown (makeMouseEvent (*t.table.getViewport(), { 3.0f, 290.0f }, leftButton)); }, {}, 0 },
        { "click on a cell label that is in no table", 0,
          [] (PresetTable& t)
          {
              // A label of the kind the cells use, set to row 2 but never placed in the table; its
              // click must not choose row 2.
              TableLabel stray;
              stray.row = 2;
              t.mouseDown (makeMouseEvent (stray, { 1.0f, 1.0f }, leftButton));
          }, {}, 0 },
        { "click that reaches the table's row itself", -1,
          [] (PresetTable& t)
          {
              // The parent of a cell is its row component; a press on it selects and chooses row 0
              // just as a cell click does.
              auto* row = t.getCell (PresetTable::nameColumn, 0)->getParentComponent();
              row->mouseDown (makeMouseEvent (*row, { 10.0f, 5.0f }, leftButton));
          }, { 0, 0 }, 0 },
        { "return key", 2, [] (PresetTable& t) { t.table.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }, { 2 }, 2 },
        { "down arrow", 0, [] (PresetTable& t) { t.table.keyPressed (juce::KeyPress (juce::KeyPress::downKey)); }, { 1 }, 1 },
        { "deselectAllFiles", 0, [] (PresetTable& t) { t.deselectAllFiles(); }, { -1 }, -1 },
        { "setSelectedFile of a listed file", 0,
          [this] (PresetTable& t) { t.setSelectedFile (preset ("Wide")); }, { 2 }, 2 },
        { "setSelectedFile of a file that is not listed", 1,
          [this] (PresetTable& t) { t.setSelectedFile (preset ("Missing")); }, {}, 1 },
        { "setSelectedFile of the folder itself", 1,
          [this] (PresetTable& t) { t.setSelectedFile (folder); }, {}, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.input);
        // Every case starts from the same state: nothing selected, then selectedBefore selected.
        table.table.deselectAllRows();

        if (c.selectedBefore >= 0)
            table.table.selectRow (c.selectedBefore);

        // Cleared after the setup, so hand-overs caused by the setup selection do not count for
        // the case.
        chosen.clear();
        c.act (table);

        EXPECT_EQ (chosen, filesOfRows (c.chosenRows));
        // getSelectedRow gives -1 when no row is selected, which matches a selectedAfter of -1.
        EXPECT_EQ (table.table.getSelectedRow (0), c.selectedAfter);
        EXPECT_EQ (table.getNumSelectedFiles(), c.selectedAfter < 0 ? 0 : 1);
        // An empty file is expected when nothing is selected.
        EXPECT_EQ (table.getSelectedFile (0), c.selectedAfter < 0 ? juce::File() : list.getFile (c.selectedAfter));
    }
}

TEST_F (FileTableComponentTest, ASelectionRequestedDuringTheScanIsMadeWhenTheScanEnds)
{
    // A thread that is not running yet keeps the list loading.
    juce::TimeSliceThread laterThread ("later scan");
    // Separate from the fixture's list and table, so the fixture's running thread cannot end this
    // scan.
    juce::DirectoryContentsList loadingList (nullptr, laterThread);
    PresetTable loadingTable (loadingList);
    loadingTable.setSize (400, 300);
    loadingList.setDirectory (folder, false, true);
    ASSERT_TRUE (loadingList.isStillLoading());

    std::vector<juce::File> picked;
    loadingTable.onFileChosen = [&picked] (const juce::File& file) { picked.push_back (file); };

    // Dark is not listed yet, so the request is kept until the scan ends; nothing is selected or
    // handed over now.
    loadingTable.setSelectedFile (preset ("Dark"));
    EXPECT_EQ (loadingTable.getNumSelectedFiles(), 0);
    EXPECT_TRUE (picked.empty());

    laterThread.startThread();
    ASSERT_TRUE (waitUntilLoaded (loadingList));

    EXPECT_EQ (loadingTable.getSelectedFile (0), preset ("Dark"));
    // At the scan's end the kept request is carried out and Dark is handed over exactly once.
    EXPECT_EQ (picked, std::vector<juce::File> { preset ("Dark") });

    // A later request replaces one still waiting.
    laterThread.stopThread (savu::test::hangTimeoutMs);
    // With its thread stopped, the refreshed list stays loading, so both requests below are made
    // during one scan.
    loadingList.refresh();
    ASSERT_TRUE (loadingList.isStillLoading());
    loadingTable.setSelectedFile (preset ("Wide"));
    // Missing is not listed, so once it has replaced Wide the scan's end selects neither.
    loadingTable.setSelectedFile (preset ("Missing"));
    laterThread.startThread();
    ASSERT_TRUE (waitUntilLoaded (loadingList));
    EXPECT_NE (loadingTable.getSelectedFile (0), preset ("Wide"));
}

TEST_F (FileTableComponentTest, RightClickOffersOnlyToRevealTheRowsFile)
{
    // The popup menu needs a display to open.
    SKIP_WITHOUT_DISPLAY() << " for the menu";

    std::vector<juce::File> revealed;
    std::vector<juce::URL> launched;
    // For this object's scope, revealing a file and launching a URL go to these recorders instead
    // of the system.
    const ExternalOpener::ScopedOverride openers ([&] (const juce::File& file) { revealed.push_back (file); },
                                                  [&] (const juce::URL& url) { launched.push_back (url); });

    // Row 0 is selected and chosen is empty, so any change made by a right click shows.
    table.table.selectRow (0);
    chosen.clear();
    const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };

    table.mouseDown (makeMouseEvent (*table.getCell (PresetTable::nameColumn, 1), { 3.0f, 3.0f }, rightButton));
    // True means a menu was open; closing it leaves room for the next right click's menu.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());

    // The menu is made anew for each right click.
    table.mouseDown (makeMouseEvent (*table.getCell (PresetTable::sizeColumn, 2), { 3.0f, 3.0f }, rightButton));
    // A right click neither selects nor chooses its row.
    EXPECT_TRUE (chosen.empty());
    EXPECT_EQ (table.table.getSelectedRow (0), 0);

    ASSERT_EQ (table.contextMenu.getNumItems(), 1);
    juce::PopupMenu::MenuItemIterator items (table.contextMenu);
    ASSERT_TRUE (items.next());
    // The only item offered.
    EXPECT_EQ (items.getItem().text, "Reveal in the explorer");

    // Choose the item in the menu on screen, as a user would with the keys.
    auto* menu = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (menu, nullptr);
    // Down highlights the first and only item and return triggers it.
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

    // The reveal is waited for by pumping the message loop, with the loop's time limit.
    EXPECT_TRUE (savu::test::pumpMessagesUntil ([&] { return ! revealed.empty(); }));
    // The file of the row right-clicked last, row 2, not that of the selected row 0.
    EXPECT_EQ (revealed, std::vector<juce::File> { preset ("Wide") });
    EXPECT_TRUE (launched.empty());
    // Choosing the item closed the menu.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}

TEST_F (FileTableComponentTest, CellsShowTheTextsOfTheirRowsAndFollowTheList)
{
    auto* name = table.getCell (PresetTable::nameColumn, 1);
    auto* size = table.getCell (PresetTable::sizeColumn, 1);
    ASSERT_NE (name, nullptr);
    ASSERT_NE (size, nullptr);
    EXPECT_EQ (name->getText(), "Dark");
    // The size cell shows JUCE's own wording of the file's byte count.
    EXPECT_EQ (size->getText(), juce::File::descriptionOfSizeInBytes (preset ("Dark").getSize()));
    EXPECT_EQ (name->row, 1);
    EXPECT_EQ (name->columnId, PresetTable::nameColumn);

    // Cold sorts between Bright and Dark: the rows become Bright, Cold, Dark, Wide, so row 1 now
    // shows Cold and Wide moves to row 3.
    preset ("Cold").replaceWithText ("Cold");
    list.refresh();
    ASSERT_TRUE (waitUntilLoaded (list));

    ASSERT_EQ (table.getNumRows(), 4);
    EXPECT_EQ (table.getCell (PresetTable::nameColumn, 1)->getText(), "Cold");
    EXPECT_EQ (table.getCell (PresetTable::nameColumn, 3)->getText(), "Wide");
}

TEST_F (FileTableComponentTest, HeaderIsMadeAnewAtATenthOfTheHeightAndCellFontsFollowTheRowHeight)
{
    // The fixture set the height to 300, and a tenth of that is 30.
    EXPECT_EQ (table.table.getHeaderHeight(), 30);
    const auto* firstHeader = &table.table.getHeader();
    const auto madeBefore = table.headersCreated;

    // 455 / 10 is 45.5 and 45 is expected below, so the fraction is dropped. The resize makes
    // exactly one new header object.
    table.setSize (500, 455);
    EXPECT_EQ (table.headersCreated, madeBefore + 1);
    EXPECT_NE (&table.table.getHeader(), firstHeader);
    EXPECT_EQ (table.table.getHeaderHeight(), 45);
    EXPECT_EQ (table.table.getBounds(), table.getLocalBounds());
    // Both columns, name and size, are visible.
    EXPECT_EQ (table.table.getHeader().getNumColumns (true), 2);

    auto* cell = table.getCell (PresetTable::nameColumn, 0);
    ASSERT_NE (cell, nullptr);
    // The cell font is 0.7 of the cell height, so the 30-pixel row below gives 21.
    EXPECT_FLOAT_EQ (cell->getFont().getHeight(), 0.7f * (float) cell->getHeight());

    table.table.setRowHeight (30);
    cell = table.getCell (PresetTable::nameColumn, 0);
    ASSERT_EQ (cell->getHeight(), 30);
    EXPECT_FLOAT_EQ (cell->getFont().getHeight(), 21.0f);
    EXPECT_FALSE (cell->getFont().isBold());
}

namespace
{
/** Paints selected rows green and others blue, and says which it painted. */
struct RowBackgroundPainter : public juce::LookAndFeel_V4,
                              public FileTableComponent::LookAndFeelMethods
{
    // Fills the whole row, so each pixel checked below shows only this colour, and records each
    // row it is asked to paint.
    void drawFileTableRowBackground (juce::Graphics& g, FileTableComponent&, int row, int width, int height, bool selected) override
    {
        g.setColour (selected ? juce::Colours::green : juce::Colours::blue);
        g.fillRect (0, 0, width, height);
        rowsPainted.push_back (row);
    }

    std::vector<int> rowsPainted;
};

juce::Colour pixelAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}
} // namespace

TEST_F (FileTableComponentTest, RowsArePaintedInTheListColourWithALighterRoundedSelection)
{
    table.setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff202020));
    table.table.selectRow (1);
    const auto rowHeight = table.table.getRowHeight();
    // The y of a row's top edge: the header first, then whole rows.
    const auto top = [&] (int row) { return table.table.getHeaderHeight() + row * rowHeight; };

    // The image is also saved to a file; the checks read its pixels directly.
    const auto image = table.createComponentSnapshot (table.getLocalBounds());
    EXPECT_TRUE (savu::test::saveSnapshot (image, "FileTable.png"));

    // Away from the text: the right half of the name column.
    EXPECT_EQ (pixelAt (image, 200, top (0) + rowHeight / 2), juce::Colour (0xff202020));
    // Each of red, green and blue: 255 - (255 - 0x20) * 0.90909088 = 52.27.
    EXPECT_EQ (pixelAt (image, 200, top (1) + rowHeight / 2), juce::Colour (0xff343434));
    // The corners of the selection are rounded off.
    EXPECT_LT (pixelAt (image, 0, top (1)).getRed(), 0x28);
    // At x 200 the top edge of the selected row already has the selection colour, so only the
    // corners are rounded off.
    EXPECT_EQ (pixelAt (image, 200, top (1)), juce::Colour (0xff343434));

    RowBackgroundPainter painter;
    table.setLookAndFeel (&painter);
    const auto painted = table.createComponentSnapshot (table.getLocalBounds());
    // Reset before painter goes out of scope at the end of the test, while the fixture's table
    // lives on after it.
    table.setLookAndFeel (nullptr);

    EXPECT_EQ (pixelAt (painted, 200, top (0) + rowHeight / 2), juce::Colours::blue);
    EXPECT_EQ (pixelAt (painted, 200, top (1) + rowHeight / 2), juce::Colours::green);
    EXPECT_EQ (pixelAt (painted, 200, top (2) + rowHeight / 2), juce::Colours::blue);
    // Each of the three rows is painted once in the snapshot.
    EXPECT_EQ (painter.rowsPainted.size(), 3u);
}
