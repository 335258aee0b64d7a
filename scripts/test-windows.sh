#!/usr/bin/env bash
# Cross-builds pipecalc-cli for 64-bit Windows with mingw-w64 (the windows-cli
# preset), checks that the .exe needs no DLL that Windows lacks, and runs the
# command table (tests/cli/commands.txt) against it under wine64, in a wine
# prefix of its own that is removed afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build windows

cmake --preset windows-cli
cmake --build --preset windows-cli --target pipecalc-cli
exe=build/windows-cli/cli/pipecalc-cli.exe

# Debian's wine64 package keeps its programs out of PATH; the wine package adds
# the launchers.
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)

# Only system DLLs: the compiler's runtime (libstdc++, libgcc, winpthread) is
# linked in, so the .exe runs alone.
dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' | tr '[:upper:]' '[:lower:]' | sort)
for dll in $dlls; do
    case $dll in
    kernel32.dll | msvcrt.dll | shell32.dll | user32.dll | advapi32.dll) ;;
    *) echo "$exe needs $dll, which Windows does not have" >&2; exit 1 ;;
    esac
done
echo "== $exe: needs only $(echo $dlls)"

WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all LANG=C.UTF-8
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
# A fresh prefix is set up on first use; do it now, so its messages stay out of
# the first case's output.
"$wine" wineboot --init >/dev/null 2>&1

# Windows ends console lines with CRLF; run_commands.sh drops the CRs. Results of
# the C library's exp and pow may differ in the last bit from glibc's: the cases
# that print them unrounded are left out.
echo "== $exe under wine: the command table"
tests/cli/run_commands.sh --skip-libm tests/cli/commands.txt "$exe" "$wine"
