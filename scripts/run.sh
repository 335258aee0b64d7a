#!/usr/bin/env bash
# Installs what is missing, builds the calculator and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build
cmake --preset app-release
cmake --build --preset app-release --target pipecalc

if [ "$(uname -s)" = Linux ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<'MSG'
No display: pipecalc is a desktop program and needs a graphical session.
Run this command in a terminal of your desktop, or log in with `ssh -X` so that
the window opens on your screen. Without a screen, scripts/screenshot.sh starts
the calculator on a virtual one (Xvfb) and saves a picture of its window.
MSG
    exit 2
fi

exec build/app-release/app/pipecalc
