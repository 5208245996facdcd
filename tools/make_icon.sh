#!/usr/bin/env bash
# Draws the application icon (32 x 32, 256-colour palette) into resources/typewriter.png.
set -euo pipefail
cd "$(dirname "$0")/.."
convert -size 32x32 xc:none \
  -fill '#3a3f4b' -draw 'roundrectangle 2,12 29,29 4,4' \
  -fill '#f4f1e8' -draw 'rectangle 8,2 23,14' \
  -stroke '#9a9a9a' -draw 'line 10,6 21,6' -draw 'line 10,9 19,9' -stroke none \
  -fill '#c0392b' -draw 'rectangle 4,10 27,13' \
  -fill '#e8e8e8' \
  -draw 'circle 8,18 9,19' -draw 'circle 13,18 14,19' -draw 'circle 18,18 19,19' -draw 'circle 23,18 24,19' \
  -draw 'circle 10,23 11,24' -draw 'circle 15,23 16,24' -draw 'circle 20,23 21,24' \
  -draw 'rectangle 9,26 22,27' \
  -colors 256 PNG8:resources/typewriter.png
