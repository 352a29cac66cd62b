#!/usr/bin/env bash
# Sets up, builds and runs the program against the stand-ins: a generated game folder, the
# stand-in association server on 127.0.0.1 (testkit/server/scenarios/default.scn: an official
# rally and a public session whose stages start a few minutes after this script), and the
# stand-in game, which the program starts through its launcher setting and which plays each stage
# by itself. Everything the demo writes stays below build/demo (its own settings folder too), so
# the user's real settings are untouched.
#
#   scripts/run.sh                       run the program (demo setup)
#
# Environment (an on/off option is on with 1 and off with 0, empty or unset; a value the run cannot
# use is refused, with a display or without, before anything is installed, built or started, and
# then so is a DISPLAY that no X server answers on; with a display, an option that only the demo
# without one uses is named as ignored):
#   PB_DEMO_RESET=1          start again from a fresh game folder and settings
#   PB_SCREENSHOT_AFTER=N    without a display: whole seconds from the program's start until
#                            build/screenshot.png (default 12: the main window after the login;
#                            240 with PB_DEMO_RALLY=1), taken once the demo's own steps are done
#   PB_SCREENSHOTS="S ..."   without a display: also a screenshot at each of these whole seconds
#                            from the program's start, saved to build/screenshot-<S>s.png
#                            (the program is ended once build/screenshot.png and all of these are
#                            taken: the run lasts until the latest of PB_SCREENSHOT_AFTER and these)
#   PB_DEMO_LOGIN=MODE       without a display: how the demo driver logs in when xdotool is
#                            installed: championship (the default), public, alone, or 0 to leave
#                            the login window as it is; the login window, its password typed, is
#                            saved to build/screenshot-login.png
#   PB_DEMO_RALLY=1          without a display, after the championship login: the demo driver
#                            enters the official rally and presses GO for its first stage, as a
#                            user would with the mouse; screenshots of the rally just entered, of
#                            the stage under way and of its results (build/screenshot-rally-*.png);
#                            the run then lasts about four minutes
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

fail() {
    echo "run.sh: $*" >&2
    exit 1
}

# Whether the on/off option of this name is on: "1" is on, "0", empty or unset is off, and anything
# else ends the run.
is_on() { # is_on NAME
    case "${!1:-}" in
        1) return 0 ;;
        0 | "") return 1 ;;
        *) fail "$1 must be 1 (on) or 0 (off), not \"${!1}\"" ;;
    esac
}

# A whole number of seconds, as the run counts them (a value it cannot count ends the run, naming
# the largest it takes); leading zeros are allowed and dropped.
whole_seconds() { # whole_seconds NAME VALUE
    [[ $2 =~ ^[0-9]+$ ]] || fail "$1 must be a whole number of seconds, not \"$2\""
    [[ $2 =~ ^0*([0-9]{1,9})$ ]] || fail "$1 takes at most 999999999 seconds, not \"$2\""
    echo $((10#${BASH_REMATCH[1]}))
}

# Whether an X server answers on the display, found the way the X client library finds it:
# "[HOST]:N[.SCREEN]", where an empty host or "unix" is this machine's socket for display N (the
# abstract one first, then the file, as either may be all a server offers) and any other host is
# TCP port 6000+N there. In Perl, which every Debian system has: this runs before the install.
display_answers() { # display_answers HOST N
    perl -MIO::Socket::UNIX -MIO::Socket::IP -e '
        my ($host, $n) = @ARGV;
        if ($host eq "" || $host eq "unix") {
            for my $path ("\0/tmp/.X11-unix/X$n", "/tmp/.X11-unix/X$n") {
                exit 0 if IO::Socket::UNIX->new(Peer => $path, Timeout => 3);
            }
            exit 1;
        }
        $host =~ s/^\[(.*)\]$/$1/;
        exit(IO::Socket::IP->new(PeerHost => $host, PeerPort => 6000 + $n, Timeout => 3) ? 0 : 1);
    ' "$1" "$2"
}

# Every option is checked before anything is built or started, with a display or without, so that
# a mistyped one fails at once.
demo_reset=false
is_on PB_DEMO_RESET && demo_reset=true
demo_rally=false
is_on PB_DEMO_RALLY && demo_rally=true
login_mode=${PB_DEMO_LOGIN:-championship}
case "$login_mode" in
    alone) mode_tabs="Tab" ;;
    public) mode_tabs="Tab Tab" ;;
    championship) mode_tabs="Tab Tab Tab" ;;
    0) mode_tabs="" ;;
    *) fail "PB_DEMO_LOGIN must be championship, public, alone or 0, not \"$login_mode\"" ;;
