#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

namespace Steinberg::Vst
{
class IComponent;
}

namespace savu::test
{

/** The built VST3 plug-in (SAVU_VST3_BINARY) as a host sees it through JUCE's
    VST3PluginFormat: its bundle scanned once on construction, as a DAW's
    plug-in scan does, then as many instances of it as a test asks for.

    Message thread only. Instances may outlive neither this object nor the
    test process's JUCE initialisation.
*/
class Vst3TestHost
{
public:
    Vst3TestHost();

    /** The bundle folder that holds the binary in Contents/<architecture>/. */
    const juce::File& getBundle() const noexcept { return bundle; }

    /** How many plug-ins the scan found in the bundle: one when all is well. */
    int getNumPluginsFound() const noexcept { return numPluginsFound; }

    /** What the scan found (empty unless it found exactly one plug-in). */
    const juce::PluginDescription& getDescription() const noexcept { return description; }

    /** A new instance at 48 kHz for blocks of up to blockSize samples, not yet
        prepared to play; null, with the reason in error, when the scan did not
        find exactly one plug-in or the instance could not be made. */
    std::unique_ptr<juce::AudioPluginInstance> createInstance (int blockSize, juce::String& error);

private:
    juce::VST3PluginFormat format;
    const juce::File bundle;
    int numPluginsFound = 0;
    juce::PluginDescription description;
};

/** The VST3 component behind an instance of JUCE's VST3 hosting, for calls
    that JUCE's hosting makes only its own way; null for other formats. */
Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& plugin);

/** The VST3 id of a parameter of an instance of JUCE's VST3 hosting (which
    gives its parameters their VST3 ids); none for a parameter of another
    format. */
std::optional<juce::uint32> vst3IdOf (juce::AudioProcessorParameter& parameter);

} // namespace savu::test
