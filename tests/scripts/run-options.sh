#!/usr/bin/env bash
# The run command's options: a value it cannot use fails at once, naming the option, with a display
# or without, before anything is installed, built or started; so does a DISPLAY nothing answers on
# or of the wrong shape, naming DISPLAY; an option that has no effect with a display is named once
# as ignored. The run command runs from a copy of the scripts whose set-up, its first step, only
# says it was reached.
#
#   tests/scripts/run-options.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
displays_pid=""
trap '[ -z "$displays_pid" ] || kill "$displays_pid" 2>/dev/null; rm -rf "$work"' EXIT

# Two displays without an X server, each on this machine's abstract socket for its number and on
# TCP port 6000+number of 127.0.0.1: one answers (it takes connections and drops them, which is all
# the run command asks of a display before it starts), the other refuses (its socket and port are
# held without listening, so that nothing else takes them meanwhile). Their numbers are free ones
# far above those the tests' own Xvfb servers pick from 0 up; the pair is written once both are
# held, and the holder goes with this script.
perl -MIO::Socket::UNIX -MIO::Socket::INET -MIO::Select -e '
    sub hold { # hold LISTEN NUMBER...: the first number whose socket and port are both free
        my ($listen, @numbers) = @_;
        my @queue = $listen ? (Listen => 16) : ();
        for my $n (@numbers) {
            my $local = IO::Socket::UNIX->new(Local => "\0/tmp/.X11-unix/X$n", @queue) or next;
            # A port this holder listened on in an earlier run waits out its closed connections:
            # it may be listened on again at once (never while another listens there).
            my $tcp = IO::Socket::INET->new(LocalAddr => "127.0.0.1", LocalPort => 6000 + $n,
                Proto => "tcp", @queue, $listen ? (ReuseAddr => 1) : ()) or next;
            return ($n, $local, $tcp);
        }
        die "no free display number\n";
    }
    my $parent = getppid();
    my ($answers, @listening) = hold(1, 700 .. 899);
    my ($refuses, @held) = hold(0, 900 .. 1099);
    $| = 1;
    print "$answers $refuses\n";
    my $select = IO::Select->new(@listening);
    while (getppid() == $parent) {
        close($_->accept) for $select->can_read(1);
    }
' >"$work/displays" &
displays_pid=$!
for _ in $(seq 1 50); do
    [ -s "$work/displays" ] && break
    sleep 0.1
done
read -r answers refuses <"$work/displays" || {
    echo "the stand-in displays did not start"
    exit 1
}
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
for display in "" ":$answers"; do
    where=${display:+with a display}
    where=${where:-without a display}
    expect "letters for the seconds, $where" "$display" refused \
        'PB_SCREENSHOT_AFTER must be a whole number of seconds, not "abc"' PB_SCREENSHOT_AFTER=abc
    expect "negative seconds, $where" "$display" refused PB_SCREENSHOT_AFTER PB_SCREENSHOT_AFTER=-5
    expect "a fraction of a second, $where" "$display" refused PB_SCREENSHOT_AFTER PB_SCREENSHOT_AFTER=1.5
    expect "more seconds than the run counts, $where" "$display" refused \
        'PB_SCREENSHOT_AFTER takes at most 999999999 seconds, not "99999999999999999999"' \
        PB_SCREENSHOT_AFTER=99999999999999999999
    expect "one screenshot time just past the largest, $where" "$display" refused \
        'PB_SCREENSHOTS takes at most 999999999 seconds, not "1000000000"' PB_SCREENSHOTS="5 1000000000"
    expect "one screenshot time that is no number, $where" "$display" refused \
        'PB_SCREENSHOTS must be a whole number of seconds, not "x"' PB_SCREENSHOTS="30 x 150"
    expect "a file pattern as a screenshot time, $where" "$display" refused \
        'PB_SCREENSHOTS must be a whole number of seconds, not "*"' PB_SCREENSHOTS="30 *"
    expect "a login mode it does not know, $where" "$display" refused PB_DEMO_LOGIN PB_DEMO_LOGIN=bogus
    expect "an on/off option neither 1 nor 0, $where" "$display" refused PB_DEMO_RALLY PB_DEMO_RALLY=yes
    expect "a reset neither 1 nor 0, $where" "$display" refused PB_DEMO_RESET PB_DEMO_RESET=2
done
expect "the rally without the championship login" "" refused PB_DEMO_RALLY PB_DEMO_RALLY=1 PB_DEMO_LOGIN=alone

# Displays the run cannot use, refused before the set-up: WHAT|DISPLAY|the refusal after its name.
while IFS="|" read -r what display text; do
    expect "$what" "$display" refused "run.sh: DISPLAY \"$display\" $text"
done <<CASES
a local display nothing answers on|:$refuses|cannot be reached
a local display nothing answers on, named with its screen|unix:$refuses.0|cannot be reached
a display on a host that refuses its port|127.0.0.1:$refuses|cannot be reached
a host without a display number|localhost|is not a display
a display number that is no number|:x|is not a display
a screen that is no number|:$answers.first|is not a display
a screen given twice|:$answers.0.0|is not a display
CASES
expect "an option is checked before the display" ":$refuses" refused PB_DEMO_LOGIN PB_DEMO_LOGIN=bogus

# Values it can use.
expect "no option" "" runs ""
expect "every option without a display" "" runs "" PB_DEMO_RESET=0 PB_DEMO_LOGIN=championship \
    PB_DEMO_RALLY=1 PB_SCREENSHOT_AFTER=030 PB_SCREENSHOTS=$'5\t10\n 20'
expect "times with leading zeros past nine digits" "" runs "" PB_SCREENSHOT_AFTER=0000000030 \
    PB_SCREENSHOTS="000999999999 0000000000"
expect "the demo's options with a display are named once each" ":$answers" runs \
    "run.sh: PB_DEMO_LOGIN has no effect with a display: ignored|run.sh: PB_SCREENSHOT_AFTER has no effect with a display: ignored|run.sh: PB_SCREENSHOTS has no effect with a display: ignored|run.sh: PB_DEMO_RALLY has no effect with a display: ignored" \
    PB_DEMO_LOGIN=alone PB_SCREENSHOT_AFTER=30 PB_SCREENSHOTS="5 10" PB_DEMO_RALLY=1
expect "options that are off or that a display uses are not named" ":$answers" runs "" PB_DEMO_RALLY=0 PB_DEMO_RESET=1
# Every way of naming a display that answers: this machine's socket, with or without "unix" and the
# screen, and a host's port.
for display in ":$answers" ":$answers.0" "unix:$answers" "unix:$answers.1" "127.0.0.1:$answers" \
    "127.0.0.1:$answers.0"; do
    expect "the display $display, which answers" "$display" runs ""
done

[ "$failures" -eq 0 ] || {
    echo "$failures case(s) failed"
    exit 1
}