esac
shot_after=""
if [ -n "${PB_SCREENSHOT_AFTER:-}" ]; then
    shot_after=$(whole_seconds PB_SCREENSHOT_AFTER "$PB_SCREENSHOT_AFTER")
fi
shot_times=()
# Split at blanks, tabs and line breaks alike, and never read as file patterns.
read -r -d "" -a shot_words <<<"${PB_SCREENSHOTS:-}" || true
for at in "${shot_words[@]}"; do
    shot_times+=("$(whole_seconds PB_SCREENSHOTS "$at")")
done
if [ -n "${DISPLAY:-}" ]; then
    # A display nothing answers on would only show once everything is built and started, as the
    # program's abort.
    unset_hint="unset DISPLAY to run the demo under its own Xvfb"
    [[ $DISPLAY =~ ^(.*):([0-9]+)(\.[0-9]+)?$ ]] ||
        fail "DISPLAY \"$DISPLAY\" is not a display of the form [host]:N[.screen] ($unset_hint)"
    display_answers "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" ||
        fail "DISPLAY \"$DISPLAY\" cannot be reached: no X server answers there ($unset_hint)"
    # The program then runs on that display as it is: the demo's own steps do not run.
    for name in PB_DEMO_LOGIN PB_SCREENSHOT_AFTER PB_SCREENSHOTS; do
        [ -z "${!name:-}" ] || echo "run.sh: $name has no effect with a display: ignored"
    done
    if $demo_rally; then
        echo "run.sh: PB_DEMO_RALLY has no effect with a display: ignored"
    fi
elif $demo_rally && [ "$login_mode" != championship ]; then
    fail "PB_DEMO_RALLY=1 needs the championship login, not PB_DEMO_LOGIN=$login_mode"
fi

scripts/setup.sh program
# The program and the stand-ins; the tests are the test command's.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPB_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)"

demo="$root/build/demo"
if $demo_reset; then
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

# The stand-in server on a free port of 127.0.0.1. Its clock starts now: the rally's stages start
# a few minutes from here.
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

