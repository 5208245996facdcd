#!/usr/bin/env bash
# Draws the application icon: the window's own 32 x 32 picture with a 256-colour palette
# (resources/typewriter.png), and the same design drawn large and scaled down for the
# desktop's icon theme (desktop/icons/<size>.png; its 32 x 32 is the window's picture).
set -euo pipefail
cd "$(dirname "$0")/.."
# The design on a 32 x 32 grid; "scale" draws it that many times larger.
draw() {
  local scale=$1
  shift
  convert -size $((32 * scale))x$((32 * scale)) xc:none -affine "$scale,0,0,$scale,0,0" \
    -fill '#3a3f4b' -draw 'roundrectangle 2,12 29,29 4,4' \
    -fill '#f4f1e8' -draw 'rectangle 8,2 23,14' \
    -stroke '#9a9a9a' -draw 'line 10,6 21,6' -draw 'line 10,9 19,9' -stroke none \
    -fill '#c0392b' -draw 'rectangle 4,10 27,13' \
    -fill '#e8e8e8' \
    -draw 'circle 8,18 9,19' -draw 'circle 13,18 14,19' -draw 'circle 18,18 19,19' -draw 'circle 23,18 24,19' \
    -draw 'circle 10,23 11,24' -draw 'circle 15,23 16,24' -draw 'circle 20,23 21,24' \
    -draw 'rectangle 9,26 22,27' \
    "$@"
}
# No time stamps in the files, so that drawing again changes nothing.
plain=(-strip -define png:exclude-chunks=date,time)
draw 1 -colors 256 "${plain[@]}" PNG8:resources/typewriter.png
mkdir -p desktop/icons
large=$(mktemp --suffix=.png)
trap 'rm -f "$large"' EXIT
draw 16 "$large"
for size in 16 22 24 48 64 128 256; do
  convert "$large" -filter Lanczos -resize "${size}x${size}" "${plain[@]}" "PNG32:desktop/icons/$size.png"
done
cp resources/typewriter.png desktop/icons/32.png
