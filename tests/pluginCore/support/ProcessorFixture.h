#pragma once

#include "tests/pluginCore/support/TestProcessor.h"
#include "tests/support/TemporaryDataFolders.h"

#include <gtest/gtest.h>

#include <vector>

namespace savu::test
{

/** Records what a presets manager tells its listeners, in order: "dirty:1",
    "dirty:0" and "loaded:<file name>". */
class RecordingPresetsListener : public ov::pluginCore::PresetsManager::Listener
{
public:
    void presetLoaded (ov::pluginCore::PresetsManager&, const juce::File& presetFile) override
    {
        events.add ("loaded:" + presetFile.getFileName());
    }

    void dirtyStateChanged (ov::pluginCore::PresetsManager&, bool isDirty) override
    {
        events.add (isDirty ? "dirty:1" : "dirty:0");
    }

    juce::StringArray events;
};

/** Counts the change gestures and value changes a host would see, per parameter index. */
class HostGestureCounter : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++changes[index]; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }

    std::map<int, int> begins, ends, changes;
};

/** A test processor started as the plug-in factory starts one (parameter
    listeners registered), with its preset folders and both application data
    folders inside a temporary folder. */
class ProcessorFixture : public ::testing::Test
{
protected:
    ProcessorFixture()
        : folders (TestProcessor::foldersBelow (dataFolders.getRoot().getChildFile ("presets"))),
          processor (folders)
    {
        processor.registerParameterListeners();
        manager().addListener (&presetsListener);
    }

    ~ProcessorFixture() override { manager().removeListener (&presetsListener); }

    ov::pluginCore::PresetsManager& manager() { return processor.getPresetsManager(); }

    juce::MemoryBlock chunkOf (ov::pluginCore::PluginProcessor& source)
    {
        juce::MemoryBlock chunk;
        source.getStateInformation (chunk);
        return chunk;
    }

    /** A chunk in JUCE's XML chunk format around the given document text. */
    static juce::MemoryBlock chunkFromText (const juce::String& xmlText)
    {
        juce::MemoryBlock chunk;
        juce::MemoryOutputStream out (chunk, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) xmlText.getNumBytesAsUTF8());
        out.write (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
        out.writeByte (0);
        out.flush();
        return chunk;
    }

    void restore (const juce::MemoryBlock& chunk)
    {
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    }

    /** Runs one block, so that a pending reset happens. */
    void runOneBlock()
    {
        juce::AudioBuffer<float> buffer (2, 32);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    TemporaryDataFolders dataFolders;
    ov::pluginCore::PresetFolders folders;
    TestProcessor processor;
    RecordingPresetsListener presetsListener;
};

} // namespace savu::test
