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
