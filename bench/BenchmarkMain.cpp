#include <benchmark/benchmark.h>

// The one entry point of savu_bench; every other file in this folder only
// registers benchmarks.
BENCHMARK_MAIN();
