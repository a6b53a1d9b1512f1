/*
 * Drives an instance's component directly through IAudioProcessor, bypassing JUCE's hosting.
 * Parameter changes queue up until the next process call, which hands them once as
 * IParameterChanges. Each bus's channel-pointer array, and the bus array itself, are copied into
 * memory that ends at a no-access page, so a read past a declared count faults. An optional play
 * position supplies a ProcessContext. Allocations made inside the plug-in's process call are
 * counted for the test to read. setupProcessing is called before process.
 */
#include "tests/host/Vst3DirectProcessor.h"

#include "tests/host/Vst3TestHost.h"
#include "tests/support/AllocationCounter.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <utility>

// Steinberg's interface headers are not held to our warnings.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow")
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace savu::test
{
namespace
{
using namespace Steinberg;

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor")

/** One parameter's changes in a block. Lives on the stack for one process
    call, so nothing is counted. */
class PointQueue final : public Vst::IParamValueQueue
{
public:
    explicit PointQueue (const Vst3DirectProcessor::Change& changeIn) : change (changeIn) {}

    // Offers no further interfaces. The fixed reference counts suit an object that lives on the
    // stack and is never deleted through release.
    tresult PLUGIN_API queryInterface (const TUID, void** object) override { return (*object = nullptr, kNoInterface); }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    Vst::ParamID PLUGIN_API getParameterId() override { return change.id; }
    int32 PLUGIN_API getPointCount() override { return (int32) change.points.size(); }

    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& valueOut) override
    {
        // Out-of-range indices are refused rather than read.
        if (! juce::isPositiveAndBelow (index, (int32) change.points.size()))
            return kResultFalse;

        // Each point is a pair of sample offset and normalised value.
        std::tie (sampleOffset, valueOut) = change.points[(size_t) index];
        return kResultTrue;
    }

    // Read-only: the plug-in cannot add points.
    tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override { return kResultFalse; }

private:
    // Refers into the Change that process keeps alive for the whole call.
    const Vst3DirectProcessor::Change& change;
};

/** The block's parameter changes, as the plug-in reads them. */
class BlockParameterChanges final : public Vst::IParameterChanges
{
public:
    explicit BlockParameterChanges (const std::vector<Vst3DirectProcessor::Change>& changes)
    {
        for (const auto& change : changes)
            queues.emplace_back (change);
    }

    tresult PLUGIN_API queryInterface (const TUID, void** object) override { return (*object = nullptr, kNoInterface); }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        // Out-of-range indices give null.
        return juce::isPositiveAndBelow (index, (int32) queues.size()) ? &queues[(size_t) index] : nullptr;
    }

    // The changes are input only, so nothing can be added.
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32&) override { return nullptr; }

private:
    std::vector<PointQueue> queues;
};

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

/** A copy of some values whose last element borders a page that the
    process may not read or write. */
template <typename Value>
class GuardedArray
{
public:
    explicit GuardedArray (const std::vector<Value>& values)
    {
        const auto page = (size_t) sysconf (_SC_PAGESIZE);
        const auto bytes = values.size() * sizeof (Value);
        // Rounds the bytes up to whole pages, then adds the guard page. With 4096-byte pages and
        // three pointers (24 bytes), that is 4096 + 4096 = 8192.
        size = (bytes + page - 1) / page * page + page;
        base = mmap (nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

        // With no mapping, data() gives null.
        if (base == MAP_FAILED)
        {
            base = nullptr;
            return;
        }

        auto* guard = static_cast<char*> (base) + size - page;
        // The last page becomes inaccessible, so any access past the copied values faults.
        mprotect (guard, page, PROT_NONE);
        // The elements end exactly at the guard: 24 bytes put them at guard − 24, and zero values
        // put them at the guard itself.
        elements = reinterpret_cast<Value*> (guard - bytes);
        std::copy (values.begin(), values.end(), elements);
    }

    ~GuardedArray()
    {
        // Unmaps the whole region, guard included.
        if (base != nullptr)
            munmap (base, size);
    }

    GuardedArray (const GuardedArray&) = delete;
    GuardedArray& operator= (const GuardedArray&) = delete;

    /** Null when the memory could not be had. */
    Value* data() const noexcept { return elements; }

private:
    void* base = nullptr;
    size_t size = 0;
    Value* elements = nullptr;
};

} // namespace

