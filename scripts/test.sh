#!/usr/bin/env bash
# Installs the dependencies, builds everything (plug-in, tests, benchmarks)
# and runs every test. Window tests need an X server, so CTest runs under Xvfb;
# -noreset keeps the server from resetting between test processes, which
# could drop a process that connects in the middle of a reset.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"

"$root/scripts/install-dependencies.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build"
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

# Fuzz the state restore and the preset loader for a bounded time: a clang
# build of the framework alone (JUCE uninstrumented), with libFuzzer and
# AddressSanitizer. A crash fails the script; its input is kept in
# build-fuzz/artifacts/. The fuzzer works on a copy of the seed corpus, so
# what it adds is never committed.
fuzz_build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSAVU_BUILD_FUZZERS=ON
cmake --build "$fuzz_build" --target state_fuzzer

fuzz_work="$(mktemp -d)"
trap 'rm -rf "$fuzz_work"' EXIT
cp -r "$root/tests/fuzz/corpus" "$fuzz_work/corpus"
mkdir -p "$fuzz_build/artifacts"
(cd "$fuzz_work" && TMPDIR="$fuzz_work" "$fuzz_build/tests/fuzz/state_fuzzer" \
    -max_total_time=60 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$fuzz_build/artifacts/" corpus)
