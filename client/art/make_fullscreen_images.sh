#!/usr/bin/env bash
# Draws the full-screen bar's pictures (ImageMagick) into client/skin/fullscreen/: the bar's
# background, the open and closed padlock and the exit button, each button in its normal, over
# and down states. The outputs are kept in the repository, so a build needs no image tools; run
# this again after changing a drawing.
#
#   client/art/make_fullscreen_images.sh
set -euo pipefail
D="$(cd "$(dirname "${BASH_SOURCE[0]}")/../skin" && pwd)/fullscreen"
mkdir -p "$D"

# 340 x 30, dark, rounded at the bottom only (the bar hangs from the top of the screen).
convert -size 340x30 xc:none -fill "#E0303030" -draw "roundrectangle 0,-8 339,29 8,8" \
  -fill none -stroke "#FF505050" -draw "roundrectangle 0.5,-8 339.5,29.5 8,8" "$D/Form_FullScreen_bg.png"

# 24 x 24 padlocks: the shackle open (unlocked) or closed (locked).
padlock() {  # file back shackle
  convert -size 24x24 xc:none -fill "$2" -draw "roundrectangle 1,1 22,22 4,4" \
    -fill none -stroke white -strokewidth 2 -draw "$3" \
    -stroke none -fill white -draw "roundrectangle 6,11 17,19 1,1" "$D/$1"
}
for state in "" _over _down; do
  case "$state" in "") back="#00000000" ;; _over) back="#60FFFFFF" ;; _down) back="#90000000" ;; esac
  padlock "Form_FullScreen_UnLock$state.png" "$back" "path 'M 8,11 L 8,7 A 4,4 0 0 1 16,7 L 16,8'"
  padlock "Form_FullScreen_Lock$state.png" "$back" "path 'M 8,11 L 8,7 A 4,4 0 0 1 16,7 L 16,11'"
done

# The exit button's back, 40 x 24, stretched to the width of its text (corner='6,6,6,6').
exit_button() {  # file top bottom
  convert -size 40x24 xc:none \( -size 40x24 gradient:"$2"-"$3" \) \
    \( -size 40x24 xc:none -fill white -draw "roundrectangle 0,0 39,23 5,5" \) \
    -compose over -delete 0 -alpha off -compose copy_opacity -composite "$D/$1"
}
exit_button Form_FullScreen_Exit.png "#F08A5A" "#D67249"
exit_button Form_FullScreen_Exit_over.png "#F7A070" "#E07F55"
exit_button Form_FullScreen_Exit_down.png "#C9653D" "#B85530"