Vst3DirectProcessor::Vst3DirectProcessor (juce::AudioPluginInstance& instance)
{
    if (auto* component = componentOf (instance))
    {
        void* found = nullptr;

        // The reference queryInterface adds is the one the destructor releases.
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
    // A single point at sample offset 0.
    setParameterPoints (parameter, { { 0, normalisedValue } });
}

// Queued until the next process call. Without a VST3 id nothing is queued.
void Vst3DirectProcessor::setParameterPoints (juce::AudioProcessorParameter& parameter, std::vector<std::pair<int, double>> points)
{
    // A parameter of another instance or format has no VST3 id to send.
    if (const auto id = vst3IdOf (parameter))
        pendingChanges.push_back ({ *id, std::move (points) });
    else
        jassertfalse;
}

bool Vst3DirectProcessor::setupProcessing (double sampleRate, int maxSamplesPerBlock)
{
    // Without a processor nothing is sent and the call fails.
    if (processor == nullptr)
        return false;

    Vst::ProcessSetup setup {};
    setup.processMode = Vst::kRealtime;
    setup.symbolicSampleSize = Vst::kSample32;
    setup.maxSamplesPerBlock = maxSamplesPerBlock;
    setup.sampleRate = sampleRate;
    return processor->setupProcessing (setup) == kResultOk;
}

bool Vst3DirectProcessor::process (Bus input, Bus output, int numSamples)
{
    // One bus each way, with the counts reported as 1.
    return process (std::vector<Bus> { std::move (input) }, 1, std::vector<Bus> { std::move (output) }, 1, numSamples);
}

// The bus counts reported to the plug-in come from the arguments, not from the vectors' sizes.
bool Vst3DirectProcessor::process (const std::vector<Bus>& inputBuses, int numInputBuses,
                                   const std::vector<Bus>& outputBuses, int numOutputBuses, int numSamples)
{
    if (processor == nullptr)
        return false;

    // Pending changes are taken, so each reaches exactly one block. With no processor they stay
    // queued.
    const auto handedChanges = std::exchange (pendingChanges, {});
    BlockParameterChanges changes (handedChanges);

    // Held through unique_ptr because GuardedArray can be neither copied nor moved. The arrays
    // live until the end of this call.
    std::vector<std::unique_ptr<GuardedArray<float*>>> channelArrays;

    const auto layOut = [&channelArrays] (const std::vector<Bus>& buses)
    {
        std::vector<Vst::AudioBusBuffers> laidOut;

        for (const auto& bus : buses)
        {
            channelArrays.push_back (std::make_unique<GuardedArray<float*>> (bus.channels));
            Vst::AudioBusBuffers buffers {};
            // The reported channel count comes from the bus, not from the size of its pointer
            // array.
            buffers.numChannels = bus.numChannels;
            buffers.channelBuffers32 = channelArrays.back()->data();
            laidOut.push_back (buffers);
        }

        // The AudioBusBuffers array is guarded as well.
        return std::make_unique<GuardedArray<Vst::AudioBusBuffers>> (laidOut);
    };

    const auto inputs = layOut (inputBuses);
    const auto outputs = layOut (outputBuses);

    Vst::ProcessData data {};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = numInputBuses;
    data.numOutputs = numOutputBuses;
    data.inputs = inputs->data();
    data.outputs = outputs->data();
    data.inputParameterChanges = &changes;

    Vst::ProcessContext context {};

    // Without a position, processContext stays null.
    if (playPosition.has_value())
    {
        context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid;
        context.sampleRate = 48000.0;
        // Project and continuous time are the same position, at a fixed 120 tempo.
        context.projectTimeSamples = *playPosition;
        context.continousTimeSamples = *playPosition;
        context.tempo = 120.0;
        data.processContext = &context;
    }

    // Counts only allocations made during the plug-in's process call.
    const ScopedAllocationCounter allocations;
    const auto result = processor->process (data);
    allocationsInLastProcess = allocations.getCount();
    // Only kResultTrue counts as success.
    return result == kResultTrue;
}

} // namespace savu::test
