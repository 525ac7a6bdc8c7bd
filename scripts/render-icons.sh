#!/usr/bin/env bash
# Renders the icon's PNG sizes for the hicolor theme from its SVG drawings (rsvg-convert, from
# librsvg2-bin): 16 pixels from the drawing made on the 16-pixel grid, the others from the
# scalable one. The PNGs are committed; run this after changing a drawing.
set -euo pipefail
cd "$(dirname "$0")/../data/icons"

for size in 16 24 32 48 64 128 256; do
    source=vantor.svg
    [ "$size" = 16 ] && source=vantor-16.svg
    mkdir -p "hicolor/${size}x${size}/apps"
    rsvg-convert --width "$size" --height "$size" --output "hicolor/${size}x${size}/apps/vantor.png" "$source"
done
