#!/usr/bin/env bash
# Builds the fuzz targets (clang-14, libFuzzer, address and undefined-behaviour
# sanitizers), replays the committed corpus, then fuzzes each target for a while.
# Fails on any crash, sanitizer report or broken check.
#
#   scripts/test-fuzz.sh          60 seconds per target
#   scripts/test-fuzz.sh 600      ten minutes per target
# A crashing input is kept in fuzz/artifacts/; replay it with build/fuzz/fuzz/<target> <file>.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
scripts/install-deps.sh build fuzz

cmake --preset fuzz
cmake --build --preset fuzz

mkdir -p fuzz/artifacts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for target in fuzz_field_number fuzz_pipe fuzz_sheet_file fuzz_sheet_csv fuzz_circuit fuzz_cli fuzz_recompute_csv; do
    binary=build/fuzz/fuzz/$target
    seeds=fuzz/corpus/$target

    echo "== $target: replaying $(find "$seeds" -type f | wc -l) committed inputs"
    # Given files rather than a folder, libFuzzer runs each input once and stops.
    find "$seeds" -type f -print0 | xargs -0 -r "$binary" -artifact_prefix="fuzz/artifacts/$target-" \
        >"$work/$target.replay.log" 2>&1 || { cat "$work/$target.replay.log"; exit 1; }

    echo "== $target: fuzzing for $seconds s"
    # New inputs go to the first folder, a scratch one; the committed corpus only seeds it.
    mkdir -p "$work/$target"
    dict=(-dict=fuzz/fields.dict)
    case "$target" in
    fuzz_sheet_*) dict=(-dict=fuzz/sheet.dict) ;;
    fuzz_cli) dict=(-dict=fuzz/cli.dict) ;;
    fuzz_recompute_csv) dict=(-dict=fuzz/csv.dict) ;;
    fuzz_circuit) dict=() ;; # its bytes are choices, not text
    esac
    "$binary" "$work/$target" "$seeds" "${dict[@]}" -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="fuzz/artifacts/$target-" >"$work/$target.log" 2>&1 \
        || { tail -n 60 "$work/$target.log"; exit 1; }
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)|DONE' "$work/$target.log" || true
done
