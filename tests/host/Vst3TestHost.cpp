#include "tests/host/Vst3TestHost.h"

namespace savu::test
{

Vst3TestHost::Vst3TestHost()
    : bundle (juce::File (SAVU_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory())
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());
    numPluginsFound = found.size();

    if (numPluginsFound == 1)
        description = *found[0];
}

std::unique_ptr<juce::AudioPluginInstance> Vst3TestHost::createInstance (int blockSize, juce::String& error)
{
    if (numPluginsFound != 1)
    {
        error = juce::String (numPluginsFound) + " plug-ins found in " + bundle.getFullPathName();
        return {};
    }

    return format.createInstanceFromDescription (description, 48000.0, blockSize, error);
}

} // namespace savu::test
