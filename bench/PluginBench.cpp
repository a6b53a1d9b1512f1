#include "pluginCore/storage/ScopedDataFolderOverride.h"
#include "processor/ParameterIds.h"
#include "processor/SavuAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

namespace
{
constexpr double pluginBenchSampleRate = 48000.0;
constexpr int pluginBenchBlockSize = 512;

/** The whole plug-in as a host drives it: processBlock on the processor base
    (denormals flushed, the reset check, the effect's own block), default
    settings with the frequency-shift branch made audible too. */
void savuProcessBlock (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    // Constructing the processor creates its preset folders: keep them out of
    // the real data folders.
    const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getNonexistentChildFile ("savu-bench", {}, false);
    {
        const ov::pluginCore::ScopedDataFolderOverride folders (scratch.getChildFile ("user"), scratch.getChildFile ("common"));

        SavuAudioProcessor processor;
        processor.setRandomSeed (1);
        auto* shiftLevel = processor.apvts.getParameter (ParameterIds::freqShiftGain);
        shiftLevel->setValueNotifyingHost (shiftLevel->convertTo0to1 (50.0f));
        auto* shift = processor.apvts.getParameter (ParameterIds::freqShiftFreq);
        shift->setValueNotifyingHost (shift->convertTo0to1 (120.0f));
        processor.prepareToPlay (pluginBenchSampleRate, pluginBenchBlockSize);

        juce::AudioBuffer<float> source (2, pluginBenchBlockSize), block (2, pluginBenchBlockSize);
        juce::Random random (42);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < pluginBenchBlockSize; ++i)
                source.setSample (channel, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

        juce::MidiBuffer midi;

        for (auto _ : state)
        {
            block.makeCopyOf (source, true);
            processor.processBlock (block, midi);
            benchmark::DoNotOptimize (block.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        const auto samples = (double) state.iterations() * pluginBenchBlockSize;
        state.counters["samples/s"] = benchmark::Counter (samples, benchmark::Counter::kIsRate);
        // Seconds of audio per second of CPU: how many instances one core could run.
        state.counters["realtime"] = benchmark::Counter (samples / pluginBenchSampleRate, benchmark::Counter::kIsRate);
    }

    scratch.deleteRecursively();
}
} // namespace

BENCHMARK (savuProcessBlock)->Unit (benchmark::kMicrosecond);
