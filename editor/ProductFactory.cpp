/*
 * Supplies the framework's processor factory: each call makes a new SavuAudioProcessor whose
 * editor factory builds a SavuAudioProcessorEditor for it.
 */
#include "editor/SavuAudioProcessorEditor.h"
#include "pluginCore/plugin/PluginFactory.h"
#include "processor/SavuAudioProcessor.h"

ov::pluginCore::PluginProcessor* ov::pluginCore::createProductProcessor()
{
    return new SavuAudioProcessor ([] (SavuAudioProcessor& processor) -> PluginEditor*
    {
        return new SavuAudioProcessorEditor (processor);
    });
}
