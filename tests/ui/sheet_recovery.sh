#!/usr/bin/env bash
# The recovery files with the real program, on the offscreen platform: each running
# copy keeps its unsaved sheet in a file of its own within two seconds of a change;
# a second copy running at the same time offers nothing of the first's; after
# SIGKILL the next start offers it (answered through PIPECALC_RECOVERY_ANSWER) and
# restores it; SIGTERM writes it before the program ends, without a question; a
# discarded offer moves the file aside instead of deleting it.
set -euo pipefail

program=${1:?usage: sheet_recovery.sh path/to/pipecalc}
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

export QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$work/runtime"
dir="$work/data/pipecalc/recovery"

fail() {
    echo "sheet_recovery: $*" >&2
    ls -l "$dir" >&2 || true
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

# The recovery files holding a text, one a line.
holding() { grep -l -- "$1" "$dir"/recovery-*.pipecalc 2>/dev/null || true; }
has_file_with() { [ -n "$(holding "$1")" ]; }

printf '\xef\xbb\xbf编号,负荷(kW),管径(m),管长(m)\r\n恢复-甲,100,0.068,40\r\n恢复-乙,50,0.053,25\r\n' >"$work/rows.csv"
printf '\xef\xbb\xbf编号,负荷(kW),管径(m),管长(m)\r\n另一份-丙,70,0.068,10\r\n' >"$work/other.csv"

# 1. A change in copy A reaches its own file.
"$program" "$work/rows.csv" >"$work/run1.log" 2>&1 &
pid_a=$!
pids+=("$pid_a")
wait_for 10 has_file_with '恢复-乙' || fail "no recovery file within 10 s of the change"
file_a=$(holding '恢复-乙')

# 2. Copy B, started while A runs, would discard whatever it is offered: it is
#    offered nothing of A's, and keeps its own unsaved work in a file of its own.
PIPECALC_RECOVERY_ANSWER=discard "$program" "$work/other.csv" >"$work/run2.log" 2>&1 &
pid_b=$!
pids+=("$pid_b")
wait_for 10 has_file_with '另一份-丙' || fail "the second copy wrote no recovery file"
file_b=$(holding '另一份-丙')
[ "$file_a" != "$file_b" ] || fail "two running copies share one recovery file"
[ -s "$file_a" ] || fail "the second copy took the first one's recovery file"
[ ! -e "$dir/discarded.pipecalc" ] || fail "the second copy discarded the first one's live work"

# 3. Both killed: their files stay. The next start offers the oldest, A's, restores
#    it and keeps it in a file of its own; B's waits for a later start.
kill -9 "$pid_a" "$pid_b"
wait "$pid_a" "$pid_b" 2>/dev/null || true
[ -s "$file_a" ] && [ -s "$file_b" ] || fail "the recovery files did not outlive the kill"
PIPECALC_RECOVERY_ANSWER=restore "$program" >"$work/run3.log" 2>&1 &
pid_c=$!
pids+=("$pid_c")
restored() { [ ! -e "$file_a" ] && has_file_with '恢复-甲'; }
wait_for 10 restored || fail "the restored sheet was not taken over"
file_c=$(holding '恢复-甲')
[ -s "$file_b" ] || fail "the file not offered yet was touched"
rm -f "$file_c"
kill -TERM "$pid_c"
status=0
wait "$pid_c" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
has_file_with '恢复-甲' || fail "SIGTERM did not write the restored rows to the recovery file"

# 4. 放弃 moves the offered file aside, where it stays until the next one replaces it.
rm -f "$file_b"
file_c=$(holding '恢复-甲')
PIPECALC_RECOVERY_ANSWER=discard "$program" >"$work/run4.log" 2>&1 &
pid_d=$!
pids+=("$pid_d")
wait_for 10 test ! -e "$file_c" || fail "the discarded recovery file is still offered"
grep -q '恢复-甲' "$dir/discarded.pipecalc" || fail "the discarded recovery file was not kept aside"
kill -TERM "$pid_d"
wait "$pid_d" || true
[ -z "$(ls "$dir"/recovery-*.pipecalc 2>/dev/null)" ] || fail "a recovery file was written with nothing unsaved"
echo "sheet_recovery: ok"
