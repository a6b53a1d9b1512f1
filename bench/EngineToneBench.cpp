#include "engine/AllPassDiffuser.h"
#include "engine/ToneStage.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

namespace
{

constexpr double toneBenchSampleRate = 48000.0;
constexpr int toneBenchBlockSize = 512;

/** A stereo block of noise and a working copy that each iteration refills. */
struct NoiseBlock
{
    NoiseBlock()
    {
        juce::Random random (42);

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < toneBenchBlockSize; ++n)
                source.setSample (ch, n, 2.0f * random.nextFloat() - 1.0f);
    }

    void refill() noexcept { working.makeCopyOf (source, true); }

    juce::AudioBuffer<float> source { 2, toneBenchBlockSize };
    juce::AudioBuffer<float> working { 2, toneBenchBlockSize };
};

void reportSampleRate (benchmark::State& state)
{
    state.counters["samples/s"] = benchmark::Counter (static_cast<double> (state.iterations()) * toneBenchBlockSize,
                                                      benchmark::Counter::kIsRate);
}

// The diffuser sample by sample with the feedback branches' settings: full
// diffusion, slow modulation of every delay. (The branches run it stretch by
// stretch; the whole-plug-in benchmark covers that.)
void allPassDiffuser (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;

    AllPassDiffuser diffuser;
    diffuser.setRandomSeed (1);
    diffuser.prepare (toneBenchSampleRate);
    diffuser.setDiffusion (1.0f);
    diffuser.setModulationDepth (0.02f);
    diffuser.setLfoRate (0.002f);

    NoiseBlock block;

    for (auto _ : state)
    {
        block.refill();
        auto* left = block.working.getWritePointer (0);
        auto* right = block.working.getWritePointer (1);

        for (int n = 0; n < toneBenchBlockSize; ++n)
        {
            float firstLeft = 0.0f, firstRight = 0.0f;
            diffuser.process (left[n], right[n], firstLeft, firstRight);
            benchmark::DoNotOptimize (firstLeft);
            benchmark::DoNotOptimize (firstRight);
        }

        benchmark::DoNotOptimize (block.working.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    reportSampleRate (state);
}

// The tone stage with settings that hold still (the common case) and with
// both cut-offs ramping on every block (coefficients recomputed per sample).
void toneStage (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto rampingCutoffs = state.range (0) != 0;

    ToneStage stage;
    stage.setRandomSeed (1);
    stage.recirculation.setTargetValue (0.45f);
    stage.size.setTargetValue (0.45f);
    stage.diffusion.setTargetValue (0.7f);
    stage.width.setTargetValue (0.8f);
    stage.lowCut.setTargetValue (40.0f);
    stage.highCut.setTargetValue (12000.0f);
    stage.modulationDepth.setTargetValue (0.014f);
    stage.lfoRate.setTargetValue (0.002f);
    stage.prepare (toneBenchSampleRate);

    NoiseBlock block;
    auto flip = false;

    for (auto _ : state)
    {
        if (rampingCutoffs)
        {
            flip = ! flip;
            stage.lowCut.setTargetValue (flip ? 60.0f : 40.0f);
            stage.highCut.setTargetValue (flip ? 10000.0f : 12000.0f);
        }

        block.refill();
        stage.process (block.working);
        benchmark::DoNotOptimize (block.working.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    reportSampleRate (state);
}

} // namespace

BENCHMARK (allPassDiffuser);
BENCHMARK (toneStage)->Arg (0)->Arg (1)->ArgName ("rampingCutoffs");
