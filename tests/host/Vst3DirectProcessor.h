#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <utility>
#include <vector>

namespace Steinberg::Vst
{
class IAudioProcessor;
}

namespace savu::test
{

/** Calls a VST3 plug-in's IAudioProcessor::process itself, with the input
    and output buses laid out channel by channel as the test says, whatever
    the arrangement: what a host does that hands a bus another number of
    channels than it arranged. JUCE's own VST3 hosting always hands the
    arrangement's.

    The instance comes from JUCE's VST3 hosting, which arranges the buses and
    turns processing on in prepareToPlay; from then on the test processes
    through this object only. Parameter changes reach the plug-in with the
    next block, at its first sample, as a host's automation does.

    Message thread (the test's), as JUCE's hosting is used there.
*/
class Vst3DirectProcessor
{
public:
    /** instance: a VST3 instance from JUCE's hosting, prepared to play. */
    explicit Vst3DirectProcessor (juce::AudioPluginInstance& instance);
    ~Vst3DirectProcessor();

    /** False when the instance has no VST3 audio processor to call. */
    bool isValid() const noexcept { return processor != nullptr; }

    /** Hands the plug-in the parameter's new normalised value with the next block. */
    void setParameter (juce::AudioProcessorParameter& parameter, double normalisedValue);

    /** Hands the plug-in a queue of points for the parameter with the next
        block: (sample offset, normalised value), in order. */
    void setParameterPoints (juce::AudioProcessorParameter& parameter, std::vector<std::pair<int, double>> points);

    /** IAudioProcessor::setupProcessing with 32-bit samples in real time, as
        a host calls it while the plug-in is inactive; true when the plug-in
        reports that it took the setup. */
    bool setupProcessing (double sampleRate, int maxSamplesPerBlock);

    /** From the next block on, the host's transport plays at 120 bpm, the
        block starting at this sample position; none: no process context. */
    void setPlayPosition (std::optional<juce::int64> samplePosition) noexcept { playPosition = samplePosition; }

    /** How many heap allocations the plug-in made in the last process call,
        on the calling thread (what the test lays out is made before it). */
    int getAllocationsInLastProcess() const noexcept { return allocationsInLastProcess; }

    /** What the host hands one bus: the first numChannels of channels
        (null ones included). Pointers beyond them are there only to see
        that the plug-in leaves them alone. */
    struct Bus
    {
        Bus (std::vector<float*> channelsIn) : channels (std::move (channelsIn)), numChannels ((int) channels.size()) {}
        Bus (std::vector<float*> channelsIn, int numChannelsIn) : channels (std::move (channelsIn)), numChannels (numChannelsIn) {}

        std::vector<float*> channels;
        int numChannels;
    };

    /** One block of numSamples on one input and one output bus; true when
        the plug-in reports success. */
    bool process (Bus input, Bus output, int numSamples);

    /** One block with the bus arrays laid out by hand and the bus counts
        handed as given, whatever the arrays hold (a negative count too):
        buses beyond a count are there only to see that the plug-in leaves
        them alone.

        Every array handed (each bus array, each bus's channel pointers)
        ends where a page begins that the process may not touch, so that
        reading one element past what the test laid out faults at once. */
    bool process (const std::vector<Bus>& inputBuses, int numInputBuses,
                  const std::vector<Bus>& outputBuses, int numOutputBuses, int numSamples);

    /** One queue of parameter changes: the parameter's VST3 id and its
        points (sample offset, normalised value). */
    struct Change
    {
        juce::uint32 id;
        std::vector<std::pair<int, double>> points;
    };

private:
    Steinberg::Vst::IAudioProcessor* processor = nullptr; // one reference of our own
    std::vector<Change> pendingChanges;
    std::optional<juce::int64> playPosition;
    int allocationsInLastProcess = 0;

    JUCE_DECLARE_NON_COPYABLE (Vst3DirectProcessor)
    JUCE_DECLARE_NON_MOVEABLE (Vst3DirectProcessor)
};

} // namespace savu::test
