#!/usr/bin/env bash
# Builds everything with the address and undefined-behaviour sanitizers (the tests-asan
# preset) and runs the whole test suite there, the window tests included.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build test

cmake --preset tests-asan
cmake --build --preset tests-asan
ctest --preset tests-asan
