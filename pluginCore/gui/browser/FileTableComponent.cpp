/*
 * Shows the entries of a DirectoryContentsList as a table of text-label cells and reports each
 * file the user picks through onFileChosen. The component is the table's model and also a mouse
 * listener on every cell label, so label clicks arrive in mouseDown and mouseDoubleClick, while
 * the table's own callbacks report cell clicks, selection changes and Return. It listens to the
 * list, refreshing the table on every change. A file asked for through setSelectedFile while the
 * list is still scanning is held and selected once scanning ends. A right click opens a one-item
 * menu that reveals the file through ExternalOpener.
 */
#include "pluginCore/gui/browser/FileTableComponent.h"

#include "pluginCore/gui/platform/ExternalOpener.h"
#include "pluginCore/gui/look/LookAndFeel.h"
#include "pluginCore/gui/browser/TableLabel.h"

#include <utility>

namespace ov::pluginCore
{

namespace
{
/** The cell label an event happened on, when it is a cell of a table. */
const TableLabel* findCellLabel (const juce::MouseEvent& event)
{
    const auto* label = dynamic_cast<const TableLabel*> (event.eventComponent);

    // Only a TableLabel that sits inside a TableListBox counts; any other component under the
    // mouse gives null.
    if (label == nullptr || label->findParentComponentOfClass<juce::TableListBox>() == nullptr)
        return nullptr;

    return label;
}
} // namespace

FileTableComponent::FileTableComponent (juce::DirectoryContentsList& listToShow)
    : juce::DirectoryContentsDisplayComponent (listToShow),
      table ({}, this)
{
    addAndMakeVisible (table);
    // Paired with removeChangeListener in the destructor, since the base class only refers to the
    // list.
    directoryContentsList.addChangeListener (this);
}

FileTableComponent::~FileTableComponent()
{
    directoryContentsList.removeChangeListener (this);
    // Clears the model so the table makes no further calls into this component while it is being
    // destroyed.
    table.setModel (nullptr);
}

void FileTableComponent::notifyFileChosen (int row)
{
    // Nothing is sent without a callback; a row the list lacks passes on whatever getFile gives
    // for it.
    if (onFileChosen)
        onFileChosen (directoryContentsList.getFile (row));
}

void FileTableComponent::mouseDown (const juce::MouseEvent& event)
{
    const auto* label = findCellLabel (event);

    if (label == nullptr)
        return;

    // The right button opens the menu without touching the selection; any other button selects and
    // reports the row.
    if (event.mods.isRightButtonDown())
        showContextMenu (label->row);
    else
        chooseRow (label->row);
}

void FileTableComponent::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (const auto* label = findCellLabel (event))
        chooseRow (label->row);
}

void FileTableComponent::chooseRow (int row)
{
    // The user's pick wins over a selection still waiting for the scan.
    fileWaitingToBeSelected = juce::File();

    // Reselecting the current row is skipped, but the file is still reported below.
    if (row != table.getSelectedRow (0))
        table.selectRow (row);

    notifyFileChosen (row);
}

void FileTableComponent::showContextMenu (int row)
{
    // Rebuilt on every right click, so it holds only the item for this row.
    contextMenu.clear();
    // The file is captured when the menu opens, so a rescan before the click still reveals that
    // same file.
    contextMenu.addItem (TRANS ("Reveal in the explorer"),
                         [file = directoryContentsList.getFile (row)] { ExternalOpener::revealFile (file); });

    // Item height follows the row height: 40 px rows give 30 px items.
    contextMenu.showMenuAsync (juce::PopupMenu::Options()
                                   .withMousePosition()
                                   .withStandardItemHeight (juce::roundToInt (0.75 * table.getRowHeight())));
}

void FileTableComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::ListBox::backgroundColourId));
}

void FileTableComponent::resized()
{
    table.setBounds (getLocalBounds());
    // The header is recreated on every resize, at a tenth of the height: 300 px gives a 30 px
    // header.
    table.setHeader (createHeader());
    table.setHeaderHeight ((int) (0.1 * getHeight()));
}

void FileTableComponent::lookAndFeelChanged()
{
    // Keeps the context menu in the component's current look-and-feel.
    contextMenu.setLookAndFeel (&getLookAndFeel());
}

int FileTableComponent::getNumRows()
{
    return directoryContentsList.getNumFiles();
}

