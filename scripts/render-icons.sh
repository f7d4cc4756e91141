#!/usr/bin/env bash
# Renders the program's icon (packaging/de.fernwerk.Fernwerk.svg) into the PNG files that are
# built into the program (src/app/symbol/). Run after changing the SVG; needs rsvg-convert
# (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v rsvg-convert >/dev/null || { echo "render-icons: install librsvg2-bin" >&2; exit 1; }
for size in 16 24 32 48 64 128; do
    rsvg-convert -w "$size" -h "$size" packaging/de.fernwerk.Fernwerk.svg \
        -o "src/app/symbol/fernwerk-$size.png"
done
