#!/usr/bin/env bash
# Builds and runs the benchmarks (speed goals are checked here, never in the tests).
# The game-memory benchmark needs a display: without one it runs under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
shopt -s nullglob
status=0
for bench in build/bench/*/bench-*; do
    [ -f "$bench" ] || continue
    [ -x "$bench" ] || continue
    echo "== $(basename "$bench")"
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1280x1024x24" "$bench" || status=1
    else
        "$bench" || status=1
    fi
done
for script in bench/*/run.sh; do
    echo "== $script"
    bash "$script" || status=1
done
exit $status
