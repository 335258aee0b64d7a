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
