#include "tests/host/Vst3DirectProcessor.h"

#include "tests/host/Vst3TestHost.h"

// Steinberg's interface headers are not held to our warnings.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow")
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace savu::test
{
namespace
{
using namespace Steinberg;

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor")

/** One parameter's change: a single point at the block's first sample.
    Lives on the stack for one process call, so nothing is counted. */
class SinglePointQueue final : public Vst::IParamValueQueue
{
public:
    SinglePointQueue (Vst::ParamID idIn, double valueIn) : id (idIn), value (valueIn) {}

    tresult PLUGIN_API queryInterface (const TUID, void** object) override { return (*object = nullptr, kNoInterface); }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return 1; }

    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& valueOut) override
    {
        if (index != 0)
            return kResultFalse;

        sampleOffset = 0;
        valueOut = value;
        return kResultTrue;
    }

    tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override { return kResultFalse; }

private:
    Vst::ParamID id;
    double value;
};

/** The block's parameter changes, as the plug-in reads them. */
class BlockParameterChanges final : public Vst::IParameterChanges
{
public:
    explicit BlockParameterChanges (const std::vector<std::pair<juce::uint32, double>>& changes)
    {
        for (const auto& [id, value] : changes)
            queues.emplace_back (id, value);
    }

    tresult PLUGIN_API queryInterface (const TUID, void** object) override { return (*object = nullptr, kNoInterface); }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return juce::isPositiveAndBelow (index, (int32) queues.size()) ? &queues[(size_t) index] : nullptr;
    }

    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32&) override { return nullptr; }

private:
    std::vector<SinglePointQueue> queues;
};

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

} // namespace

Vst3DirectProcessor::Vst3DirectProcessor (juce::AudioPluginInstance& instance)
{
    if (auto* component = componentOf (instance))
    {
        void* found = nullptr;

        if (component->queryInterface (Vst::IAudioProcessor::iid, &found) == kResultOk)
            processor = static_cast<Vst::IAudioProcessor*> (found);
    }
}

Vst3DirectProcessor::~Vst3DirectProcessor()
{
    if (processor != nullptr)
        processor->release();
}

void Vst3DirectProcessor::setParameter (juce::AudioProcessorParameter& parameter, double normalisedValue)
{
    // A parameter of another instance or format has no VST3 id to send.
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter))
        pendingChanges.emplace_back ((juce::uint32) hosted->getParameterID().getLargeIntValue(), normalisedValue);
    else
        jassertfalse;
}

bool Vst3DirectProcessor::process (Bus input, Bus output, int numSamples)
{
    if (processor == nullptr)
        return false;

    BlockParameterChanges changes (pendingChanges);
    pendingChanges.clear();

    Vst::AudioBusBuffers inputs {}, outputs {};
    inputs.numChannels = input.numChannels;
    inputs.channelBuffers32 = input.channels.data();
    outputs.numChannels = output.numChannels;
    outputs.channelBuffers32 = output.channels.data();

    Vst::ProcessData data {};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputs;
    data.outputs = &outputs;
    data.inputParameterChanges = &changes;

    return processor->process (data) == kResultTrue;
}

} // namespace savu::test
