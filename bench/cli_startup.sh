#!/usr/bin/env bash
# Time from process start to exit of one `pipecalc-cli run` (the worked example),
# against a C++ program that only prints one line. The two are started in turn,
# RUNS times each (default 300), so that both see the same machine; prints the
# medians and their ratio (goal: at most 1.5).
#
#   bench/cli_startup.sh [PIPECALC_CLI [PRINT_ONE_LINE]]
#
# Defaults from the bench build (cmake --preset bench && cmake --build --preset bench
# --target pipecalc-cli pipecalc_print_one_line): build/bench/cli/pipecalc-cli and
# build/bench/bench/pipecalc_print_one_line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

cli=${1:-$root/build/bench/cli/pipecalc-cli}
floor=${2:-$root/build/bench/bench/pipecalc_print_one_line}
runs=${RUNS:-300}
for f in "$cli" "$floor"; do
    [ -x "$f" ] || { echo "cli_startup.sh: $f is not built" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

args=(run --flow 1000 --diameter 0.068 --length 100)
[ "$("$cli" "${args[@]}")" = "V=0.08M/S   R=1.4Pa/M    P=0.42KPa" ] || { echo "cli_startup.sh: wrong result" >&2; exit 1; }

# Microseconds from just before the start to just after the exit, from bash's own
# clock (no extra process per measurement).
elapsed() {
    local start end
    start=${EPOCHREALTIME/./}
    "$@" >/dev/null
    end=${EPOCHREALTIME/./}
    echo $((end - start))
}

for ((i = 0; i < runs; i++)); do
    elapsed "$cli" "${args[@]}" >>"$work/cli"
    elapsed "$floor" >>"$work/floor"
done

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
cli_us=$(median "$work/cli")
floor_us=$(median "$work/floor")
echo "pipecalc-cli run (worked example): median $cli_us µs over $runs starts"
echo "a program that prints one line:    median $floor_us µs over $runs starts"
awk -v a="$cli_us" -v b="$floor_us" 'BEGIN { printf "ratio %.2f (goal: at most 1.5)\n", a / b }'
