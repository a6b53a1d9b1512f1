/*
 * Times three stereo effect processors on the same fixed-seed noise, in 512-sample blocks at 48
 * kHz, and reports each one's throughput in samples per second. Each benchmark sets its
 * processor's parameters and prepares it. Each iteration then copies the saved noise into a
 * working block, runs the processor over that block in place, and keeps the result alive with
 * DoNotOptimize. The grain pitch shifter is registered twice, and its benchmark argument picks the
 * second argument of setShift.
 */
#include "engine/FrequencyShifterChannel.h"
#include "engine/GrainPitchShifter.h"
#include "engine/ModulatedDelayEngine.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace
{

constexpr double benchSampleRate = 48000.0;
constexpr int blockSize = 512;

/** A stereo block of noise, refreshed by nothing: the processors only need
    something that is not silence. */
struct StereoBlock
{
    StereoBlock()
    {
        juce::Random random (42);

        for (int n = 0; n < blockSize; ++n)
        {
            source[0][static_cast<size_t> (n)] = 2.0f * random.nextFloat() - 1.0f;
            source[1][static_cast<size_t> (n)] = 2.0f * random.nextFloat() - 1.0f;
        }
    }

    // Processing overwrites the working block, so each iteration starts by copying the saved noise
    // back over it; without this, each pass would feed on the previous pass's output.
    void refill() noexcept { channels = source; }

    std::array<std::array<float, blockSize>, 2> source {};
    std::array<std::array<float, blockSize>, 2> channels {};
};

void reportRate (benchmark::State& state)
{
    // kIsRate divides the count by the elapsed time: 1000 iterations of 512 samples in 0.01 s
    // report 51.2 million samples per second.
    state.counters["samples/s"] = benchmark::Counter (static_cast<double> (state.iterations()) * blockSize,
                                                      benchmark::Counter::kIsRate);
}

void modulatedDelayEngine (benchmark::State& state)
{
    ModulatedDelayEngine engine;
    engine.rate.setTargetValue (0.5f);
    engine.depth.setTargetValue (0.6f);
    engine.width.setTargetValue (0.8f);
    engine.prepare (benchSampleRate, blockSize);

    StereoBlock block;

    for (auto _ : state)
    {
        block.refill();

        engine.process (block.channels[0].data(), block.channels[1].data(), static_cast<int> (blockSize));

        benchmark::DoNotOptimize (block.channels);
    }

    reportRate (state);
}

void grainPitchShifter (benchmark::State& state)
{
    GrainPitchShifter shifter;
    shifter.setGrainFactor (1.5f);
    // range(0) is the 0 or 1 given by the Arg calls in the registrations below; only 1 passes
    // true.
    shifter.setShift (7.0f, state.range (0) != 0);
    shifter.width = 0.8f;
    shifter.prepare (benchSampleRate);

    StereoBlock block;

    for (auto _ : state)
    {
        block.refill();

        for (size_t n = 0; n < blockSize; ++n)
            shifter.processSample (block.channels[0][n], block.channels[1][n]);

        benchmark::DoNotOptimize (block.channels);
    }

    reportRate (state);
}

void frequencyShifter (benchmark::State& state)
{
    std::array<FrequencyShifterChannel, 2> channels;

    for (auto& channel : channels)
    {
        channel.prepare (benchSampleRate, blockSize);
        channel.setFrequency (250.0f);
    }

    StereoBlock block;

    for (auto _ : state)
    {
        block.refill();

        // processSample takes and returns one sample at a time, so channel c of the array runs
        // through column c of the block sample by sample.
        for (size_t c = 0; c < 2; ++c)
            for (auto& sample : block.channels[c])
                sample = channels[c].processSample (sample);

        benchmark::DoNotOptimize (block.channels);
    }

    reportRate (state);
}

} // namespace

BENCHMARK (modulatedDelayEngine)->Name ("ModulatedDelayEngine/stereo512");
BENCHMARK (grainPitchShifter)->Name ("GrainPitchShifter/stereo512/fifthUp")->Arg (0);
BENCHMARK (grainPitchShifter)->Name ("GrainPitchShifter/stereo512/fifthUpReversed")->Arg (1);
BENCHMARK (frequencyShifter)->Name ("FrequencyShifter/stereo512");
