#include "pluginCore/PluginFactory.h"

/** The entry that every format client calls to obtain a processor. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return ov::pluginCore::createProductProcessor();
}
