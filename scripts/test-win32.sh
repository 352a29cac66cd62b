#!/usr/bin/env bash
# The Win32 backends, cross-compiled with mingw-w64 and run under Wine: builds the platform layer,
# the Win32 stand-in game and the Win32 platform tests in build-win32, makes a private Wine prefix
# for this run, runs the tests there and says in one line how many passed. Fails when the build or
# any test fails. Called by scripts/test.sh (which gives it an X display); alone, it starts a
# display of its own when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$@"
fi

# Debian's wine64 package puts the loader and the server beside each other, off PATH.
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)

# A prefix of this run's own, made once, without the first-run installers of Mono and Gecko.
prefix=$(mktemp -d "${TMPDIR:-/tmp}/pb-wine.XXXXXX")
log="$prefix.log"
export WINEPREFIX="$prefix/prefix" WINEDEBUG=-all
cleanup() {
    "$wineserver" -k >/dev/null 2>&1 || true # this prefix's server and what still runs in it
    rm -rf "$prefix" "$log"
}
trap cleanup EXIT
# The prefix is made while the build runs: most of its time is Wine's own start, not work.
WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot --init >/dev/null 2>&1 &
wineboot=$!

cmake -S . -B build-win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DPB_PLATFORM_ONLY=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-win32 -j "$(nproc)"

wait "$wineboot"

status=0
"$wine" build-win32/bin/win32-platform-tests.exe >"$log" 2>&1 || status=$?
passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log" | tail -n 1)
if [ "$status" -ne 0 ] || [ -z "$passed" ]; then
    cat "$log"
    echo "Win32 backends under Wine ($("$wine" --version)): FAILED" >&2
    exit 1
fi
echo "Win32 backends ran under Wine ($("$wine" --version)): $passed tests passed"
