#!/usr/bin/env bash
# Builds and runs the benchmarks (speed goals are checked here, never in the tests), each once,
# then prints a summary table of their goals. A benchmark states each goal it checks on a line
#   result: <what> | <figure> | <goal> | PASS or FAIL
# The benchmarks that need a display run under xvfb-run when there is none.
#
# Environment: PB_BENCH_ONLY="rallyreport startup ..." runs only the benchmarks of those bench/
# folders.
set -euo pipefail
cd "$(dirname "$0")/.."
# The suite's packages: a fresh build folder configures the tests too, one benchmark needs Google
# Benchmark, another strace, and xvfb-run needs xauth.
scripts/setup.sh suite
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

results=$(mktemp)
output=$(mktemp)
trap 'rm -f "$results" "$output"' EXIT
status=0

chosen() {
    [ -z "${PB_BENCH_ONLY:-}" ] && return 0
    local folder
    for folder in $PB_BENCH_ONLY; do
        [ "$folder" = "$1" ] && return 0
    done
    return 1
}

# Runs one benchmark, shows its output and keeps its result lines; a benchmark that fails without
# saying which goal it missed gets a line of its own.
run() {
    local name=$1
    shift
    echo "== $name"
    local code=0
    "$@" 2>&1 | tee "$output" || code=$?
    grep '^result: ' "$output" >>"$results" || true
    if [ "$code" -ne 0 ]; then
        status=1
        if ! grep -q '^result: .*| FAIL' "$output"; then
            echo "result: $name | - | - | FAIL (exit status $code)" >>"$results"
        fi
    fi
}

shopt -s nullglob
for bench in build/bench/*/bench-*; do
    [ -f "$bench" ] && [ -x "$bench" ] || continue
    chosen "$(basename "$(dirname "$bench")")" || continue
    if [ -z "${DISPLAY:-}" ]; then
        run "$(basename "$bench")" xvfb-run -a -s "-screen 0 1280x1024x24" "$bench"
    else
        run "$(basename "$bench")" "$bench"
    fi
done
for script in bench/*/run.sh; do
    chosen "$(basename "$(dirname "$script")")" || continue
    run "$script" bash "$script"
done

echo
echo "== Summary"
sed 's/^result: //' "$results" | awk -F ' [|] ' '
    { for (i = 1; i <= 4; ++i) { cell[NR, i] = $i; if (length($i) > width[i]) width[i] = length($i) } }
    END {
        split("measure|figure|goal|verdict", head, "|")
        for (i = 1; i <= 4; ++i) if (length(head[i]) > width[i]) width[i] = length(head[i])
        format = "%-" width[1] "s  %-" width[2] "s  %-" width[3] "s  %s\n"
        printf format, head[1], head[2], head[3], head[4]
        for (r = 1; r <= NR; ++r) printf format, cell[r, 1], cell[r, 2], cell[r, 3], cell[r, 4]
    }'
exit $status
