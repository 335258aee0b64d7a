#!/usr/bin/env bash
# Installs the Debian packages that are missing for the given purposes, and any
# extra packages named after them. Runs apt-get as root, or through sudo.
#
#   scripts/install-deps.sh build            what building and running the program need
#   scripts/install-deps.sh build test ...   and what the tests need
#
# Purposes:
#   build    compiler, CMake, Ninja, Qt and its own dialogs' Chinese translations, the
#            fonts of the window's captions, and the JSON and Excel libraries the
#            sheet's files go through
#   test     GoogleTest, Google Benchmark, the X server and tools the window tests
#            drive it with, and clang-format for the format check
#   package  what building and checking the Debian package needs
#   fuzz     clang and its sanitizer runtimes (libFuzzer)
#   windows  the mingw-w64 cross compiler and wine, to build and run pipecalc-cli.exe
set -euo pipefail

build=(cmake g++ ninja-build pkg-config qt6-base-dev fonts-arphic-ukai fonts-wqy-microhei fonts-liberation
    qt6-translations-l10n # the file, print and message dialogs in Chinese
    nlohmann-json3-dev libxlsxwriter-dev)
test=(libgtest-dev libbenchmark-dev xvfb xauth x11-utils xdotool xclip imagemagick libx11-dev time
    clang-format-14
    dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0 # the window read as a screen reader reads it
    python3-openpyxl poppler-utils                      # the sheet's exports read back
    shared-mime-info)                                   # the sheet's file type, checked when installed
package=(desktop-file-utils appstream file dpkg-dev)
fuzz=(clang-14 libclang-rt-14-dev)
windows=(g++-mingw-w64-x86-64-posix wine64)

[ $# -gt 0 ] || { sed -n '2,/^[^#]/{/^#/s/^# \{0,1\}//p}' "$0" >&2; exit 2; }

packages=()
for purpose in "$@"; do
    case "$purpose" in
    build) packages+=("${build[@]}") ;;
    test) packages+=("${test[@]}") ;;
    package) packages+=("${package[@]}") ;;
    fuzz) packages+=("${fuzz[@]}") ;;
    windows) packages+=("${windows[@]}") ;;
    *) packages+=("$purpose") ;;
    esac
done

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
