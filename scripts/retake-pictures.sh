#!/usr/bin/env bash
# Retakes every picture under docs/ from the current program:
#
#   scripts/retake-pictures.sh
#
# - the demo, started afresh (scripts/run.sh under its own Xvfb, the clicks made by xdotool): the
#   official rally just entered, after its first stage and its live pane (PB_DEMO_RALLY=1), then
#   the main window in free play (PB_DEMO_LOGIN=alone); the main window is cut out of the screen;
# - the choice panel: testkit/panelshot over the demo's game folder;
# - the login and sign-up windows, the settings, graphics and camera dialogs and the About box:
#   rendered by the GUI tests' Screenshots cases (test_app_ui with PB_SCREENSHOT_DIR) with the
#   captions of the demo's language file, as the demo shows them;
# - the records panel: testkit/resultsshot over a records database of a few runs.
#
# The pictures are written to a scratch folder first and replace those of docs/ only once every
# one of them was taken. It takes about ten minutes (the rally's first stage is played in real
# time) and needs no display.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

fail() {
    echo "retake-pictures.sh: $*" >&2
    exit 1
}

if [ -n "${DISPLAY:-}" ]; then
    # The demo takes its screenshots only under its own X server.
    unset DISPLAY
fi

# The suite's packages: the windows are rendered by a test program.
scripts/setup.sh suite
# The run command's build, with the tests that render the windows.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPB_TESTS=ON >/dev/null
cmake --build build -j "$(nproc)" --target test_app_ui panel-screenshot results-screenshot

shots=$(mktemp -d "${TMPDIR:-/tmp}/pb-pictures.XXXXXX")
trap 'rm -rf "$shots"' EXIT

# The main window as the demo shows it: cut out of the screenshot at the place run.sh noted.
demo="$root/build/demo"
cut_main_window() { # cut_main_window SCREENSHOT OUT
    local geometry
    geometry=$(cat "$demo/main-window.geometry" 2>/dev/null) || fail "run.sh noted no main window"
    convert "$1" -crop "$geometry" +repage "$2" || fail "$1 could not be cut to the main window"
}
# The live pane in the demo's main window: its bar and the live browser, between the times list
# and the records panel. The place was measured on the demo's window of this size; a window of
# another size has its panes elsewhere, so the place must be measured again.
live_pane_window=1220x711
live_pane=1193x122+9+406

PB_DEMO_RESET=1 PB_DEMO_RALLY=1 scripts/run.sh || fail "the demo's rally did not run to its end"
cut_main_window build/screenshot-rally-entered.png "$shots/main-window-rally-entered.png"
cut_main_window build/screenshot-rally-results.png "$shots/main-window-rally.png"
cut_main_window build/screenshot-rally-live.png "$shots/main-window-rally-live.png"
size=$(identify -format '%wx%h' "$shots/main-window-rally-live.png")
[ "$size" = "$live_pane_window" ] ||
    fail "the demo's main window is $size, not $live_pane_window: measure the live pane's place again"
convert "$shots/main-window-rally-live.png" -crop "$live_pane" +repage "$shots/live-pane.png" ||
    fail "the live pane could not be cut out"

PB_DEMO_LOGIN=alone scripts/run.sh || fail "the demo's free play did not come"
cut_main_window build/screenshot.png "$shots/main-window.png"

# The choice panel over the demo's game folder, whose pack configuration the demo has unpacked.
QT_QPA_PLATFORM=offscreen build/testkit/panelshot/panel-screenshot "$shots/choice-panel.png" \
    "$demo/game/RBR" || fail "the choice panel could not be rendered"

# The windows and dialogs on their own, with the captions of the demo's language file.
PB_SCREENSHOT_DIR="$shots" PB_SCREENSHOT_LANGUAGE="$demo/game/RBR/Eyoda7698/lang/EN.lang" \
    QT_QPA_PLATFORM=offscreen build/tests/test_app_ui \
    --gtest_filter='LoginWindowFixture.Screenshots:MainWindowFixture.Screenshots' >"$shots/tests.log" 2>&1 ||
    {
        cat "$shots/tests.log" >&2
        fail "the windows' screenshots failed"
    }
QT_QPA_PLATFORM=offscreen build/testkit/resultsshot/results-screenshot "$shots/records-panel.png" \
    "$shots/live-pane-alone.png" || fail "the records panel could not be rendered"

pictures=(about-window camera-dialog choice-panel graphics-dialog live-pane login-window
    main-window-rally-entered main-window-rally main-window records-panel settings-dialog
    signup-window)
for picture in "${pictures[@]}"; do
    [ -s "$shots/$picture.png" ] || fail "$picture.png was not taken"
done
for existing in docs/*.png; do
    name=$(basename "$existing" .png)
    [[ " ${pictures[*]} " == *" $name "* ]] || fail "$existing is not retaken by this script"
done
for picture in "${pictures[@]}"; do
    cp "$shots/$picture.png" "docs/$picture.png"
done
echo "Retook ${#pictures[@]} pictures in docs/"
