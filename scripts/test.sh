#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite:
#   setup      the packages (scripts/setup.sh),
#   format     every C++ file against .clang-format,
#   win32      the Win32 backends cross-compiled with mingw-w64 and their tests run under Wine
#              (scripts/test-win32.sh),
#   fuzz       the decoders' fuzz targets, each for a short bounded time (side by side),
#   sanitize   one build of everything (the program, its browser module, the stand-ins, the
#              benchmarks, every test) under AddressSanitizer and UndefinedBehaviorSanitizer, and
#              the whole suite, unit and end-to-end tests, run once in it,
#   release    only with PB_RELEASE=1: the normal build of the program, the stand-ins and the
#              benchmarks (the run command's build; it runs no test, and on two cores it would
#              take a third of the time the command may take).
# Each phase says how long it took, and a table of them comes before CTest's summary, which
# closes the run.
# Environment: PB_FUZZ_SECONDS (default 15), PB_SKIP_WIN32=1, PB_SKIP_FUZZ=1, PB_RELEASE=1,
# PB_SKIP_SANITIZE=1 (then the suite runs in a normal build instead).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

phase_names=()
phase_seconds=()
phase_start=0
begin_phase() {
    echo "== $1"
    phase_names+=("$1")
    phase_start=$SECONDS
}
end_phase() {
    local took=$((SECONDS - phase_start))
    phase_seconds+=("$took")
    echo "-- ${phase_names[-1]}: ${took} s"
}

# Tests that drive the stand-in game need an X display; give them one of their own. The set-up
# runs before, since it may install Xvfb itself; its time is handed on to the run under Xvfb.
if [ -z "${PB_UNDER_XVFB:-}" ]; then
    begin_phase "setup"
    scripts/setup.sh
    end_phase
    if command -v xvfb-run >/dev/null; then
        export PB_UNDER_XVFB=1 PB_SETUP_SECONDS="${phase_seconds[0]}"
        exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$@"
    fi
else
    phase_names+=("setup")
    phase_seconds+=("${PB_SETUP_SECONDS:-0}")
fi

jobs=$(nproc)
run_started=$((SECONDS - ${phase_seconds[0]}))

begin_phase "format"
scripts/check-format.sh
end_phase

if [ -z "${PB_SKIP_WIN32:-}" ]; then
    begin_phase "win32"
    scripts/test-win32.sh
    end_phase
fi

if [ -z "${PB_SKIP_FUZZ:-}" ]; then
    begin_phase "fuzz"
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DPB_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build-fuzz -j "$jobs"
    fuzz_pids=()
    fuzz_names=()
    for fuzzer in build-fuzz/fuzz/fuzz_*; do
        [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
        name=$(basename "$fuzzer")
        corpus="build-fuzz/corpus/$name"
        mkdir -p "$corpus"
        seeds="$root/fuzz/seeds/${name#fuzz_}"
        [ -d "$seeds" ] || seeds=""
        "$fuzzer" -max_total_time="${PB_FUZZ_SECONDS:-15}" -timeout=5 -rss_limit_mb=2048 \
            -print_final_stats=0 "$corpus" $seeds >"build-fuzz/$name.log" 2>&1 &
        fuzz_pids+=($!)
        fuzz_names+=("$name")
    done
    fuzz_failed=0
    for i in "${!fuzz_pids[@]}"; do
        status=0
        wait "${fuzz_pids[$i]}" || status=$?
        echo "-- ${fuzz_names[$i]}"
        tail -n 2 "build-fuzz/${fuzz_names[$i]}.log"
        if [ "$status" -ne 0 ]; then
            echo "${fuzz_names[$i]} failed (exit $status); its log: build-fuzz/${fuzz_names[$i]}.log" >&2
            fuzz_failed=1
        fi
    done
    [ "$fuzz_failed" -eq 0 ]
    end_phase
fi

# The suite: every test, once. Under the sanitizers unless they are skipped.
if [ -z "${PB_SKIP_SANITIZE:-}" ]; then
    suite_dir=build-asan
    begin_phase "sanitize"
    # Line tables are all the sanitizers' reports need, and they compile faster than full debug info.
    cmake -S . -B "$suite_dir" -G Ninja -DPB_SANITIZE=ON -DPB_UNITY=ON -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS_DEBUG=-g1 >/dev/null
else
    suite_dir=build-tests
    begin_phase "suite"
    cmake -S . -B "$suite_dir" -G Ninja -DPB_UNITY=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$suite_dir" -j "$jobs"
built=$SECONDS
echo "-- built in $((built - phase_start)) s"
suite_status=0
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$suite_dir" -j "$jobs" --output-on-failure --timeout 300 2>&1 |
    tee "$suite_dir/ctest.log" || suite_status=$?
end_phase

if [ -n "${PB_RELEASE:-}" ]; then
    begin_phase "release"
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPB_TESTS=OFF >/dev/null
    cmake --build build -j "$jobs"
    end_phase
fi

echo "== Times"
for i in "${!phase_names[@]}"; do
    printf '%-10s %5d s\n' "${phase_names[$i]}" "${phase_seconds[$i]}"
done
printf '%-10s %5d s\n' "total" "$((SECONDS - run_started))"
echo
# CTest's summary closes the run.
sed -n '/% tests passed, /,$p' "$suite_dir/ctest.log"
exit "$suite_status"
