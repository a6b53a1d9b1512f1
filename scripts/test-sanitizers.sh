#!/usr/bin/env bash
# Builds everything with gcc's sanitizers and runs every test under them, as
# scripts/test.sh runs them (Xvfb, every test in a process of its own):
#   build-asan/  AddressSanitizer with UndefinedBehaviorSanitizer (and the
#                leak check at each process's exit)
#   build-tsan/  ThreadSanitizer
# Either run alone: scripts/test-sanitizers.sh asan (or tsan).
#
# A report ends the test process that made it, so the test fails even though
# CTest hides the output of passing tests; a report that slips past that
# (printed by a process that still exits cleanly) is found in CTest's log
# afterwards. The only reports allowed are those suppressed by name in
# scripts/sanitizers/: faults inside JUCE and system libraries, each with
# the reason it is not ours. The script ends non-zero if either run fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
suppressions="$root/scripts/sanitizers"
runs=("$@")
[ ${#runs[@]} -gt 0 ] || runs=(asan tsan)

"$root/scripts/install-dependencies.sh"

# Common to every sanitizer: a report ends the process (exit code 1, or 66
# from ThreadSanitizer) with symbolised stacks.
common="halt_on_error=1:print_stacktrace=1:symbolize=1:print_suppressions=0"
export UBSAN_OPTIONS="$common:report_error_type=1:suppressions=$suppressions/ubsan.supp"
export LSAN_OPTIONS="print_suppressions=0:suppressions=$suppressions/lsan.supp"
# The quarantine keeps freed memory from reuse for a while, which is what
# catches a use after free: left at its default size on purpose.
export ASAN_OPTIONS="$common:detect_leaks=1:check_initialization_order=1"
export TSAN_OPTIONS="$common:second_deadlock_stack=1:suppressions=$suppressions/tsan.supp"

run() {
    local name="$1" sanitizers="$2"
    local build="$root/build-$name"
    local started=$SECONDS

    echo "== $name: -fsanitize=$sanitizers in $build"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
        -DSAVU_SANITIZE="$sanitizers" -DSAVU_BUILD_BENCHMARKS=OFF
    cmake --build "$build"
    echo "== $name: built in $(( (SECONDS - started) / 60 )) min"

    local status=0
    xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
        ctest --test-dir "$build" --output-on-failure -j "$(nproc)" || status=1

    # Every test's output, passing or not.
    local log="$build/Testing/Temporary/LastTest.log"
    if grep -E -n "(ERROR|WARNING): (Address|Leak|Thread)Sanitizer|runtime error:" "$log"; then
        echo "== $name: sanitizer reports in $log (above)"
        status=1
    fi

    echo "== $name: $( [ $status -eq 0 ] && echo clean || echo FAILED ) after $(( (SECONDS - started) / 60 )) min"
    return $status
}

failed=()
for name in "${runs[@]}"; do
    case "$name" in
        asan) run asan address,undefined || failed+=(asan) ;;
        tsan) run tsan thread || failed+=(tsan) ;;
        *) echo "unknown run: $name (asan or tsan)" >&2; exit 2 ;;
    esac
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "sanitizer runs failed: ${failed[*]}" >&2
    exit 1
fi
