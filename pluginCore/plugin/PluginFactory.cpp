#include "pluginCore/plugin/PluginFactory.h"

/** The entry that every format client calls to obtain a processor; the
    client owns it from then on. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* processor = ov::pluginCore::createProductProcessor();

    // Only once the product's constructor has finished are all its
    // parameters in place to listen to.
    if (processor != nullptr)
        processor->registerParameterListeners();

    return processor;
}
