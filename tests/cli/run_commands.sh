#!/usr/bin/env bash
# run_commands.sh [--skip-libm] TABLE PROGRAM [WRAPPER...]
#
# Runs every case of the command table TABLE (tests/cli/commands.txt, whose top
# describes the format) against PROGRAM, started through WRAPPER when one is
# given (wine64 for the Windows .exe), in the table's folder. Carriage returns are
# dropped from both outputs, so a program that ends its lines with CRLF passes.
# With --skip-libm, the cases marked '~ libm' are left out (a program built on
# another C library). Prints each failing case with the differences and fails when any case failed.
set -euo pipefail

skip_libm=0
if [ "${1:-}" = --skip-libm ]; then
    skip_libm=1
    shift
fi
table=$(realpath "$1")
program=$(realpath "$2")
shift 2
wrapper=("$@")

cd "$(dirname "$table")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

usage=$(sed -n 's/^% \{0,1\}//p' "$table")
failed=0
count=0
skipped=0
name=
libm=0
run_case() {
    if [ "$libm" -eq 1 ] && [ "$skip_libm" -eq 1 ]; then
        skipped=$((skipped + 1))
        return
    fi
    local status=0
    "${wrapper[@]}" "$program" "${args[@]}" >"$work/out.raw" 2>"$work/err.raw" </dev/null || status=$?
    tr -d '\r' <"$work/out.raw" >"$work/out"
    tr -d '\r' <"$work/err.raw" >"$work/err"
    count=$((count + 1))
    local ok=1
    if [ "$status" != "$expected_status" ]; then
        echo "FAIL $name: exit status $status, expected $expected_status"
        ok=0
    fi
    if ! cmp -s "$work/out" "$work/expected_out"; then
        echo "FAIL $name: standard output differs:"
        diff "$work/expected_out" "$work/out" || true
        ok=0
    fi
    if ! cmp -s "$work/err" "$work/expected_err"; then
        echo "FAIL $name: standard error differs:"
        diff "$work/expected_err" "$work/err" || true
        ok=0
    fi
    [ "$ok" -eq 1 ] || failed=$((failed + 1))
}

while IFS= read -r line || [ -n "$line" ]; do
    case $line in
    '' | '#'* | '%'*) ;;
    'case '*)
        name=${line#case }
        args=()
        libm=0
        : >"$work/expected_out"
        : >"$work/expected_err"
        ;;
    '$'*)
        # The table quotes every word the shell would otherwise expand.
        eval "args=(${line#\$})"
        ;;
    '~ libm') libm=1 ;;
    '>') printf '\n' >>"$work/expected_out" ;;
    '>'*) printf '%s\n' "${line#>?}" >>"$work/expected_out" ;;
    '!usage') printf '%s\n' "$usage" >>"$work/expected_err" ;;
    '!'*) printf '%s\n' "${line#!?}" >>"$work/expected_err" ;;
    '='*)
        expected_status=${line#=?}
        run_case
        ;;
    *) echo "$table: a line of no known kind: $line" >&2; exit 2 ;;
    esac
done <"$table"

echo "$((count - failed)) of $count command lines as the table has them" \
    "$([ "$skipped" -eq 0 ] || echo "($skipped left out: '~ libm')")"
[ "$failed" -eq 0 ]
