#include "pluginCore/storage/ScopedDataFolderOverride.h"
#include "processor/NoteDivisions.h"
#include "processor/ParameterIds.h"
#include "processor/SavuAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <array>
#include <thread>

namespace
{
constexpr int resetBenchBlockSize = 128;
constexpr std::array<double, 3> resetBenchSampleRates { 44100.0, 96000.0, 192000.0 };

enum class PreDelayLines
{
    asPrepared,
    grownToTheLongest
};

enum class Block
{
    ordinary,
    afterReset
};

void setParameter (SavuAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** A host at the slowest tempo the pre-delay follows, in 4/32 so that a
    quarter note lasts eight beats, stopped. */
struct SlowestTempo final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        position.setBpm (10.0);
        position.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 32 });
        return position;
    }
};

/** Runs blocks until the pre-delay grower has delivered lines for the
    longest pre-delay (the longest synced division at the slowest tempo in
    4/32 reaches beyond it, and is held there). */
bool growPreDelayLines (SavuAudioProcessor& processor, double sampleRate, juce::AudioBuffer<float>& block, juce::MidiBuffer& midi)
{
    setParameter (processor, ParameterIds::predelaySyncOption, 1.0f);
    setParameter (processor, ParameterIds::predelayNoteTime, (float) (numSyncedNoteDivisions - 1));

    const auto longest = (int) (SavuAudioProcessor::longestPreDelaySeconds * sampleRate);

    for (int attempt = 0; attempt < 2000; ++attempt)
    {
        block.clear();
        processor.processBlock (block, midi);

        if (processor.getWetSignalProcessor().preDelayLines[0].getSize() > longest)
            return true;

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    return false;
}

/** What a reset costs the audio thread. The block after a reset (after a
    state or preset load, at the end of a host bypass, on a transport jump)
    next to an ordinary block, in 128-sample blocks, with the pre-delay lines
    as prepared (four seconds) and grown to the longest pre-delay.
    A reset block should cost no more than about an ordinary one. */
void savuResetBlock (benchmark::State& state)
{
    const auto sampleRate = resetBenchSampleRates[(size_t) state.range (0)];
    const auto lines = (PreDelayLines) state.range (1);
    const auto kind = (Block) state.range (2);

    const juce::ScopedJuceInitialiser_GUI juce;

    // Constructing the processor creates its preset folders: keep them out of
    // the real data folders.
    const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getNonexistentChildFile ("savu-bench", {}, false);
    {
        const ov::pluginCore::ScopedDataFolderOverride folders (scratch.getChildFile ("user"), scratch.getChildFile ("common"));

        SavuAudioProcessor processor;
        SlowestTempo host;
        processor.setPlayHead (&host);
        processor.setRandomSeed (1);
        setParameter (processor, ParameterIds::freqShiftGain, 50.0f);
        setParameter (processor, ParameterIds::freqShiftFreq, 120.0f);
        processor.prepareToPlay (sampleRate, resetBenchBlockSize);

        juce::AudioBuffer<float> source (2, resetBenchBlockSize), block (2, resetBenchBlockSize);
        juce::MidiBuffer midi;

        if (lines == PreDelayLines::grownToTheLongest && ! growPreDelayLines (processor, sampleRate, block, midi))
        {
            state.SkipWithError ("the pre-delay lines did not grow");
            return;
        }

        juce::Random random (42);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < resetBenchBlockSize; ++i)
                source.setSample (channel, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

        // Some seconds of sound first, so that every memory holds audio.
        for (int i = 0; i < (int) (3.0 * sampleRate) / resetBenchBlockSize; ++i)
        {
            block.makeCopyOf (source, true);
            processor.processBlock (block, midi);
        }

        for (auto _ : state)
        {
            block.makeCopyOf (source, true);

            if (kind == Block::afterReset)
                processor.reset();

            processor.processBlock (block, midi);
            benchmark::DoNotOptimize (block.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        state.counters["budget us"] = 1.0e6 * resetBenchBlockSize / sampleRate;
        state.counters["pre-delay line s"] = processor.getWetSignalProcessor().preDelayLines[0].getSize() / sampleRate;
    }

    scratch.deleteRecursively();
}

void resetBenchCases (benchmark::internal::Benchmark* bench)
{
    bench->ArgNames ({ "rate", "grownPreDelay", "afterReset" });

    for (int rate = 0; rate < (int) resetBenchSampleRates.size(); ++rate)
        for (auto lines : { PreDelayLines::asPrepared, PreDelayLines::grownToTheLongest })
            for (auto kind : { Block::ordinary, Block::afterReset })
                bench->Args ({ rate, (int) lines, (int) kind });
}
} // namespace

BENCHMARK (savuResetBlock)->Apply (resetBenchCases)->Unit (benchmark::kMicrosecond);
