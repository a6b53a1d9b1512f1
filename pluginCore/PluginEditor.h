#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ov::pluginCore
{

class PluginProcessor;

/** The base of a product's editor window. The processor builds the product's
    editor through PluginProcessor::createPluginEditor and then calls
    initialiseEditor once, after the product's constructor has finished.
    Message thread only; the processor outlives every editor it creates.
*/
class PluginEditor : public juce::AudioProcessorEditor
{
public:
    explicit PluginEditor (PluginProcessor& owner);
    ~PluginEditor() override;

    /** Second construction step: gives the editor the size that the host
        state or the settings remember (PluginProcessor::getSavedEditorWidth
        and getSavedEditorHeight). */
    void initialiseEditor();

protected:
    PluginProcessor& pluginProcessor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};

} // namespace ov::pluginCore
