#!/usr/bin/env bash
# Pictures of the design assistant sizing in other materials than steel, under a
# private Xvfb with settings of their own (the user's are not touched):
#   <prefix>-ppr.png  a PP-R S3.2 branch: 20 kW at 95/70 ℃, 15 m, the form's roughness
#                     (the assistant's note gives the loss with the material's);
#   <prefix>-pex.png  a PE-X S5 floor-heating loop: 1.5 kW at 45/35 ℃, 80 m of dn20×1.9
#                     with the material's roughness.
#
#   scripts/screenshot-materials.sh [path/to/pipecalc] [output-prefix]
#
# The default prefix is build/materials.
set -euo pipefail
cd "$(dirname "$0")/.."

program=${1:-build/app-release/app/pipecalc}
prefix=${2:-build/materials}
[ -x "$program" ] || { echo "build it first: cmake --build --preset app-release" >&2; exit 1; }
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh build test)" >&2; exit 1; }
done

. scripts/xvfb.sh
start_screen 1600x1200x24

# shot NAME MATERIAL KEYS...: starts on settings that open the assistant on the
# material, types the keys (xdotool key names and "type:TEXT") from the load field
# and takes the window.
shot() {
    local name=$1 material=$2
    shift 2
    rm -rf "$work/config"
    mkdir -p "$work/config/pipecalc"
    printf '[assistant]\nopen=true\nprofile=indoor\nmaterial=%s\n' "$material" >"$work/config/pipecalc/pipecalc.conf"
    XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$program" &
    local app=$!
    pids+=("$app")
    local window
    window=$(wait_for_window "$app" '^HEAT  PIPE LINES CALCULATION$')
    xdotool windowfocus --sync "$window"
    sleep 0.3
    for key in "$@"; do
        case $key in
        type:*) xdotool type --delay 30 "${key#type:}" ;;
        *) xdotool key --delay 30 "$key" ;;
        esac
    done
    sleep 0.8
    import -window "$window" "$prefix-$name.png"
    echo "wrote $prefix-$name.png"
    kill "$app"
    wait "$app" 2>/dev/null || true
    unset 'pids[${#pids[@]}-1]'
}

# The focus starts in the load field; then Tab goes to the length, the result line,
# the diameter, the exit button, the two temperatures, the density, the flow and the
# roughness.
shot ppr ppr-s3.2 ctrl+a type:20 Tab ctrl+a type:15 Tab Tab ctrl+a type:0.0232
shot pex pex-s5 ctrl+a type:1.5 Tab ctrl+a type:80 Tab Tab ctrl+a type:0.0162 Tab Tab \
    ctrl+a type:45 Tab ctrl+a type:35 Tab Tab Tab ctrl+a type:7E-06
