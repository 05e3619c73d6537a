#!/usr/bin/env bash
# Draws the pictures of the alarm-clock, shutdown and cleaner windows (ImageMagick) into
# client/skin/clock/: the alarm pop-up's background, the alarm-clock sign, the row buttons of the
# clock list (edit, delete, each normal and hot) and the cleaner's two signs. The outputs are kept
# in the repository, so a build needs no image tools; run this again after changing a drawing.
#
#   client/art/make_clock_images.sh
set -euo pipefail
D="$(cd "$(dirname "${BASH_SOURCE[0]}")/../skin" && pwd)/clock"
mkdir -p "$D"

# Without time stamps, so that drawing again changes only the pictures that changed.
convert() { command convert -define png:exclude-chunks=date,time "$@"; }

# Pop-up background, 330 x 215: a warm band on top, a white body, a thin frame.
convert -size 330x215 xc:"#FFFFFF" \
  \( -size 330x40 gradient:"#F08A5A"-"#D67249" \) -geometry +0+0 -composite \
  -fill "#FFF7F2" -draw "rectangle 1,160 328,213" \
  -fill none -stroke "#F0D8C8" -draw "line 1,160 328,160" \
  -stroke "#B85530" -draw "rectangle 0,0 329,214" \
  "$D/tip_bk.png"

# Alarm-clock sign, 48 x 48: two bells, a round face, hands at ten past ten.
convert -size 48x48 xc:none \
  -fill "#D67249" -stroke none -draw "circle 11,10 11,3" -draw "circle 37,10 37,3" \
  -fill "#FFFFFF" -stroke "#D67249" -strokewidth 4 -draw "circle 24,27 24,8" \
  -stroke "#5A3A2A" -strokewidth 3 -draw "line 24,27 24,15" -draw "line 24,27 32,31" \
  -fill "#D67249" -stroke none -draw "circle 24,27 24,25" \
  -stroke "#D67249" -strokewidth 3 -draw "line 13,44 17,40" -draw "line 35,44 31,40" \
  "$D/bell.png"

# Row buttons of the clock list, 20 x 20: a pencil and a cross.
edit() {  # state colour
  convert -size 20x20 xc:none -stroke "$2" -strokewidth 1 -fill "$2" \
    -draw "polygon 13,3 17,7 8,16 4,12" -draw "polygon 4,12 8,16 3,17" \
    -stroke none -fill white -draw "line 12,5 15,8" \
    "$D/edit_$1.png"
}
del() {
  convert -size 20x20 xc:none -stroke "$2" -strokewidth 2 -draw "line 5,5 15,15" -draw "line 15,5 5,15" \
    "$D/del_$1.png"
}
edit normal "#8C7266"; edit hot "#D67249"
del normal "#8C7266"; del hot "#C0392B"

# Cleaner signs, 56 x 56: a broom over a disc (cache) and a memory chip.
convert -size 56x56 xc:none -fill "#FFF0E8" -stroke "#D67249" -strokewidth 2 -draw "circle 28,28 28,3" \
  -stroke "#5A3A2A" -strokewidth 3 -draw "line 36,12 24,30" \
  -fill "#D67249" -stroke none -draw "polygon 18,28 30,34 26,44 14,40" \
  "$D/cache.png"
convert -size 56x56 xc:none -fill "#FFF0E8" -stroke "#D67249" -strokewidth 2 -draw "circle 28,28 28,3" \
  -fill "#D67249" -stroke none -draw "rectangle 17,19 39,37" \
  -stroke "#D67249" -strokewidth 2 -draw "line 20,14 20,19" -draw "line 28,14 28,19" -draw "line 36,14 36,19" \
  -draw "line 20,37 20,42" -draw "line 28,37 28,42" -draw "line 36,37 36,42" \
  -fill "#FFFFFF" -stroke none -draw "rectangle 22,24 34,32" \
  "$D/memory.png"

# Check boxes and radio buttons, 16 x 16, cleared and ticked.
convert -size 16x16 xc:none -fill "#FFFFFF" -stroke "#C9A898" -draw "roundrectangle 0.5,0.5 15.5,15.5 2,2" \
  "$D/check_normal.png"
convert -size 16x16 xc:none -fill "#D67249" -stroke "#B85530" -draw "roundrectangle 0.5,0.5 15.5,15.5 2,2" \
  -stroke "#FFFFFF" -strokewidth 2 -fill none -draw "polyline 4,8 7,11 12,5" "$D/check_selected.png"
convert -size 16x16 xc:none -fill "#FFFFFF" -stroke "#C9A898" -draw "circle 7.5,7.5 7.5,0.5" "$D/radio_normal.png"
convert -size 16x16 xc:none -fill "#FFFFFF" -stroke "#B85530" -draw "circle 7.5,7.5 7.5,0.5" \
  -fill "#D67249" -stroke none -draw "circle 7.5,7.5 7.5,3.5" "$D/radio_selected.png"
