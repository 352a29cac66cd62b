#!/usr/bin/env bash
# Sets up, builds and runs the program against the stand-in game folder and server.
# Without a display it runs under Xvfb and saves a screenshot to build/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

export QTWEBENGINE_DISABLE_SANDBOX=1
if [ -z "${DISPLAY:-}" ]; then
    Xvfb :97 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null || true' EXIT
    export DISPLAY=:97
    sleep 1
    build/src/pitboard2010 "$@" &
    app=$!
    sleep "${PB_SCREENSHOT_AFTER:-5}"
    import -window root build/screenshot.png && echo "Screenshot saved to $root/build/screenshot.png"
    kill $app 2>/dev/null || true
    wait $app 2>/dev/null || true
else
    exec build/src/pitboard2010 "$@"
fi
