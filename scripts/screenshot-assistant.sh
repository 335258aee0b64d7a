#!/usr/bin/env bash
# Pictures of the window with the design assistant open beside the form, with a
# flow of 1000 kg/h typed in, at the given scale factors, under a private Xvfb and
# with settings of its own (the user's are not touched).
#
#   scripts/screenshot-assistant.sh [path/to/pipecalc] [output-prefix]
#
# writes <output-prefix>-1x.png and <output-prefix>-2x.png (default docs/assistant).
set -euo pipefail
cd "$(dirname "$0")/.."

program=${1:-build/app-release/app/pipecalc}
prefix=${2:-docs/assistant}
[ -x "$program" ] || { echo "build it first: cmake --build --preset app-release" >&2; exit 1; }

. scripts/xvfb.sh
start_screen 2400x1600x24

for scale in 1 2; do
    rm -rf "$work/config"
    XDG_CONFIG_HOME="$work/config" QT_SCALE_FACTOR=$scale "$program" &
    app=$!
    window=$(xdotool search --sync --onlyvisible --name '^HEAT  PIPE LINES CALCULATION$' | head -n1)
    xdotool windowfocus --sync "$window"
    xdotool key ctrl+d
    sleep 0.3
    # The focus starts in the load field; the flow field is eight Tabs on.
    xdotool key --delay 30 Tab Tab Tab Tab Tab Tab Tab Tab ctrl+a
    xdotool type --delay 30 "1000"
    sleep 0.8
    window=$(xdotool search --sync --onlyvisible --name '^HEAT  PIPE LINES CALCULATION$' | head -n1)
    import -window "$window" "$prefix-${scale}x.png"
    echo "wrote $prefix-${scale}x.png"
    kill "$app"
    wait "$app" 2>/dev/null || true
done
