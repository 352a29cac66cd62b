#!/usr/bin/env bash
# The run command's options: a value it cannot use fails at once, naming the option, with a display
# or without, before anything is installed, built or started; an option that has no effect with a
# display is named once as ignored. The run command runs from a copy of the scripts whose set-up,
# its first step, only says it was reached.
#
#   tests/scripts/run-options.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/scripts" "$work/scripts"
cat >"$work/scripts/setup.sh" <<'EOF'
#!/usr/bin/env bash
echo "SETUP REACHED"
exit 97
EOF
chmod +x "$work/scripts/setup.sh"

failures=0
# expect WHAT DISPLAY OUTCOME TEXT [NAME=VALUE ...]: OUTCOME is "refused" (the run fails before the
# set-up, its message holding TEXT) or "runs" (the set-up is reached; TEXT is the console's lines
# naming ignored options, joined by "|", or empty for none).
expect() {
    local what=$1 display=$2 outcome=$3 text=$4
    shift 4
    local out status=0
    out=$(env -u PB_DEMO_RESET -u PB_DEMO_RALLY -u PB_DEMO_LOGIN -u PB_SCREENSHOT_AFTER -u PB_SCREENSHOTS \
        DISPLAY="$display" "$@" bash "$work/scripts/run.sh" 2>&1) || status=$?
    local ignored
    ignored=$(grep 'ignored$' <<<"$out" | paste -sd '|' -) || true
    local ok=true
    case "$outcome" in
        refused)
            [ "$status" -eq 1 ] && ! grep -q "SETUP REACHED" <<<"$out" && grep -qF -- "$text" <<<"$out" || ok=false
            ;;
        runs)
            [ "$status" -eq 97 ] && [ "$ignored" = "$text" ] || ok=false
            ;;
    esac
    if $ok; then
        echo "ok: $what"
    else
        echo "FAILED: $what (exit $status), expected $outcome \"$text\"; the run said:"
        sed 's/^/    /' <<<"$out"
        failures=$((failures + 1))
    fi
}

# Values the run cannot use, with and without a display.
for display in "" ":99"; do
    where=${display:+with a display}
    where=${where:-without a display}
    expect "letters for the seconds, $where" "$display" refused \
        'PB_SCREENSHOT_AFTER must be a whole number of seconds, not "abc"' PB_SCREENSHOT_AFTER=abc
    expect "negative seconds, $where" "$display" refused PB_SCREENSHOT_AFTER PB_SCREENSHOT_AFTER=-5
    expect "a fraction of a second, $where" "$display" refused PB_SCREENSHOT_AFTER PB_SCREENSHOT_AFTER=1.5
    expect "more seconds than the run counts, $where" "$display" refused PB_SCREENSHOT_AFTER \
        PB_SCREENSHOT_AFTER=99999999999999999999
    expect "one screenshot time that is no number, $where" "$display" refused \
        'PB_SCREENSHOTS must be a whole number of seconds, not "x"' PB_SCREENSHOTS="30 x 150"
    expect "a file pattern as a screenshot time, $where" "$display" refused \
        'PB_SCREENSHOTS must be a whole number of seconds, not "*"' PB_SCREENSHOTS="30 *"
    expect "a login mode it does not know, $where" "$display" refused PB_DEMO_LOGIN PB_DEMO_LOGIN=bogus
    expect "an on/off option neither 1 nor 0, $where" "$display" refused PB_DEMO_RALLY PB_DEMO_RALLY=yes
    expect "a reset neither 1 nor 0, $where" "$display" refused PB_DEMO_RESET PB_DEMO_RESET=2
done
expect "the rally without the championship login" "" refused PB_DEMO_RALLY PB_DEMO_RALLY=1 PB_DEMO_LOGIN=alone

# Values it can use.
expect "no option" "" runs ""
expect "every option without a display" "" runs "" PB_DEMO_RESET=0 PB_DEMO_LOGIN=championship \
    PB_DEMO_RALLY=1 PB_SCREENSHOT_AFTER=030 PB_SCREENSHOTS=$'5\t10\n 20'
expect "the demo's options with a display are named once each" ":99" runs \
    "run.sh: PB_DEMO_LOGIN has no effect with a display: ignored|run.sh: PB_SCREENSHOT_AFTER has no effect with a display: ignored|run.sh: PB_SCREENSHOTS has no effect with a display: ignored|run.sh: PB_DEMO_RALLY has no effect with a display: ignored" \
    PB_DEMO_LOGIN=alone PB_SCREENSHOT_AFTER=30 PB_SCREENSHOTS="5 10" PB_DEMO_RALLY=1
expect "options that are off or that a display uses are not named" ":99" runs "" PB_DEMO_RALLY=0 PB_DEMO_RESET=1

[ "$failures" -eq 0 ] || {
    echo "$failures case(s) failed"
    exit 1
}
