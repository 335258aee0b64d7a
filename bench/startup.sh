#!/usr/bin/env bash
# Start-up time (process start to window mapped) and peak resident memory of the
# calculator, against an empty Qt window of the same size and caption, each
# started RUNS times (default 10) under a private Xvfb; prints medians and ratios.
#
#   bench/startup.sh [PIPECALC [EMPTY_WINDOW]]
#
# Defaults: build/app-release/app/pipecalc (cmake --preset app-release && cmake --build
# --preset app-release --target pipecalc) and, with the watcher, from the bench build
# (cmake --preset bench && cmake --build --preset bench):
# build/bench/bench/pipecalc_empty_window and build/bench/bench/pipecalc_map_watcher.
# Needs Xvfb (xvfb) and GNU time (time).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

pipecalc=${1:-$root/build/app-release/app/pipecalc}
empty=${2:-$root/build/bench/bench/pipecalc_empty_window}
watcher=${WATCHER:-$root/build/bench/bench/pipecalc_map_watcher}
runs=${RUNS:-10}
caption="HEAT  PIPE LINES CALCULATION"

for f in "$pipecalc" "$empty" "$watcher"; do
    [ -x "$f" ] || { echo "startup.sh: $f is not built" >&2; exit 1; }
done
for c in Xvfb /usr/bin/time; do
    command -v "$c" >/dev/null || { echo "startup.sh: $c is missing (scripts/install-deps.sh build test)" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
watcher_pid=
cleanup() {
    [ -n "$watcher_pid" ] && kill "$watcher_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

. "$root/scripts/xvfb.sh"
start_xvfb "$work"
xvfb_pid=$XVFB_PID
unset QT_SCALE_FACTOR

# The one long-lived client: it reports each mapping of a window with the caption.
coproc WATCH { exec "$watcher" "$caption"; }
watcher_pid=$WATCH_PID
if ! read -r -t 10 -u "${WATCH[0]}" ready || [ "$ready" != ready ]; then
    echo "startup.sh: the watcher did not start" >&2
    exit 1
fi

# One start: prints "<microseconds to mapped> <peak RSS in KiB>".
measure() {
    local program=$1 start mapped pid timer rss
    start=${EPOCHREALTIME/./}
    /usr/bin/time -v -o "$work/time" "$program" >/dev/null 2>"$work/stderr" &
    timer=$!
    if ! read -r -t 30 -u "${WATCH[0]}" mapped pid; then
        echo "startup.sh: $program showed no window within 30 s" >&2
        cat "$work/stderr" >&2
        kill "$timer" 2>/dev/null || true
        exit 1
    fi
    # The window must be this start's: its process is the child of GNU time.
    if [ "$pid" = 0 ] || [ "$(ps -o ppid= -p "$pid" | tr -d ' ')" != "$timer" ]; then
        echo "startup.sh: a window of another process (pid $pid) was mapped" >&2
        kill "$timer" 2>/dev/null || true
        exit 1
    fi
    # The program ends; GNU time then reports its peak memory.
    kill -TERM "$pid"
    wait "$timer" || true
    rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time")
    echo "$((mapped - start)) $rss"
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# One start each to warm the file cache, not counted; then the two alternate, so
# that any drift of the machine falls on both.
measure "$pipecalc" >/dev/null
measure "$empty" >/dev/null
: >"$work/pipecalc.txt"
: >"$work/empty.txt"
for i in $(seq "$runs"); do
    measure "$pipecalc" >>"$work/pipecalc.txt"
    measure "$empty" >>"$work/empty.txt"
done

p_time=$(cut -d' ' -f1 "$work/pipecalc.txt" | median)
e_time=$(cut -d' ' -f1 "$work/empty.txt" | median)
p_rss=$(cut -d' ' -f2 "$work/pipecalc.txt" | median)
e_rss=$(cut -d' ' -f2 "$work/empty.txt" | median)

awk -v runs="$runs" -v display="$DISPLAY" -v pt="$p_time" -v et="$e_time" -v pr="$p_rss" -v er="$e_rss" '
BEGIN {
    printf "runs: %d each, display %s (Xvfb, no window manager)\n", runs, display
    printf "%-22s %12s %15s\n", "program", "start (ms)", "peak RSS (MiB)"
    printf "%-22s %12.1f %15.1f\n", "pipecalc", pt / 1000, pr / 1024
    printf "%-22s %12.1f %15.1f\n", "pipecalc_empty_window", et / 1000, er / 1024
    printf "ratio start %.2f, ratio peak RSS %.2f (goal: both at most 1.25)\n", pt / et, pr / er
}'
