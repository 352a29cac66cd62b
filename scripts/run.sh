#!/usr/bin/env bash
# Sets up, builds and runs the program against the stand-ins: a generated game folder, the
# stand-in association server on 127.0.0.1, and the stand-in game. Everything the demo writes
# stays below build/demo (its own settings folder too), so the user's real settings are untouched.
# Without a display it runs under Xvfb and saves a screenshot to build/screenshot.png.
#
#   scripts/run.sh             run the program (demo setup)
#   PB_DEMO_RESET=1 scripts/run.sh   start again from a fresh game folder and settings
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

demo="$root/build/demo"
if [ -n "${PB_DEMO_RESET:-}" ]; then
    rm -rf "$demo"
fi
mkdir -p "$demo"

pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT

# The stand-in server on a free port of 127.0.0.1.
: >"$demo/server.out"
build/testkit/server/standin-server --scenario testkit/server/scenarios/default.scn --port 0 \
    --log "$demo/server-requests.log" >"$demo/server.out" 2>&1 &
pids+=($!)
port=""
for _ in $(seq 1 50); do
    port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$demo/server.out" | head -n 1)
    [ -n "$port" ] && break
    sleep 0.1
done
if [ -z "$port" ]; then
    echo "The stand-in server did not start:" >&2
    cat "$demo/server.out" >&2
    exit 1
fi
server="http://127.0.0.1:$port/"
echo "Stand-in server: $server (requests logged to $demo/server-requests.log)"

# The demo's own settings: the servers point at the stand-in, the game folder at the generated
# one, and the last profile is the demo driver of the default scenario (account 1001, password
# "demo").
export PB_CONFIG_DIR="$demo/config"
mkdir -p "$PB_CONFIG_DIR"
chmod 700 "$PB_CONFIG_DIR"
settings="$PB_CONFIG_DIR/pitboard2010.ini"
if [ ! -f "$settings" ]; then
    cat >"$settings" <<EOF
[LastProfil]
Profil=Demo Driver
Number=1001
[Demo Driver Settings]
Numero=1001
Pseudo=Demo Driver
EOF
fi
# The stand-in game folder, made once; its archives use the generator's test passwords, which it
# also stores (enciphered) in the demo's settings.
if [ ! -d "$demo/game/RBR" ]; then
    build/testkit/gamefolder/standin-gamefolder --out "$demo/game" --store-passwords >/dev/null
fi

# The server's port changes from run to run: the program's addresses are written anew each time
# (the [Program] section is the demo's own, so it is replaced whole, keeping the stored passwords).
tmp=$(mktemp "$PB_CONFIG_DIR/.settings.XXXXXX")
awk '/^\[/ { skip = ($0 == "[Program]") } !skip { print }' "$settings" >"$tmp"
echo "[Program]" >>"$tmp"
grep -E '^(PackagePassword|ContainerPassword)=' "$settings" >>"$tmp" || true
cat >>"$tmp" <<EOF
FixedServer=$server
WebSite=$server
UploadServer=$server
LocalTestServer=$server
GamePath=$demo/game/RBR
WineRegistry=$demo/game/prefix/system.reg
EOF
mv "$tmp" "$settings"
chmod 600 "$settings"

export QTWEBENGINE_DISABLE_SANDBOX=1
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$demo/runtime}"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

if [ -z "${DISPLAY:-}" ]; then
    display=":$((90 + RANDOM % 100))"
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY="$display"
    sleep 1
    build/src/pitboard2010 "$@" &
    app=$!
    pids+=($app)
    sleep "${PB_SCREENSHOT_AFTER:-6}"
    import -window root build/screenshot.png && echo "Screenshot saved to $root/build/screenshot.png"
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
else
    build/src/pitboard2010 "$@"
fi
