#pragma once

#include "editor/SavuAudioProcessorEditor.h"
#include "pluginCore/storage/PluginSettings.h"
#include "processor/SavuAudioProcessor.h"
#include "tests/support/TemporaryDataFolders.h"

#include <gtest/gtest.h>

#include <memory>

namespace savu::test
{

/** A processor that makes Savu's editor, as the plug-in's does, with update
    checks switched off so that no editor asks the network. */
class EditorFixture : public ::testing::Test
{
protected:
    EditorFixture()
    {
        settings->tree.setProperty (ov::pluginCore::SettingsIds::checkForUpdates, "0", nullptr);
    }

    static SavuAudioProcessor::EditorFactory makeEditorFactory()
    {
        return [] (SavuAudioProcessor& owner) -> ov::pluginCore::PluginEditor*
        {
            return new SavuAudioProcessorEditor (owner);
        };
    }

    /** The editor as a host gets it: made by the factory, then initialised. */
    static std::unique_ptr<SavuAudioProcessorEditor> openEditor (SavuAudioProcessor& owner)
    {
        auto* editor = owner.createEditor();
        auto* savuEditor = dynamic_cast<SavuAudioProcessorEditor*> (editor);
        EXPECT_NE (savuEditor, nullptr);

        if (savuEditor == nullptr)
            delete editor;

        return std::unique_ptr<SavuAudioProcessorEditor> (savuEditor);
    }

    std::unique_ptr<SavuAudioProcessorEditor> openEditor() { return openEditor (processor); }

    TemporaryDataFolders dataFolders;
    juce::SharedResourcePointer<ov::pluginCore::PluginSettings> settings;
    SavuAudioProcessor processor { makeEditorFactory() };
};

} // namespace savu::test
