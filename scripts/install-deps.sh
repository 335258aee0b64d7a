#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, only
# those that are missing. Runs apt-get as root, or through sudo.
set -euo pipefail

packages=(
    cmake g++ ninja-build pkg-config
    libgtest-dev libbenchmark-dev
    qt6-base-dev
    fonts-arphic-ukai fonts-wqy-microhei fonts-liberation
    xvfb xauth x11-utils xdotool xclip imagemagick
    desktop-file-utils appstream file dpkg-dev
    clang-14 libclang-rt-14-dev clang-format-14 libx11-dev time
)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Run as root, or install sudo." >&2; exit 1; }
    as_root=(sudo)
fi
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
