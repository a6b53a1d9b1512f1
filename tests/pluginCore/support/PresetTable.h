/*
 * Gives the file-table base a two-column header and the text for each cell, and exposes its
 * protected menu and table to tests. headersCreated counts how often the base asks for a header.
 */
#pragma once

#include "pluginCore/gui/browser/FileTableComponent.h"
#include "pluginCore/gui/browser/TableLabel.h"

namespace savu::test
{

/** The smallest product table: a name and a size column. */
class PresetTable : public ov::pluginCore::FileTableComponent
{
public:
    enum { nameColumn = 1, sizeColumn = 2 };

    using FileTableComponent::FileTableComponent;
    using FileTableComponent::contextMenu;
    using FileTableComponent::table;

    std::unique_ptr<juce::TableHeaderComponent> createHeader() override
    {
        ++headersCreated;
        auto header = std::make_unique<juce::TableHeaderComponent>();
        header->addColumn ("Name", nameColumn, 250);
        header->addColumn ("Size", sizeColumn, 100);
        return header;
    }

    juce::String getCellText (juce::File file, juce::DirectoryContentsList::FileInfo info, int columnId) const override
    {
        // Every column other than the name shows the file size, described by JUCE in bytes,
        // kilobytes and so on.
        return columnId == nameColumn ? file.getFileNameWithoutExtension()
                                      : juce::File::descriptionOfSizeInBytes (info.fileSize);
    }

    ov::pluginCore::TableLabel* getCell (int columnId, int row) const
    {
        // Null when no cell component exists at that place or when it is not a TableLabel.
        return dynamic_cast<ov::pluginCore::TableLabel*> (table.getCellComponent (columnId, row));
    }

    int headersCreated = 0;
};

} // namespace savu::test
