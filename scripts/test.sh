#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite:
#   setup      the packages of the program and the suite (scripts/setup.sh suite),
#   format     every C++ file against .clang-format,
#   sanitize   one build of everything (the program, its browser module, the stand-ins, the
#              benchmarks, every test) under AddressSanitizer and UndefinedBehaviorSanitizer, and
#              the whole suite, unit and end-to-end tests, run once in it,
# and beside the sanitize build, so that its waits (installs, Wine's start, the fuzzers' clock)
# fill cores the build leaves free, the checks of their own toolchains:
#   side-setup their packages (scripts/setup.sh side),
#   win32      the Win32 backends cross-compiled with mingw-w64 and their tests run under Wine
#              (scripts/test-win32.sh),
#   fuzz       the decoders' fuzz targets, each for a short bounded time (side by side);
# the suite starts once they are done, so that its real-time tests have the machine to
# themselves. Their output comes after the sanitize build.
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
    scripts/setup.sh suite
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

# The side checks, in the background; each writes its time to $side_times.
side_log=$root/build-side.log
side_times=$(mktemp)
side_running=""
cleanup() {
    # The side checks run in a process group of their own: a run that stops early ends them all.
    [ -z "$side_running" ] || kill -- "-$side_running" 2>/dev/null || true
    rm -f "$side_times"
}
trap cleanup EXIT
side_checks() {
    side_phase() {
        local name=$1 started=$SECONDS
        shift
        echo "== $name"
        "$@"
        echo "-- $name: $((SECONDS - started)) s"
        echo "$name $((SECONDS - started))" >>"$side_times"
    }
    side_phase side-setup scripts/setup.sh side
    if [ -z "${PB_SKIP_WIN32:-}" ]; then
        side_phase win32 scripts/test-win32.sh
    fi
    if [ -z "${PB_SKIP_FUZZ:-}" ]; then
        side_phase fuzz run_fuzzers
    fi
}
run_fuzzers() {
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DPB_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build-fuzz -j "$jobs"
    local fuzz_pids=() fuzz_names=() fuzzer name corpus seeds i status fuzz_failed=0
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
}
echo "== side checks (setup, win32, fuzz) beside the build; their output: $side_log"
set -m
(set -euo pipefail; side_checks) </dev/null >"$side_log" 2>&1 &
side_running=$!
set +m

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
side_status=0
wait "$side_running" || side_status=$?
side_running=""
echo "== side checks' output"
cat "$side_log"
side_names=()
side_seconds=()
while read -r name took; do
    side_names+=("$name")
    side_seconds+=("$took")
done <"$side_times"
if [ "$side_status" -ne 0 ]; then
    echo "the side checks failed (exit $side_status); the suite runs all the same" >&2
fi
echo "-- waited for the side checks until $((SECONDS - phase_start)) s into the sanitize phase"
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
for i in "${!side_names[@]}"; do
    printf '%-10s %5d s  (beside the sanitize build)\n' "${side_names[$i]}" "${side_seconds[$i]}"
done
printf '%-10s %5d s\n' "total" "$((SECONDS - run_started))"
echo
# CTest's summary closes the run.
sed -n '/% tests passed, /,$p' "$suite_dir/ctest.log"
if [ "$side_status" -ne 0 ]; then
    echo "The side checks failed: see their output above (build-side.log)."
    exit "$side_status"
fi
exit "$suite_status"
