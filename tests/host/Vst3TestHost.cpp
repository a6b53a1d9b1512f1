/*
 * Scans the built VST3 bundle once on construction and keeps its description only when the scan
 * finds exactly one plug-in; createInstance refuses, with a reason naming the count, unless that
 * held. componentOf and vst3IdOf reach beneath JUCE's AudioPluginInstance: one through the
 * format-extensions visitor, the other by reading a hosted parameter's id string as a number.
 */
#include "tests/host/Vst3TestHost.h"

// Steinberg's interface headers are not held to our warnings.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow")
#include <pluginterfaces/vst/ivstcomponent.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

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

Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& plugin)
{
    struct Finder : juce::ExtensionsVisitor
    {
        // Only a VST3 instance makes this visit, so an instance of any other format leaves
        // component null.
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } finder;

    plugin.getExtensions (finder);
    return finder.component;
}

std::optional<juce::uint32> vst3IdOf (juce::AudioProcessorParameter& parameter)
{
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter))
        return (juce::uint32) hosted->getParameterID().getLargeIntValue();

    return std::nullopt;
}

} // namespace savu::test
