#!/usr/bin/env bash
# Draws the settings window's pictures (ImageMagick) into client/skin/setting/: the check box and
# the round choice, each empty and chosen, and the page tab's chosen background. The outputs are
# kept in the repository, so a build needs no image tools; run this again after changing a drawing.
#
#   client/art/make_setting_images.sh
set -euo pipefail
D="$(cd "$(dirname "${BASH_SOURCE[0]}")/../skin" && pwd)/setting"
mkdir -p "$D"

# 16 x 16 boxes.
convert -size 16x16 xc:none -fill white -stroke "#FFB8A89E" -draw "roundrectangle 1.5,1.5 14.5,14.5 2,2" \
  "$D/check_normal.png"
convert -size 16x16 xc:none -fill "#FFD67249" -stroke "#FFB85530" -draw "roundrectangle 1.5,1.5 14.5,14.5 2,2" \
  -fill none -stroke white -strokewidth 2 -draw "polyline 4,8 7,11 12,5" "$D/check_selected.png"
convert -size 16x16 xc:none -fill white -stroke "#FFB8A89E" -draw "circle 8,8 8,1.5" "$D/radio_normal.png"
convert -size 16x16 xc:none -fill white -stroke "#FFB85530" -draw "circle 8,8 8,1.5" \
  -fill "#FFD67249" -stroke none -draw "circle 8,8 8,4.5" "$D/radio_selected.png"

# 100 x 32 page tab, chosen: white with an accent line at the bottom.
convert -size 100x32 xc:white -fill "#FFD67249" -draw "rectangle 0,29 99,31" "$D/page_selected.png"
