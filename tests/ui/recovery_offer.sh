#!/usr/bin/env bash
# The offer to restore a left-over recovery file, shown by the real program on its
# own Xvfb and dismissed as a user would: Esc, and the window's close button (the
# window manager's close request), each keep the file and the program goes on;
# SIGTERM while the offer is open keeps the file and ends the program. A file that
# cannot be read is moved aside, never deleted, and the user is told so.
set -euo pipefail

program=${1:?usage: recovery_offer.sh path/to/pipecalc}
for tool in Xvfb xdotool python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh build test installs it)" >&2; exit 1; }
done

. "$(dirname "$0")/../../scripts/xvfb.sh"
start_screen
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$work/runtime"
dir="$work/data/pipecalc/recovery"
offer='^恢复计算表$'

fail() {
    echo "recovery_offer: $*" >&2
    ls -l "$dir" >&2 || true
    for log in "$work"/run*.log; do
        [ -f "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
    done
    exit 1
}

# Asks a window to close as a window manager's close button does (WM_DELETE_WINDOW);
# no window manager runs here, and xdotool only destroys windows.
close_request() {
    python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

class Event(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]

display = x.XOpenDisplay(None)
if not display:
    sys.exit("cannot open display")
window = int(sys.argv[1])
event = Event()
event.client.type = 33  # ClientMessage
event.client.window = window
event.client.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.client.format = 32
event.client.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x.XFlush(display)
x.XCloseDisplay(display)
PY
}

leftover() { ls "$dir"/recovery-*.pipecalc 2>/dev/null || true; }

# A copy with unsaved rows, killed: its recovery file is left over.
printf '\xef\xbb\xbf编号,负荷(kW),管径(m),管长(m)\r\n留存-甲,100,0.068,40\r\n' >"$work/rows.csv"
"$program" "$work/rows.csv" >"$work/run0.log" 2>&1 &
pid=$!
pids+=("$pid")
for _ in $(seq 200); do
    [ -n "$(leftover)" ] && break
    sleep 0.05
done
file=$(leftover)
[ -n "$file" ] || fail "no recovery file was written"
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
before=$(md5sum "$file")

# Each way of dismissing the offer: the file stays as it was, and the program runs on
# with an empty sheet.
n=0
for dismiss in escape close; do
    n=$((n + 1))
    "$program" >"$work/run$n.log" 2>&1 &
    pid=$!
    pids+=("$pid")
    box=$(wait_for_window "$pid" "$offer") || fail "no offer shown ($dismiss)"
    case $dismiss in
    escape)
        xdotool windowfocus --sync "$box"
        xdotool key Escape
        ;;
    close) close_request "$box" ;;
    esac
    main=$(wait_for_window "$pid" '^HEAT  PIPE LINES CALCULATION$') || fail "the program did not go on ($dismiss)"
    [ -n "$main" ] || fail "no main window ($dismiss)"
    for _ in $(seq 40); do
        xdotool search --onlyvisible --name "$offer" >/dev/null 2>&1 || break
        sleep 0.05
    done
    ! xdotool search --onlyvisible --name "$offer" >/dev/null 2>&1 || fail "the offer is still open ($dismiss)"
    kill -0 "$pid" 2>/dev/null || fail "the program ended ($dismiss)"
    [ "$(md5sum "$file")" = "$before" ] || fail "the recovery file was changed or removed ($dismiss)"
    [ ! -e "$dir/discarded.pipecalc" ] || fail "dismissing the offer discarded the file ($dismiss)"
    kill -TERM "$pid"
    wait "$pid" || fail "exit status $? after SIGTERM ($dismiss)"
    [ "$(md5sum "$file")" = "$before" ] || fail "the recovery file was not offered again intact ($dismiss)"
done

# SIGTERM while the offer is open: the program ends, the file stays.
"$program" >"$work/run3.log" 2>&1 &
pid=$!
pids+=("$pid")
wait_for_window "$pid" "$offer" >/dev/null || fail "no offer shown (SIGTERM)"
kill -TERM "$pid"
status=0
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
kill -0 "$pid" 2>/dev/null && fail "the program keeps running after SIGTERM at the offer"
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM at the offer"
[ "$(md5sum "$file")" = "$before" ] || fail "SIGTERM at the offer changed or removed the recovery file"
# An unreadable left-over file: moved aside and said so; dismissing the message
# loses nothing.
broken_dir="$work/data2/pipecalc/recovery"
mkdir -p "$broken_dir"
printf '{"format": "pipecalc-sheet", "rows": [' >"$broken_dir/recovery-1-dead.pipecalc"
XDG_DATA_HOME="$work/data2" "$program" >"$work/run4.log" 2>&1 &
pid=$!
pids+=("$pid")
box=$(wait_for_window "$pid" "$offer") || fail "no message about the unreadable file"
[ ! -e "$broken_dir/recovery-1-dead.pipecalc" ] || fail "the unreadable file was left to be offered again"
cmp -s <(printf '{"format": "pipecalc-sheet", "rows": [') "$broken_dir/unreadable-recovery-1-dead.pipecalc" ||
    fail "the unreadable file was not kept aside as it was"
xdotool windowfocus --sync "$box"
xdotool key Escape
wait_for_window "$pid" '^HEAT  PIPE LINES CALCULATION$' >/dev/null || fail "the program did not go on after the message"
kill -TERM "$pid"
wait "$pid" || fail "exit status $? after SIGTERM (unreadable file)"
[ -e "$broken_dir/unreadable-recovery-1-dead.pipecalc" ] || fail "the file moved aside went"
echo "recovery_offer: ok"