void FileTableComponent::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    // A look-and-feel that implements LookAndFeelMethods draws the row itself; otherwise the row
    // gets a plain fill, with a rounded highlight when selected.
    if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
    {
        methods->drawFileTableRowBackground (g, *this, row, width, height, selected);
        return;
    }

    const auto background = findColour (juce::ListBox::backgroundColourId);
    g.setColour (background);
    g.fillRect (0, 0, width, height);

    if (selected)
    {
        g.setColour (LookAndFeel::lightenedTowardsWhite (background, 0.90909088f));
        // The corner radius is a quarter of the row height: 8 px for a 32 px row.
        g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 0.25f * (float) height);
    }
}

juce::Component* FileTableComponent::refreshComponentForCell (int row, int columnId, bool, juce::Component* existing)
{
    // Takes ownership of the cell the table passes back; a component that is not a TableLabel is
    // deleted when previous goes out of scope, and a new label replaces it.
    std::unique_ptr<juce::Component> previous (existing);
    std::unique_ptr<TableLabel> label (dynamic_cast<TableLabel*> (previous.get()));

    if (label != nullptr)
    {
        // Stops previous from deleting the label that label now owns.
        previous.release();
    }
    else
    {
        label = std::make_unique<TableLabel>();
        // Each new label sends its mouse events here, which is how mouseDown learns of cell
        // clicks.
        label->addMouseListener (this, false);
    }

    label->row = row;
    label->columnId = columnId;

    juce::DirectoryContentsList::FileInfo info;
    // A row for which the list has no entry gets empty text.
    const auto hasInfo = directoryContentsList.getFileInfo (row, info);
    label->setText (hasInfo ? getCellText (directoryContentsList.getDirectory().getChildFile (info.filename), info, columnId)
                            : juce::String(),
                    juce::dontSendNotification);

    // The table owns its cell components.
    return label.release();
}

void FileTableComponent::cellClicked (int row, int, const juce::MouseEvent&)
{
    notifyFileChosen (row);
}

void FileTableComponent::cellDoubleClicked (int row, int, const juce::MouseEvent&)
{
    notifyFileChosen (row);
}

void FileTableComponent::selectedRowsChanged (int lastRowSelected)
{
    // Also fires for selections made in code, such as selectRowOfFile, so these report the file
    // too.
    notifyFileChosen (lastRowSelected);
}

void FileTableComponent::returnKeyPressed (int lastRowSelected)
{
    notifyFileChosen (lastRowSelected);
}

int FileTableComponent::getNumSelectedFiles() const
{
    return table.getNumSelectedRows();
}

juce::File FileTableComponent::getSelectedFile (int index) const
{
    // index counts through the selected rows; each one is mapped back to its file in the list.
    return directoryContentsList.getFile (table.getSelectedRow (index));
}

void FileTableComponent::deselectAllFiles()
{
    table.deselectAllRows();
}

void FileTableComponent::scrollToTop()
{
    table.getVerticalScrollBar().setCurrentRangeStart (0);
}

void FileTableComponent::setSelectedFile (const juce::File& file)
{
    // Any earlier pending request is dropped first, so only the latest file waits.
    fileWaitingToBeSelected = juce::File();

    // Rows still move while the list is scanning (it keeps them sorted).
    if (directoryContentsList.isStillLoading())
        fileWaitingToBeSelected = file;
    else
        selectRowOfFile (file);
}

bool FileTableComponent::selectRowOfFile (const juce::File& file)
{
    // Searches from the last row down; when no row holds the file, it returns false and leaves the
    // selection as it was.
    for (int row = directoryContentsList.getNumFiles(); --row >= 0;)
    {
        if (directoryContentsList.getFile (row) == file)
        {
            // Refreshes first so the table knows the row count the list has now.
            table.updateContent();
            table.selectRow (row);
            return true;
        }
    }

    return false;
}

void FileTableComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    table.updateContent();

    // The waiting file is taken and cleared in one step, and only after scanning has finished; if
    // the finished scan lacks it, nothing gets selected.
    if (fileWaitingToBeSelected != juce::File() && ! directoryContentsList.isStillLoading())
        selectRowOfFile (std::exchange (fileWaitingToBeSelected, juce::File()));
}

} // namespace ov::pluginCore
