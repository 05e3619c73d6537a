#!/usr/bin/env bash
# Draws the images the secondary windows share (ImageMagick) into client/skin/dialog/: the
# dialog button in its three states. The outputs are kept in the repository, so a build needs no
# image tools; run this again after changing a drawing.
#
#   client/art/make_dialog_images.sh
set -euo pipefail
D="$(cd "$(dirname "${BASH_SOURCE[0]}")/../skin" && pwd)/dialog"
mkdir -p "$D"

# 100 x 32, corners of 4 pixels (skins stretch it with corner='5,5,5,5').
button() {  # state top bottom border
  convert -size 100x32 xc:none \
    \( -size 100x32 gradient:"$2"-"$3" \) \
    \( -size 100x32 xc:none -fill white -draw "roundrectangle 0,0 99,31 4,4" \) \
    -compose over -delete 0 -alpha off -compose copy_opacity -composite \
    -fill none -stroke "$4" -strokewidth 1 -draw "roundrectangle 0.5,0.5 99.5,31.5 4,4" \
    "$D/button_$1.png"
}
button normal "#F08A5A" "#D67249" "#B85530"
button hot "#F7A070" "#E07F55" "#B85530"
button pushed "#C9653D" "#B85530" "#9A4524"

# The avatar chooser's frames, 54 x 54: hot (light) and selected (brand colour).
frame() {  # name colour width
  convert -size 54x54 xc:none -fill none -stroke "$2" -strokewidth "$3" \
    -draw "roundrectangle 1.5,1.5 52.5,52.5 6,6" "$D/head_frame_$1.png"
}
frame hot "#F2B08C" 2
frame selected "#D67249" 3
