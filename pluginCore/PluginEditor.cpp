/*
 * Builds the editor base around a reference to its owning processor, and in a later step sizes the
 * editor from the processor's saved width and height.
 */
#include "pluginCore/PluginEditor.h"

#include "pluginCore/PluginProcessor.h"

namespace ov::pluginCore
{

PluginEditor::PluginEditor (PluginProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      pluginProcessor (owner)
{
}

PluginEditor::~PluginEditor() = default;

void PluginEditor::initialiseEditor()
{
    setSize (pluginProcessor.getSavedEditorWidth(), pluginProcessor.getSavedEditorHeight());
}

} // namespace ov::pluginCore
