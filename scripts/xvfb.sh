# Sourced, not run: start_xvfb WORK_DIR [SCREEN]
# Starts a private Xvfb on a free display (it writes the number to fd 3 once it
# accepts clients), points DISPLAY and Qt at it, and sets XVFB_PID; the caller
# ends it. Fails with Xvfb's own messages when it does not come up.
start_xvfb() {
    local work=$1 screen=${2:-1024x768x24}
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    XVFB_PID=$!
    for _ in $(seq 200); do
        [ -s "$work/display" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.05
    done
    if ! [ -s "$work/display" ]; then
        echo "Xvfb did not start:" >&2
        cat "$work/xvfb.log" >&2
        return 1
    fi
    export DISPLAY=":$(head -n1 "$work/display")"
    unset WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb
}

# Sourced too: wait_for_window PID CAPTION_REGEX [SECONDS]
# Prints the id of the first visible window whose name matches, once it is
# mapped. Fails when the process PID ends first or nothing appears in SECONDS
# (default 30). Each search is one xdotool client that waits by itself, never a
# tight loop of new connections.
wait_for_window() {
    local pid=$1 caption=$2 seconds=${3:-30} window deadline=$((SECONDS + ${3:-30}))
    while [ "$SECONDS" -lt "$deadline" ]; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "the program ended before its window appeared" >&2
            return 1
        fi
        window=$(timeout 2 xdotool search --sync --onlyvisible --name "$caption" 2>/dev/null | head -n1) || true
        if [ -n "$window" ]; then
            echo "$window"
            return 0
        fi
    done
    echo "no window named '$caption' appeared within $seconds s" >&2
    return 1
}

# Sourced too: start_screen [SCREEN]
# For a script that shows the program on a screen of its own: a temporary folder
# ($work), a private Xvfb, and a trap that on exit ends every process whose id the
# script added to $pids (the last started first, the X server last) and removes
# the folder.
start_screen() {
    work=$(mktemp -d)
    pids=()
    trap end_screen EXIT
    start_xvfb "$work" "${1:-1024x768x24}"
    pids+=("$XVFB_PID")
}

end_screen() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        sleep 0.2
    done
    rm -rf "$work"
}
