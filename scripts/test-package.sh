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

# A double click on a sheet opens it: the package carries the sheet's MIME type.
dpkg-deb --contents "$deb" | grep -q ' \./usr/share/mime/packages/io\.github\.pipecalc\.PipeCalc\.xml$' \
    || { echo "the package does not install the sheet's MIME type" >&2; exit 1; }
