#!/usr/bin/env bash
# Draws the main window's skin images (ImageMagick) into client/skin/. The outputs are kept in
# the repository, so a build needs no image tools; run this again after changing a drawing.
#
#   client/art/make_mainwnd_images.sh
set -euo pipefail
SKIN="$(cd "$(dirname "${BASH_SOURCE[0]}")/../skin" && pwd)"
M="$SKIN/main"
mkdir -p "$M" "$SKIN/Head"
C="convert -background none"

# Caption buttons, 28 x 26: glyph in white, hot and pushed with a light plate (red for close).
glyph() {  # name draw-args
  local name="$1"; shift
  for state in normal hot pushed; do
    case "$state" in
      normal) plate="none" ;;
      hot) plate="#FFFFFF40"; [ "$name" = close ] && plate="#E81123" ;;
      pushed) plate="#00000030"; [ "$name" = close ] && plate="#B50E1C" ;;
    esac
    $C -size 28x26 xc:none -fill "$plate" -draw "roundrectangle 1,1 26,24 3,3" \
       -stroke white -strokewidth 1.6 -fill none "$@" "$M/sys_${name}_${state}.png"
  done
}
glyph menu -draw "line 8,9 20,9" -draw "line 8,13 20,13" -draw "line 8,17 20,17"
glyph min -draw "line 8,15 20,15"
glyph max -draw "rectangle 8,7 19,18"
glyph restore -draw "rectangle 8,10 17,19" -draw "polyline 11,10 11,7 20,7 20,16 17,16"
glyph close -draw "line 9,8 19,18" -draw "line 19,8 9,18"

# Close box of a game tab, 16 x 16.
$C -size 16x16 xc:none -stroke "#9A7B6E" -strokewidth 1.5 -draw "line 5,5 11,11" -draw "line 11,5 5,11" "$SKIN/close_normal.png"
$C -size 16x16 xc:none -fill "#E25A3C" -draw "circle 8,8 8,1" -stroke white -strokewidth 1.5 \
   -draw "line 5,5 11,11" -draw "line 11,5 5,11" "$SKIN/close_hot.png"
$C -size 16x16 xc:none -fill "#B8452A" -draw "circle 8,8 8,1" -stroke white -strokewidth 1.5 \
   -draw "line 5,5 11,11" -draw "line 11,5 5,11" "$SKIN/close_pushed.png"

# Tabs of the tab strip, 120 x 35 with rounded top corners (drawn with corner='6,6,6,2').
$C -size 120x35 xc:none -fill "#FFF7F2" -draw "roundrectangle 0,4 119,40 6,6" "$M/tab_selected.png"
$C -size 120x35 xc:none -fill "#FFFFFF38" -draw "roundrectangle 0,4 119,40 6,6" "$M/tab_hot.png"

# Tool-bar buttons: a soft plate for hot and pushed, 72 x 26.
$C -size 72x26 xc:none -fill "#D6724922" -stroke "#D6724980" -draw "roundrectangle 0,0 71,25 4,4" "$M/tool_hot.png"
$C -size 72x26 xc:none -fill "#D6724944" -stroke "#D67249" -draw "roundrectangle 0,0 71,25 4,4" "$M/tool_pushed.png"
$C -size 72x26 xc:none -fill "#D67249" -draw "roundrectangle 0,0 71,25 4,4" "$M/tool_selected.png"

# Level badge, 48 x 149: ten rows of 14 pixels, 15 apart (row n = level n).
args=()
for n in $(seq 0 9); do
  y=$((15 * n))
  if [ "$n" = 0 ]; then fill="#B9B1AC"; else fill="#F0A020"; fi
  args+=(-fill "$fill" -stroke none -draw "roundrectangle 0,$y 47,$((y + 13)) 6,6")
  args+=(-fill white -draw "text 8,$((y + 11)) 'VIP $n'")
done
$C -size 48x149 xc:none -font DejaVu-Sans-Bold -pointsize 10 "${args[@]}" "$SKIN/vip.png"

# Message count badge, 18 x 14; news line speaker, 16 x 16; user-menu arrow, 12 x 12.
$C -size 18x14 xc:none -fill "#E8412C" -draw "roundrectangle 0,0 17,13 7,7" "$M/count_badge.png"
$C -size 16x16 xc:none -fill "#D67249" -draw "polygon 2,6 6,6 10,2 10,14 6,10 2,10" \
   -stroke "#D67249" -strokewidth 1.2 -fill none -draw "arc 9,4 15,12 -60,60" "$M/notice.png"
$C -size 12x12 xc:none -fill white -draw "polygon 2,4 10,4 6,9" "$M/arrow_down.png"

# Header texture: a gentle diagonal light on the brand colour, 1180 x 70.
convert -size 1180x70 gradient:"#E0804F"-"#C9623A" \
  \( -size 1180x70 xc:none -fill "#FFFFFF14" -draw "polygon 700,0 860,0 760,70 600,70" \
     -draw "polygon 900,0 960,0 860,70 800,70" \) -composite "$M/header.png"

# Avatars: 21 pictures, 80 x 80, a figure on a coloured disc.
hues=(12 28 45 200 215 260 290 330 160 100 0 35 190 240 275 310 140 60 350 225 180)
for i in $(seq 0 20); do
  h=${hues[$i]}
  convert -size 80x80 xc:none \
    -fill "hsl($h,55%,62%)" -draw "circle 40,40 40,0" \
    -fill "hsl($h,45%,92%)" -draw "circle 40,32 40,17" -draw "ellipse 40,78 26,22 180,360" \
    "$SKIN/Head/img$i.png"
done
echo "images written to $SKIN"
