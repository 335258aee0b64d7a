#!/usr/bin/env bash
# Makes docs/screenshot.png: the calculator on its own Xvfb, with a load and a
# length typed in. Usage: scripts/screenshot.sh [path/to/pipecalc] [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."

program=${1:-build/app-release/app/pipecalc}
output=${2:-docs/screenshot.png}
[ -x "$program" ] || { echo "build it first: scripts/run.sh, or cmake --build --preset app-release" >&2; exit 1; }

. scripts/xvfb.sh
start_screen 1280x960x24

# Settings of its own: the picture shows the window as a first start does.
XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$program" &
pids+=($!)
window=$(wait_for_window "${pids[-1]}" '^HEAT  PIPE LINES CALCULATION$' 30)
timeout 10 xdotool windowfocus --sync "$window"
timeout 10 xdotool type --delay 20 "100"
timeout 10 xdotool key Tab ctrl+a
timeout 10 xdotool type --delay 20 "100"
sleep 0.5
timeout 30 import -window "$window" "$output"
echo "wrote $output"
