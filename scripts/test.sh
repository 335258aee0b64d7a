#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake --preset debug
cmake --build --preset debug
ctest --preset debug

# The Debian package: builds it and lists its contents and dependencies.
scripts/test-package.sh

# The whole suite again under the address and undefined-behaviour sanitizers, then
# the fuzz targets: the committed corpus replayed and a minute of fuzzing each.
scripts/test-sanitizers.sh
scripts/test-fuzz.sh
