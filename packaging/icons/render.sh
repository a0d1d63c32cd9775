#!/usr/bin/env bash
# Renders the icon's PNGs and the Windows .ico from tavrin2.svg; the results are committed.
# Needs rsvg-convert (librsvg2-bin) and ImageMagick. Run it again after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")"
sizes=(16 32 48 64 128 256)

pngs=()
for size in "${sizes[@]}"; do
    mkdir -p "png/$size"
    rsvg-convert --width "$size" --height "$size" --format png tavrin2.svg --output "png/$size/tavrin2.png"
    pngs+=("png/$size/tavrin2.png")
done

# Every entry as a 32-bit RGBA image, whatever ImageMagick would pick for few colours.
convert "${pngs[@]}" -type TrueColorAlpha -depth 8 ../windows/tavr2.ico
