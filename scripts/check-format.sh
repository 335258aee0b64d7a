#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what .clang-format makes of it.
# scripts/check-format.sh --fix rewrites them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
    clang-format-14 -i "${files[@]}"
else
    clang-format-14 --dry-run -Werror "${files[@]}"
    echo "format: ${#files[@]} files as .clang-format has them"
fi
