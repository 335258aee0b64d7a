#!/usr/bin/env bash
# Pictures of the window with a heating system of twelve sections: the sheet below
# the form, the 环路 view beside it with its balance table and drawing, at a large
# and at a common office screen; and the report's pages with the circuit. Under a
# private Xvfb with settings and data of their own.
#
#   scripts/screenshot-circuit.sh [path/to/pipecalc] [output-folder]
#
# writes <output-folder>/circuit-1920x1080.png, circuit-1366x768.png and
# circuit-report-<page>.png (default docs/).
set -euo pipefail
cd "$(dirname "$0")/.."

program=${1:-build/app-release/app/pipecalc}
out=${2:-docs}
[ -x "$program" ] || { echo "build it first: cmake --build --preset app-release" >&2; exit 1; }
for tool in Xvfb xdotool import pdftoppm; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh build test)" >&2; exit 1; }
done
program=$(realpath "$program")
mkdir -p "$out"
out=$(realpath "$out")

. scripts/xvfb.sh

# A main from the source, two mains, three risers and six floors; the flows of the
# mains and risers are the sums downstream.
write_sheet() {
    local row
    row() { printf '["%s", "%s", "%s", "%s", "%s", "%s"]' "$@"; }
    {
        printf '{"format": "pipecalc-sheet", "version": 2, "profile": "indoor",\n'
        printf ' "circuit": {"sourceLoss": 15, "margin": 10},\n'
        printf ' "columns": ["label", "upstream", "load", "diameter", "length", "terminalDrop"], "rows": [\n'
        row "1 总干管" "" "" 0.068 25 ""
        printf ',\n'
        row "2 干管甲" "1 总干管" "" 0.053 15 ""
        printf ',\n'
        row "3 干管乙" "1 总干管" "" 0.041 22 ""
        printf ',\n'
        row "L1 立管" "2 干管甲" "" 0.041 9 ""
        printf ',\n'
        row "L2 立管" "2 干管甲" "" 0.0359 9 ""
        printf ',\n'
        row "L3 立管" "3 干管乙" "" 0.0359 12 ""
        printf ',\n'
        row "L1-1" "L1 立管" 12 0.02125 6 10
        printf ',\n'
        row "L1-2" "L1 立管" 10 0.02125 8 10
        printf ',\n'
        row "L2-1" "L2 立管" 9 0.02125 5 10
        printf ',\n'
        row "L2-2" "L2 立管" 7 0.01575 7 10
        printf ',\n'
        row "L3-1" "L3 立管" 14 0.02125 10 12
        printf ',\n'
        row "L3-2" "L3 立管" 6 0.01575 4 5
        printf '\n]}\n'
    } >"$1"
}

# shoot SCREEN NAME: the window filling the screen, the 环路 view open on its
# balance table.
shoot() {
    local size=$1 name=$2 width height
    width=${size%x*}
    height=${size#*x}
    start_screen "${size}x24"
    export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
    mkdir -p "$XDG_CONFIG_HOME/pipecalc"
    printf '[circuit]\nopen=true\ntab=2\n' >"$XDG_CONFIG_HOME/pipecalc/pipecalc.conf"
    write_sheet "$work/住宅楼供暖.pipecalc"
    "$program" "$work/住宅楼供暖.pipecalc" &
    app=$!
    pids+=("$app")
    window=$(xdotool search --sync --onlyvisible --pid "$app" | head -n1)
    xdotool windowsize --sync "$window" "$width" "$height"
    xdotool windowfocus --sync "$window"
    sleep 1
    import -window root "$out/$name.png"
    echo "wrote $out/$name.png"
}

( shoot 1920x1080 circuit-1920x1080 )
( shoot 1366x768 circuit-1366x768 )

# The report: 文件 > 导出 > PDF 计算书, by the menus' access keys, after the title block.
(
    start_screen 1366x768x24
    export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
    write_sheet "$work/住宅楼供暖.pipecalc"
    "$program" "$work/住宅楼供暖.pipecalc" &
    app=$!
    pids+=("$app")
    window=$(xdotool search --sync --onlyvisible --pid "$app" | head -n1)
    xdotool windowfocus --sync "$window"
    sleep 0.5
    xdotool key --delay 200 alt+f e p
    info=$(xdotool search --sync --onlyvisible --name '^计算书信息' | head -n1)
    xdotool windowfocus --sync "$info"
    sleep 0.3
    xdotool type --delay 40 "住宅楼供暖工程"
    xdotool key Tab
    xdotool type --delay 40 "一号楼"
    xdotool key Return
    dialog=$(xdotool search --sync --onlyvisible --name '^导出' | head -n1)
    xdotool windowfocus --sync "$dialog"
    sleep 0.3
    xdotool key Return
    for _ in $(seq 100); do
        [ -s "$work/住宅楼供暖.pdf" ] && break
        sleep 0.1
    done
    sleep 0.5
    pdftoppm -png -r 80 "$work/住宅楼供暖.pdf" "$out/circuit-report"
    ls "$out"/circuit-report*.png
)
