#include "engine/WetSignalProcessor.h"
#include "engine/WetSignalSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

namespace
{

constexpr double wetBenchSampleRate = 48000.0;
constexpr int wetBenchBlockSize = 512;

/** Settings fanned out as the effect processor does: every branch audible,
    typical reverb settings, the high cut ramping between two values on every
    block (so all four tone stages recompute their low-pass per sample while
    it moves). */
void applySettings (WetSignalProcessor& wet, float highCutHz)
{
    WetSignalSettings sound;
    sound.feedbackPercent = 50.0f;
    sound.diffusionPercent = 70.0f;
    sound.sizePercent = 50.0f;
    sound.lowCutHz = 40.0f;
    sound.highCutHz = highCutHz;
    sound.pitchShift1Semitones = 12.0f;
    sound.pitchShift2Semitones = -5.0f;
    sound.branchLevelPercent = { 80.0f, 80.0f, 80.0f };
    sound.freqShiftHz = 120.0f;
    sound.widthPercent = 90.0f;
    sound.modPercent = 30.0f;
    sound.applyTo (wet);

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
