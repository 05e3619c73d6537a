#!/usr/bin/env bash
# Draws the images of the two account windows (ImageMagick) into client/skin/. The outputs are
# kept in the repository, so a build needs no image tools; run this again after changing a drawing.
#
#   client/art/make_account_images.sh
set -euo pipefail
SKIN="$(cd "$(dirname "${BASH_SOURCE[0]}")/../skin" && pwd)"
FONT=/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc
C="convert -background none"

# The account icon of a row, 14 x 14: a head and shoulders in the brand colour.
$C -size 14x14 xc:none -fill "#D67249" -draw "circle 7,4.5 7,1.5" \
   -draw "roundrectangle 1.5,8.5 12.5,13.5 4,4" "$SKIN/multaccount_normal.png"

# "进入游戏", 55 x 18: green plate, white text; lighter when hot.
for state in Normal Over; do
  plate="#4CAF1A"; [ "$state" = Over ] && plate="#62C42E"
  $C -size 55x18 xc:none -fill "$plate" -draw "roundrectangle 0,0 54,17 3,3" \
     -font "$FONT" -pointsize 11 -fill white -gravity center -annotate +0+0 "进入游戏" \
     "$SKIN/FormMulAccount_EnterGame_${state}.png"
done

# Delete (a bin) and edit (a pen), 16 x 16: grey, brand colour when hot.
for state in Normal Over; do
  ink="#9A9A9A"; [ "$state" = Over ] && ink="#D67249"
  $C -size 16x16 xc:none -stroke "$ink" -strokewidth 1.4 -fill none \
     -draw "line 3,4 13,4" -draw "line 6,2 10,2" -draw "polyline 4,4 5,14 11,14 12,4" \
     -draw "line 7,7 7,12" -draw "line 9,7 9,12" "$SKIN/FormMulAccount_Delete_${state}.png"
  $C -size 16x16 xc:none -stroke "$ink" -strokewidth 1.4 -fill none \
     -draw "polyline 3,13 4,10 11,3 13,5 6,12 3,13" -draw "line 10,4 12,6" -draw "line 3,15 13,15" \
     "$SKIN/FormMulAccount_Edit_${state}.png"
done

# The combo boxes of the list windows, stretched between their corners (corner='4,4,24,4'): a
# framed field with an arrow.
for state in normal hot; do
  frame="#C8C8C8"; [ "$state" = hot ] && frame="#D67249"
  $C -size 40x26 xc:none -fill white -stroke "$frame" -strokewidth 1 -draw "rectangle 0.5,0.5 39.5,25.5" \
     -stroke none -fill "#8A8A8A" -draw "polygon 27,11 35,11 31,16" "$SKIN/list_combo_${state}.png"
done
$C -size 40x26 xc:none -fill "#F2F2F2" -stroke "#DDDDDD" -strokewidth 1 -draw "rectangle 0.5,0.5 39.5,25.5" \
   -stroke none -fill "#C8C8C8" -draw "polygon 27,11 35,11 31,16" "$SKIN/list_combo_disabled.png"

# The brand-coloured confirm button, 100 x 30.
for state in normal hot pushed; do
  plate="#D67249"; [ "$state" = hot ] && plate="#E8845A"; [ "$state" = pushed ] && plate="#B85530"
  $C -size 100x30 xc:none -fill "$plate" -draw "roundrectangle 0,0 99,29 4,4" "$SKIN/brand_button_${state}.png"
done
echo "account images written to $SKIN"
