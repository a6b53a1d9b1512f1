#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ov::pluginCore
{

/** A table of the entries of one folder, for browsing presets. A product
    derives from it to define the columns (createHeader) and the text of each
    cell (getCellText); every cell is a TableLabel.

    A click, a double click, the return key and every change of the selection
    hand the chosen row's file to onFileChosen, so a click on a row that was
    not selected calls it twice (selection change, then click). A right click
    on a row offers to reveal its file in the system's file manager, through
    ExternalOpener.

    Message thread. The list is scanned on its own thread and read here under
    its lock; it must outlive this component. */
class FileTableComponent : public juce::Component,
                           public juce::TableListBoxModel,
                           public juce::DirectoryContentsDisplayComponent,
                           public juce::ChangeListener
{
public:
    /** A look-and-feel that implements this draws the row backgrounds. */
    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;
        virtual void drawFileTableRowBackground (juce::Graphics& g, FileTableComponent& table,
                                                 int row, int width, int height, bool selected) = 0;
    };

    /** Shows the list, which must outlive this component. */
    explicit FileTableComponent (juce::DirectoryContentsList& listToShow);
    ~FileTableComponent() override;

    /** The table's column header, made anew on every resize. */
    virtual std::unique_ptr<juce::TableHeaderComponent> createHeader() = 0;

    /** The text of one cell. */
    virtual juce::String getCellText (juce::File file, juce::DirectoryContentsList::FileInfo info, int columnId) const = 0;

    /** Calls onFileChosen, when set, with the list's file of the row (an
        empty file for a row outside the list). */
    void notifyFileChosen (int row);

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int, int, int, int, bool) override {}
    juce::Component* refreshComponentForCell (int row, int columnId, bool selected, juce::Component* existing) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent& event) override;
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent& event) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void returnKeyPressed (int lastRowSelected) override;

    int getNumSelectedFiles() const override;
    juce::File getSelectedFile (int index) const override;
    void deselectAllFiles() override;
    void scrollToTop() override;

    /** Selects the row of the file (scrolling it into view, deselecting the
        others); a file that is not listed leaves the selection as it is. A
        request made while the list is still scanning is carried out when the
        scan ends, unless another request or a click on a row came first. */
    void setSelectedFile (const juce::File& file) override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    std::function<void (const juce::File&)> onFileChosen;

protected:
    juce::TableListBox table;
    juce::PopupMenu contextMenu;

private:
    bool selectRowOfFile (const juce::File& file);
    void showContextMenu (int row);
    void chooseRow (int row);

    juce::File fileWaitingToBeSelected;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileTableComponent)
};

} // namespace ov::pluginCore
