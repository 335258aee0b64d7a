#!/bin/sh
# The Excel module exports its C entry point and nothing else, and the program says
# in the loader's own words why the module did not load.
#
#   excel_module.sh MODULE PROGRAM SHEET
set -eu
module=$1
program=$2
sheet=$3
failed=0

exported=$(nm -D --defined-only "$module" | awk '{ print $NF }')
if [ "$exported" != "pipecalc_xlsx_save_v1" ]; then
    echo "excel_module.sh: $module exports more than its entry point:" >&2
    echo "$exported" | head -20 >&2
    failed=1
fi

# The program alone in a folder: no module beside it, none installed.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$program" "$work/pipecalc-cli"
status=0
"$work/pipecalc-cli" recompute "$sheet" --to "$work/out.xlsx" 2> "$work/err" || status=$?
expected="pipecalc-cli: $work/out.xlsx: cannot save: cannot load the Excel writer: $work/pipecalc-cli-xlsx.so: cannot open shared object file: No such file or directory"
if [ "$status" != 1 ] || ! grep -qF "$expected" "$work/err"; then
    echo "excel_module.sh: without its module the program said (status $status):" >&2
    cat "$work/err" >&2
    failed=1
fi
exit $failed
