#include "engine/WetSignalProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

namespace
{

constexpr double wetBenchSampleRate = 48000.0;
constexpr int wetBenchBlockSize = 512;

/** Settings as the effect processor fans them out: every branch audible,
    typical reverb settings, the high cut ramping between two values on every
    block (so all four tone stages recompute their low-pass per sample while
    it moves). */
void applySettings (WetSignalProcessor& wet, float highCutHz)
{
    wet.toneStage.recirculation.setTargetValue (0.45f);
    wet.toneStage.diffusion.setTargetValue (0.7f);
    wet.toneStage.size.setTargetValue (0.45f);
    wet.toneStage.lowCut.setTargetValue (40.0f);
    wet.toneStage.highCut.setTargetValue (highCutHz);
    wet.toneStage.width.setTargetValue (0.9f);

    for (auto& branch : wet.branches)
    {
        branch->feedbackAmount.setTargetValue (0.5f);
        branch->toneStage.diffusion.setTargetValue (0.7f);
        branch->toneStage.modulationDepth.setTargetValue (0.014f);
        branch->toneStage.size.setTargetValue (0.45f);
        branch->toneStage.lowCut.setTargetValue (40.0f);
        branch->toneStage.highCut.setTargetValue (highCutHz);
        branch->setWidth (0.9f);
    }

    wet.branches[0]->setShift (12.0f, false);
    wet.branches[1]->setShift (-5.0f, false);
    wet.branches[2]->setShift (120.0f, false);

    for (auto& gain : wet.branchGains)
        gain.setTargetValue (0.8f);

    wet.engine.rate.setTargetValue (0.1f);
    wet.engine.depth.setTargetValue (0.3f);
    wet.engine.width.setTargetValue (0.9f);

    for (auto& line : wet.preDelayLines)
        line.delaySamples.setTargetValue (2400.0);
}

void wetSignalProcessor (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;

    WetSignalProcessor wet;
    wet.setRandomSeed (1);
    applySettings (wet, 12000.0f);
    wet.prepare (wetBenchSampleRate, wetBenchBlockSize);

    juce::AudioBuffer<float> source (2, wetBenchBlockSize);
    juce::AudioBuffer<float> block (2, wetBenchBlockSize);
    juce::Random random (42);

    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < wetBenchBlockSize; ++n)
            source.setSample (ch, n, 0.5f * (2.0f * random.nextFloat() - 1.0f));

    auto flip = false;

    for (auto _ : state)
    {
        flip = ! flip;
        applySettings (wet, flip ? 9000.0f : 12000.0f);
        block.makeCopyOf (source, true);
        wet.process (block);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    const auto samples = static_cast<double> (state.iterations()) * wetBenchBlockSize;
    state.counters["samples/s"] = benchmark::Counter (samples, benchmark::Counter::kIsRate);
    // Seconds of audio per second of CPU: how many times faster than real time.
    state.counters["realtime"] = benchmark::Counter (samples / wetBenchSampleRate, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK (wetSignalProcessor)->Unit (benchmark::kMicrosecond);
