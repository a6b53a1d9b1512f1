#include "pluginCore/PluginFactory.h"
#include "processor/SavuAudioProcessor.h"

ov::pluginCore::PluginProcessor* ov::pluginCore::createProductProcessor()
{
    return new SavuAudioProcessor();
}
