#!/usr/bin/env bash
# Renders the icon's PNGs and the Windows .ico from tavrin2.svg; the results are committed.
# Needs rsvg-convert (librsvg2-bin), ImageMagick and pngquant. Run it again after changing the SVG.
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

# The web app's icons: Android's home screen and install dialogue ask for 192 and 512 pixels;
# iPadOS and iOS put the 180-pixel Apple touch icon on a black ground where it is
# transparent, so that one stands on white.
for size in 192 512; do
    mkdir -p "png/$size"
    rsvg-convert --width "$size" --height "$size" --format png tavrin2.svg --output "png/$size/tavrin2.png"
done
mkdir -p png/180
rsvg-convert --width 180 --height 180 --background-color white --format png tavrin2.svg --output png/180/tavrin2.png
# A browser fetches these at its first visit, inside the page's 5 MiB: a palette with alpha
# takes them from 40 to 16 KB, with no difference to see at their sizes.
for size in 180 192 512; do
    pngquant --quality=80-100 --speed 1 --strip --force --output "png/$size/tavrin2.png" "png/$size/tavrin2.png"
done
