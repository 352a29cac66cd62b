#!/usr/bin/env bash
# Start-up of the program: the time from its start to the login window, less the waits the
# start-up makes on purpose (CheckInstallation's one-second pause after the digest list), and the
# resident memory at the login window (the program, and any helper processes it started). The
# figures of the last measured build stand beside them (previous.txt). PB_BENCH_ROUNDS sets the
# number of starts (5); the best time and the median memory are reported, against the goals: the
# login window within 1.5 s of the start, at most 120 MB resident there.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
build=${PB_BUILD_DIR:-build}
probe=$build/bench/startup/startup-probe
program=$build/src/pitboard2010
generator=$build/testkit/gamefolder/standin-gamefolder
rounds=${PB_BENCH_ROUNDS:-5}
# The start-up's deliberate waits, in milliseconds.
specified_waits_ms=1000
# The goals: milliseconds to the login window, megabytes resident there.
goal_ms=1500
goal_mb=120

if [ -z "${DISPLAY:-}" ] && [ -z "${PB_BENCH_UNDER_XVFB:-}" ]; then
    export PB_BENCH_UNDER_XVFB=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PB_CONFIG_DIR="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
# The program's temporary folder and its instance lock: the bench's own.
export TMPDIR="$work/tmp"
export QTWEBENGINE_DISABLE_SANDBOX=1
mkdir -p "$PB_CONFIG_DIR" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$PB_CONFIG_DIR" "$XDG_RUNTIME_DIR" "$TMPDIR"
cat >"$PB_CONFIG_DIR/pitboard2010.ini" <<INI
[LastProfil]
Profil=Bench Driver
Number=1001
[Bench Driver Settings]
Numero=1001
Pseudo=Bench Driver
FirstStart=False
[Program]
GamePath=$work/game/RBR
WineRegistry=$work/game/prefix/system.reg
INI
chmod 600 "$PB_CONFIG_DIR/pitboard2010.ini"
# The generator adds its archive passwords to the same settings.
"$generator" --out "$work/game" --store-passwords >/dev/null

times=()
memories=()
children=()
for _ in $(seq 1 "$rounds"); do
    if ! out=$("$probe" "$root/$program"); then
        echo "The program did not show its login window" >&2
        exit 1
    fi
    read -r ms rss kids <<<"$out"
    times+=("$ms")
    memories+=("$rss")
    children+=("$kids")
done

best=$(printf '%s\n' "${times[@]}" | sort -n | head -n 1)
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
rss=$(median "${memories[@]}")
kids=$(median "${children[@]}")
own_ms=$((best - specified_waits_ms))

previous="$root/bench/startup/previous.txt"
prev_ms="" prev_rss="" prev_kids=""
if [ -f "$previous" ]; then
    read -r prev_ms prev_rss prev_kids < <(grep -v '^#' "$previous" | head -n 1)
fi
awk -v ms="$own_ms" -v total="$best" -v waits="$specified_waits_ms" -v rss="$rss" -v kids="$kids" \
    -v pms="$prev_ms" -v prss="$prev_rss" -v pkids="$prev_kids" -v goal_ms="$goal_ms" -v goal_mb="$goal_mb" 'BEGIN {
    printf "Start to login window: %d ms (%d ms less the %d ms of specified waits)", ms, total, waits
    if (pms != "") printf "; previous %d ms", pms
    printf "\n"
    printf "Resident memory at the login window: %.1f MiB", rss / 1024
    if (prss != "") printf "; previous %.1f MiB", prss / 1024
    printf "\n"
    printf "Helper processes at the login window: %.1f MiB", kids / 1024
    if (pkids != "") printf "; previous %.1f MiB", pkids / 1024
    printf "\n"
    # The goals: the whole time to the login window, its deliberate waits included, and the
    # memory there (no browser pane exists yet), the program and its helpers together.
    mb = (rss + kids) * 1024 / 1e6
    printf "result: start to login window | %d ms | <= %d ms | %s\n", total, goal_ms, (total <= goal_ms) ? "PASS" : "FAIL"
    printf "result: memory at the login window (no browser pane) | %.1f MB | <= %d MB | %s\n", mb, goal_mb, (mb <= goal_mb) ? "PASS" : "FAIL"
    exit (total <= goal_ms && mb <= goal_mb) ? 0 : 1
}'
