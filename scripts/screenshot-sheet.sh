#!/usr/bin/env bash
# A picture of the window with a calculation sheet of a few runs below the form
# and the design assistant beside it, and the first page of the sheet's PDF
# report, under a private Xvfb with settings and data of their own.
#
#   scripts/screenshot-sheet.sh [path/to/pipecalc] [output-folder]
#
# writes <output-folder>/sheet.png and <output-folder>/report.png (default docs/).
set -euo pipefail
cd "$(dirname "$0")/.."

program=${1:-build/app-release/app/pipecalc}
out=${2:-docs}
[ -x "$program" ] || { echo "build it first: cmake --build --preset app-release" >&2; exit 1; }
for tool in Xvfb xdotool import pdftoppm; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh build test)" >&2; exit 1; }
done

. scripts/xvfb.sh
start_screen 1366x768x24

row() {
    printf '["%s", "%s", "%s", "%s", "%s", "%s"]' "$@"
}
sheet=$work/住宅楼供暖.pipecalc
{
    printf '{"format": "pipecalc-sheet", "version": 1, "profile": "indoor",\n'
    printf ' "columns": ["label", "load", "flow", "diameter", "length", "coefficient"], "rows": [\n'
    row "1 总干管" 180 "" 0.068 42 2.5
    printf ',\n'
    row "2 干管" 120 "" 0.053 36 1.5
    printf ',\n'
    row "3 立管 L1" 60 "" 0.041 18 3
    printf ',\n'
    row "4 支管" 25 "" 0.02125 9.5 4
    printf ',\n'
    row "5 散热器支管" 8 "300" 0.01575 3 6
    printf ',\n'
    row "6 待定" 40 "" 0 12 1.5
    printf '\n]}\n'
} >"$sheet"

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
"$program" "$sheet" &
app=$!
pids+=("$app")
window=$(xdotool search --sync --onlyvisible --pid "$app" | head -n1)
# A common office screen, filled as a maximized window would fill it.
xdotool windowsize --sync "$window" 1366 768
xdotool windowfocus --sync "$window"
xdotool key ctrl+d
sleep 0.5
# The first run back into the form: a double click on its load, in the sheet's first
# row (below the row of the form and the assistant, the sheet's title and heading).
xdotool mousemove --window "$window" 250 563 click --repeat 2 --delay 80 1
sleep 0.5
window=$(xdotool search --sync --onlyvisible --pid "$app" | head -n1)
mkdir -p "$out"
import -window "$window" "$out/sheet.png"
echo "wrote $out/sheet.png"

# The PDF report beside the sheet: the export dialog offers that name.
# 文件 > 导出 > PDF 计算书, by the menus' access keys.
xdotool key --delay 200 alt+f e p
# The report's title block is asked for first, once per sheet.
info=$(xdotool search --sync --onlyvisible --name '^计算书信息' | head -n1)
xdotool windowfocus --sync "$info"
sleep 0.3
xdotool type --delay 40 "住宅楼供暖工程"
xdotool key Tab
xdotool type --delay 40 "一号楼"
xdotool key Return
dialog=$(xdotool search --sync --onlyvisible --name '^导出' | head -n1)
# No window manager: the dialog gets the keyboard by hand too.
xdotool windowfocus --sync "$dialog"
sleep 0.3
xdotool key Return
for _ in $(seq 100); do
    [ -s "$work/住宅楼供暖.pdf" ] && break
    sleep 0.1
done
sleep 0.5
pdftoppm -png -r 110 -f 1 -l 1 -singlefile "$work/住宅楼供暖.pdf" "$out/report"
echo "wrote $out/report.png"
