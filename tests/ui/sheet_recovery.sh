#!/usr/bin/env bash
# The recovery file with the real program, on the offscreen platform: a change
# (a CSV file opened, whose rows are not saved yet) reaches the recovery file
# within two seconds; after SIGKILL the next start offers it (answered through
# PIPECALC_RECOVERY_ANSWER) and restores it; SIGTERM writes it before the program
# ends, without a question; a discarded offer removes it.
set -euo pipefail

program=${1:?usage: sheet_recovery.sh path/to/pipecalc}
work=$(mktemp -d)
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

export QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$work/runtime"
recovery="$work/data/pipecalc/recovery.pipecalc"

fail() {
    echo "sheet_recovery: $*" >&2
    for log in "$work"/run*.log; do
        [ -f "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
    done
    exit 1
}

# Waits up to $1 seconds for the test command that follows to succeed.
wait_for() {
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 20))); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

file_id() { stat -c '%i %Y' "$recovery" 2>/dev/null || true; }

printf '\xef\xbb\xbf编号,负荷(kW),管径(m),管长(m)\r\n恢复-甲,100,0.068,40\r\n恢复-乙,50,0.053,25\r\n' >"$work/rows.csv"

# 1. A change, then a kill.
"$program" "$work/rows.csv" >"$work/run1.log" 2>&1 &
app_pid=$!
wait_for 10 test -s "$recovery" || fail "no recovery file within 10 s of the change"
grep -q '恢复-乙' "$recovery" || fail "the recovery file does not hold the rows"
kill -9 "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=
[ -s "$recovery" ] || fail "the recovery file did not outlive the kill"

# 2. The next start restores it; the restored sheet is unsaved, so it is written
#    again (a new file replaces the old one). Removed then, it must come back on SIGTERM.
before=$(file_id)
PIPECALC_RECOVERY_ANSWER=restore "$program" >"$work/run2.log" 2>&1 &
app_pid=$!
rewritten() { [ -s "$recovery" ] && [ "$(file_id)" != "$before" ]; }
wait_for 10 rewritten || fail "the restored sheet was not kept"
rm -f "$recovery"
kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
[ -s "$recovery" ] || fail "SIGTERM did not write the recovery file"
grep -q '恢复-甲' "$recovery" || fail "the file written on SIGTERM lacks the restored rows"

# 3. A discarded offer removes the file; nothing unsaved is left to write on SIGTERM.
PIPECALC_RECOVERY_ANSWER=discard "$program" >"$work/run3.log" 2>&1 &
app_pid=$!
wait_for 10 test ! -e "$recovery" || fail "the discarded recovery file is still there"
kill -TERM "$app_pid"
wait "$app_pid" || true
app_pid=
[ ! -e "$recovery" ] || fail "a recovery file was written with nothing unsaved"
echo "sheet_recovery: ok"
