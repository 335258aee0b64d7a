#!/usr/bin/env bash
# Installs what is missing, builds the Debian package in build/pkg and shows its
# contents and control information. Fails when the package does not depend on Qt
# (the computed library dependencies are missing) or on the three font packages.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build package

build=build/pkg
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIPECALC_BUILD_TESTS=OFF
cmake --build "$build"
rm -f "$build"/pipecalc_*.deb
(cd "$build" && cpack -G DEB)

debs=("$build"/pipecalc_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "expected one package in $build, found: ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}

echo "== $deb: contents"
dpkg-deb --contents "$deb"
echo "== $deb: information"
dpkg-deb --info "$deb"

depends=$(dpkg-deb --field "$deb" Depends)
for p in libqt6widgets6 fonts-arphic-ukai fonts-wqy-microhei fonts-liberation; do
    [[ ", $depends," == *", $p"[\ ,]* ]] || { echo "the package does not depend on $p: $depends" >&2; exit 1; }
done

# The command-line program runs straight from the package's files.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
echo "== $deb: $("$unpacked"/usr/bin/pipecalc-cli --version)"
# and finds its Excel writer, a module of its own, among them.
printf '{"format": "pipecalc-sheet", "version": 1, "rows": [{"flow": "1000", "diameter": "0.068"}]}' \
    >"$unpacked/plan.pipecalc"
"$unpacked"/usr/bin/pipecalc-cli recompute "$unpacked/plan.pipecalc" --to "$unpacked/plan.xlsx"
echo "== $deb: pipecalc-cli writes a workbook: $(file -b "$unpacked/plan.xlsx")"
# A double click on a sheet opens it: the package carries the sheet's MIME type.
dpkg-deb --contents "$deb" | grep -q ' \./usr/share/mime/packages/io\.github\.pipecalc\.PipeCalc\.xml$' \
    || { echo "the package does not install the sheet's MIME type" >&2; exit 1; }
