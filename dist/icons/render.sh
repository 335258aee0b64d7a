#!/usr/bin/env bash
# Renders the 16 x 16 and 32 x 32 images of the icon from its SVG. The PNGs are
# committed, so the build never needs the renderer: run this after editing the
# SVG (needs rsvg-convert, Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"

id=io.github.pipecalc.PipeCalc
for size in 16 32; do
    mkdir -p "${size}x${size}"
    rsvg-convert --width "$size" --height "$size" --output "${size}x${size}/$id.png" "$id.svg"
done