# The driver's time zone in whole hours, as the settings write it ("+2", "0", "-5"): the program
# turns the server's clock (GMT+1) into this machine's with it (whole hours only: a zone such as
# +05:30 leaves the clocks half an hour apart).
zone=$(date +%z)
zone_hours=$((10#${zone:1:2}))
if [ "$zone_hours" -eq 0 ]; then
    gmt=0
else
    gmt="${zone:0:1}$zone_hours"
fi

# The demo's own settings: the servers point at the stand-in, the game folder at the generated
# one, and the last profile is the demo driver of the default scenario (account 1001, password
# "demo"), past its first start, with a pack chosen (a rally stage needs one), the game's profile
# choice passed by the program, and this machine's time zone.
export PB_CONFIG_DIR="$demo/config"
mkdir -p "$PB_CONFIG_DIR"
chmod 700 "$PB_CONFIG_DIR"
settings="$PB_CONFIG_DIR/pitboard2010.ini"
# A demo set up before its settings held the package's three archive passwords starts again from
# scratch. (The official archive's password is built into the program.)
stored_passwords='^(PackagePassword|ContainerPassword|BtbPassword)='
if [ -f "$settings" ] && [ "$(grep -cE "$stored_passwords" "$settings")" -lt 3 ]; then
    rm -rf "$demo/game" "$settings"
fi
if [ ! -f "$settings" ]; then
    cat >"$settings" <<EOF
[LastProfil]
Profil=Demo Driver
Number=1001
[Demo Driver Settings]
Numero=1001
Pseudo=Demo Driver
FirstStart=False
Pack=1
Car=2
Pro=1
ProID=0
GMT=$gmt
EOF
fi
# The stand-in game folder, made once; its archives use the generator's test passwords, which it
# also stores (enciphered) in the demo's settings.
if [ ! -d "$demo/game/RBR" ]; then
    build/testkit/gamefolder/standin-gamefolder --out "$demo/game" --store-passwords >/dev/null
fi

# The stage the stand-in game plays each time the program starts it: it waits in its menus until
# the program has driven it to the stage, drives the stage with its two splits to the finish, and
# waits in its end menu until the program closes it.
cat >"$demo/stage.scn" <<'EOF'
timeout 900
length 4500
wait menu A 12
sleep 1
load
sleep 2
go
drive 1500 4
split 1 38.12
drive 3000 4
split 2 79.64
drive 4500 4
finish 118.27
sleep 1
endmenu
sleep 600
EOF

# The server's port changes from run to run: the program's addresses are written anew each time
# (the [Program] section is the demo's own, so it is replaced whole, keeping the stored passwords).
# The launcher runs the game's executable as Wine would, through the stand-in game.
quote() { printf '"%s"' "${1//\"/\"\"}"; }
launcher="$(quote "$root/build/testkit/game/standin-game") --scenario $(quote "$demo/stage.scn") --wine"
tmp=$(mktemp "$PB_CONFIG_DIR/.settings.XXXXXX")
awk '/^\[/ { skip = ($0 == "[Program]") } !skip { print }' "$settings" >"$tmp"
echo "[Program]" >>"$tmp"
grep -E "$stored_passwords" "$settings" >>"$tmp" || true
cat >>"$tmp" <<EOF
FixedServer=$server
WebSite=$server
UploadServer=$server
LocalTestServer=$server
GamePath=$demo/game/RBR
WineRegistry=$demo/game/prefix/system.reg
Launcher=$launcher
EOF
mv "$tmp" "$settings"
chmod 600 "$settings"

# The personal records follow the demo's runs: the profile's UseChronoManager and ViewChronoManager
# (the settings dialog's "Use personal records" and "Show personal records") are switched on at
# every start, also in settings an earlier run saved with them off. The program's own default
# leaves them off.
set_profile_key() { # set_profile_key KEY VALUE
    local tmp
    tmp=$(mktemp "$PB_CONFIG_DIR/.settings.XXXXXX")
    awk -v section="[Demo Driver Settings]" -v key="$1" -v value="$2" '
        function add() { if (inside && !done) { print key "=" value; done = 1 } }
        /^\[/ { add(); inside = ($0 == section) }
        inside && index($0, key "=") == 1 { if (!done) print key "=" value; done = 1; next }
        { print }
        END { add(); if (!done) { print section; print key "=" value } }
    ' "$settings" >"$tmp"
    mv "$tmp" "$settings"
    chmod 600 "$settings"
}
set_profile_key UseChronoManager 1
set_profile_key ViewChronoManager 1

# What the stand-in game shows, for a look from outside (docs/standin-game.md).
export PB_STANDIN_STATE="$demo/game.state"
export QTWEBENGINE_DISABLE_SANDBOX=1
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$demo/runtime}"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The program's temporary folder (and the instance lock in it) is the demo's own, so that a copy
# run elsewhere, a test's for one, never shares its digest list.
export TMPDIR="$demo/tmp"
mkdir -p "$TMPDIR"
chmod 700 "$TMPDIR"

if [ -n "${DISPLAY:-}" ]; then
    build/src/pitboard2010 "$@"
    exit
fi

# Without a display the demo shows what it promises, or says which promise it could not keep and
# ends with a failure.
screenshot() { # screenshot FILE [WINDOW]
    rm -f "$1"
    import -window "${2:-root}" "$1" 2>/dev/null || true
    [ -s "$1" ] || fail "the screenshot $1 could not be written"
    echo "Screenshot saved to $root/$1"
    # Where the main window stands on the screen ("WIDTHxHEIGHT+X+Y"), so that it can be cut out of
    # the screenshot (scripts/retake-pictures.sh does).
    if [ -n "${main:-}" ]; then
        xdotool getwindowgeometry --shell "$main" 2>/dev/null |
            awk -F= '{ v[$1] = $2 } END { printf "%sx%s+%s+%s\n", v["WIDTH"], v["HEIGHT"], v["X"], v["Y"] }' \
                >"$demo/main-window.geometry" || true
    fi
}
if [ -n "$mode_tabs" ] && ! command -v xdotool >/dev/null; then
    fail "the demo logs in with xdotool, which is not installed (scripts/setup.sh installs it)"
fi

# A display of our own, wide enough for the stand-in game's window (640x480) beside the main
# window, on a white root so that the game's black window shows: Xvfb picks a free number and
# writes it once it is ready.
rm -f "$demo/main-window.geometry"
: >"$demo/xvfb.display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -wr -nolisten tcp 3>"$demo/xvfb.display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
    [ -s "$demo/xvfb.display" ] && break
    sleep 0.1
done
if [ ! -s "$demo/xvfb.display" ]; then
    fail "Xvfb did not start"
fi
export DISPLAY=":$(head -n 1 "$demo/xvfb.display")"
build/src/pitboard2010 "$@" &
app=$!
pids+=($app)
started=$SECONDS

# The screenshots asked for at given seconds, taken beside the demo's own steps.
if [ ${#shot_times[@]} -gt 0 ]; then
    (
        for at in $(printf '%s\n' "${shot_times[@]}" | sort -n); do
            while [ $((SECONDS - started)) -lt "$at" ]; do sleep 0.2; done
            screenshot "build/screenshot-${at}s.png"
        done
    ) &
    timed_shots=$!
    pids+=($timed_shots)
fi

# The first visible window whose title matches, waited for at most the given seconds.
find_window() { # find_window TITLE_REGEX SECONDS
    local window=""
    for _ in $(seq 1 $(($2 * 5))); do
        window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
        [ -n "$window" ] && break
        kill -0 "$app" 2>/dev/null || break
        sleep 0.2
    done
    echo "$window"
}

# The login window comes first, its number box in focus; the demo driver logs in as a user would
# from the keyboard: on to the password box, the password, on to the mode's button, press it.
main=""
if [ -n "$mode_tabs" ]; then
    login=$(find_window '^Index Pitboard2010' 60)
    [ -n "$login" ] || fail "the login window did not appear"
    sleep 1
    xdotool windowfocus --sync "$login" 2>/dev/null || true
    xdotool key --delay 100 Tab Tab
    xdotool type --delay 50 demo
    screenshot build/screenshot-login.png
    xdotool key --delay 100 $mode_tabs space
    main=$(find_window '^Interface Pitboard2010' 60)
    [ -n "$main" ] || fail "the login ($login_mode) did not reach the main window"
    echo "Logged in ($login_mode): the main window is up"
fi

# The rally, clicked through where the main window puts its buttons (the demo's window stands at
# the screen's top left): Championship, the list's OK, the confirmation's OK; GO once the stage's
# start has come (the window's caption then counts up, "+00:00:05 - ..."); the stage while the
# stand-in game drives it, its window moved beside the main window; the rally's results once the
# game has gone; then the live pane's Results and ok.
if $demo_rally; then
    shot_after=${shot_after:-240}
    state="$PB_STANDIN_STATE"
    shown() { grep -qx "$1" "$state" 2>/dev/null; }
    click() { xdotool mousemove --window "$main" "$1" "$2" click 1; sleep "$3"; }
    sleep 3
    # Championship: the clock check, then the list of official rallies. Until the rally is entered the
    # session panel stands right of the car picture, whose click would hide it.
    click 700 113 5
    click 525 461 4 # the list's OK
    click 647 313 6 # the confirmation's OK
    screenshot build/screenshot-rally-entered.png
    for _ in $(seq 1 1800); do
        xdotool getwindowname "$main" 2>/dev/null | grep -q '^+' && break
        sleep 0.2
    done
    xdotool getwindowname "$main" 2>/dev/null | grep -q '^+' || fail "the first stage's start never came"
    rm -f "$state"
    click 540 38 1 # GO
    game=$(find_window '^Richard Burns Rally - DirectX9$' 120)
    [ -n "$game" ] || fail "GO did not start the stand-in game"
    right=$(xdotool getwindowgeometry --shell "$main" | awk -F= '$1 == "X" { x = $2 } $1 == "WIDTH" { w = $2 } END { print x + w }')
    xdotool windowmove "$game" $((right + 20)) 0
    for _ in $(seq 1 600); do
        shown 'splits=1' && break
        sleep 0.2
    done
    shown 'splits=1' && ! shown 'finish=1' || fail "the stand-in game did not reach the stage's first split"
    # The program sees the split at its next tick and then shows it: a second later, well before
    # the second split, the picture has it.
    sleep 1
    screenshot build/screenshot-rally-stage.png
    for _ in $(seq 1 900); do
        [ -z "$(xdotool search --name '^Richard Burns Rally - DirectX9$' 2>/dev/null)" ] && shown 'finish=1' && break
        sleep 0.2
    done
    shown 'finish=1' || fail "the stand-in game did not finish the stage"
    sleep 8 # the live page after the finish
    screenshot build/screenshot-rally-results.png
    click 359 426 4 # the live pane's Results
    click 273 426 4 # and its ok
    screenshot build/screenshot-rally-live.png
fi

while [ $((SECONDS - started)) -lt "${shot_after:-12}" ]; do sleep 0.2; done
kill -0 "$app" 2>/dev/null || fail "the program ended by itself before the last screenshot"
screenshot build/screenshot.png
if [ -n "${timed_shots:-}" ]; then
    wait "$timed_shots" || fail "a screenshot of PB_SCREENSHOTS could not be written"
fi
if $demo_rally; then
    for page in classement_live.asp live.asp; do
        if grep -Eq "^request [0-9]+ [A-Z]+ $page\$" "$demo/server-requests.log"; then
            echo "The live pane asked the server for $page"
        else
            echo "The live pane did not ask the server for $page"
        fi
    done
fi
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
