#!/usr/bin/env bash
# Starts the real program on its own Xvfb, types a load as a user would and reads
# the flow and the result line back through the clipboard.
set -euo pipefail

program=${1:?usage: x11_smoke.sh path/to/pipecalc}
for tool in Xvfb xdotool xclip; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh build test installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/../../scripts/xvfb.sh"
start_xvfb "$work"
xvfb_pid=$XVFB_PID

# Xvfb now and then drops a connection while others come and go: retry a call
# that could not connect. No call may take more than 10 s.
x() {
    local out
    for _ in 1 2 3 4 5; do
        if out=$(timeout 10 "$@" 2>"$work/err"); then
            printf '%s' "$out"
            return 0
        fi
        grep -qiE "can't open display|could not connect|cannot open display" "$work/err" || break
        sleep 0.2
    done
    cat "$work/err" >&2
    return 1
}

# Settings of its own: a first start, the design assistant closed.
XDG_CONFIG_HOME="$work/config" "$program" >"$work/app.log" 2>&1 &
app_pid=$!

window=$(wait_for_window "$app_pid" '^HEAT  PIPE LINES CALCULATION$') || { cat "$work/app.log" >&2; exit 1; }
# No window manager runs here: give the window the keyboard directly.
x xdotool windowfocus --sync "$window"
# The form (342 px high) sits below the menu bar: every click is that much lower.
height=$(x xdotool getwindowgeometry --shell "$window" | sed -n 's/^HEIGHT=//p')
top=$((height - 342))

# Read a field: click into it, select all, copy. An empty field copies nothing,
# so a known text goes on the clipboard first.
read_field() {
    local x_px=$1 y_px=$2
    # xclip stays behind to serve the clipboard: keep it off any captured output.
    for _ in 1 2 3 4 5; do
        printf 'nothing copied' | timeout 10 xclip -selection clipboard -i >/dev/null 2>&1 && break
        sleep 0.2
    done
    x xdotool mousemove --window "$window" "$x_px" $((y_px + top)) click 1
    x xdotool key ctrl+a ctrl+c
    sleep 0.2
    x xclip -o -selection clipboard
}

fail=0
expect() {
    local what=$1 got=$2 want=$3
    if [ "$got" == "$want" ]; then
        echo "ok: $what = '$got'"
    else
        echo "FAIL: $what = '$got', expected '$want'" >&2
        fail=1
    fi
}

# The focus starts in the load field; Tab goes on to the length.
x xdotool type --delay 30 "100"
x xdotool key Tab ctrl+a
x xdotool type --delay 30 "100"
sleep 0.3

# Centres of the flow field (2550, 2520 twips) and the result field (2484, 3600).
expect "flow" "$(read_field 206 181)" "3444.97607655502"
expect "result" "$(read_field 294 260)" "V=5M/S   R=32712.46Pa/M    P=9813.74KPa"

# Choose the single run from the list: click the box, Down, Down chooses "双",
# Up chooses "单".
x xdotool mousemove --window "$window" 45 $((254 + top)) click 1
x xdotool key Down Down Up
sleep 0.3
expect "single-run result" "$(read_field 294 260)" "V=5M/S   R=32712.46Pa/M    P=4906.87KPa"

# The exit button ends the program with status 0.
x xdotool mousemove --window "$window" 245 $((308 + top)) click 1
for _ in $(seq 50); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
    echo "FAIL: the exit button did not end the program" >&2
    fail=1
else
    status=0
    wait "$app_pid" || status=$?
    app_pid=
    expect "exit status" "$status" "0"
fi

[ "$fail" -eq 0 ] || { echo "--- program output"; cat "$work/app.log"; } >&2
exit "$fail"
