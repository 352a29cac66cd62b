#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite:
#   0. the formatting of every C++ file against .clang-format,
#   1. the Win32 backends cross-compiled with mingw-w64 and their tests run under Wine,
#   2. the decoders' fuzz targets, each for a short bounded time,
#   3. the suite under AddressSanitizer and UndefinedBehaviorSanitizer,
#   4. the suite in the normal build (its CTest summary closes the run).
# Environment: PB_FUZZ_SECONDS (default 15), PB_SKIP_SANITIZE=1, PB_SKIP_FUZZ=1, PB_SKIP_WIN32=1.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/setup.sh
jobs=$(nproc)

# Tests that drive the stand-in game need an X display; give them one of their own.
if [ -z "${PB_UNDER_XVFB:-}" ] && command -v xvfb-run >/dev/null; then
    export PB_UNDER_XVFB=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$@"
fi

echo "== Formatting"
scripts/check-format.sh

if [ -z "${PB_SKIP_WIN32:-}" ]; then
    echo "== Win32 backends (mingw-w64, run under Wine)"
    scripts/test-win32.sh
fi

if [ -z "${PB_SKIP_FUZZ:-}" ]; then
    echo "== Fuzzing the decoders"
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DPB_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build-fuzz -j "$jobs"
    for fuzzer in build-fuzz/fuzz/fuzz_*; do
        [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
        name=$(basename "$fuzzer")
        corpus="build-fuzz/corpus/$name"
        mkdir -p "$corpus"
        seeds="$root/fuzz/seeds/${name#fuzz_}"
        [ -d "$seeds" ] || seeds=""
        echo "-- $name"
        "$fuzzer" -max_total_time="${PB_FUZZ_SECONDS:-15}" -timeout=5 -rss_limit_mb=2048 \
            -print_final_stats=0 "$corpus" $seeds 2>&1 | tail -n 2
    done
fi

if [ -z "${PB_SKIP_SANITIZE:-}" ]; then
    echo "== Test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
    cmake -S . -B build-asan -G Ninja -DPB_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
    cmake --build build-asan -j "$jobs"
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 300 -LE no-sanitize
fi

echo "== Test suite"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 300
