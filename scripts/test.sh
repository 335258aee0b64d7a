#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build test package fuzz

# Every C++ file as .clang-format has it.
scripts/check-format.sh

cmake --preset tests-debug
cmake --build --preset tests-debug
ctest --preset tests-debug

# The Debian package: builds it and lists its contents and dependencies.
scripts/test-package.sh

# pipecalc-cli cross-built for Windows, its command table run under wine.
scripts/test-windows.sh

# The fuzz targets: the committed corpus replayed and half a minute of fuzzing each.
# Then the whole suite again under the address and undefined-behaviour
# sanitizers, whose summary closes the run.
scripts/test-fuzz.sh 15
scripts/test-sanitizers.sh
