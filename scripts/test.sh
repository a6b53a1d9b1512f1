#!/usr/bin/env bash
# Installs the dependencies, builds everything (plug-in, tests, benchmarks)
# and runs every test. Window tests need an X server, so CTest runs under Xvfb.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"

"$root/scripts/install-dependencies.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build"
xvfb-run -a ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
