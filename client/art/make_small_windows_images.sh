#!/usr/bin/env bash
# Draws the pictures of the about box, the first-run guide, the close tip and the main window's
# menus (ImageMagick, the WenQuanYi font for Chinese text) into client/skin/: the three guide
# pictures (1180 x 730), the guide's buttons, the radio and check marks of the close tip, the
# about box's logo and the menus' item highlight. The outputs are kept in the repository, so a
# build needs no image tools; run this again after changing a drawing.
#
#   client/art/make_small_windows_images.sh
set -euo pipefail
S="$(cd "$(dirname "${BASH_SOURCE[0]}")/../skin" && pwd)"
FONT=/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc
mkdir -p "$S/dialog" "$S/menu"

# Guide pictures: a warm gradient, a numbered step, its title and line, a card, and the card's
# sketch (the remaining arguments are ImageMagick drawing options).
guide() {  # number title line sketch...
  local number=$1 title=$2 line=$3
  shift 3
  convert -size 1180x730 gradient:"#FFF3EA"-"#F6C9AE" \
    -fill "#D67249" -draw "circle 150,170 150,110" \
    -font "$FONT" -fill white -pointsize 64 -gravity northwest -annotate +131+128 "$number" \
    -fill "#5A3A2A" -pointsize 52 -annotate +250+120 "$title" \
    -fill "#8C7266" -pointsize 28 -annotate +252+200 "$line" \
    -fill "#FFFFFFCC" -stroke "#D67249" -strokewidth 4 -draw "roundrectangle 160,290 1020,610 16,16" \
    -stroke none "$@" "$S/Guide$number.jpg"
}
guide 1 "欢迎使用Kelvo游戏盒子" "在游戏大厅里挑选游戏，一键进入" \
  -fill "#F6C9AE" -draw "rectangle 200,330 420,470" -draw "rectangle 460,330 680,470" -draw "rectangle 720,330 940,470"
guide 2 "多个游戏，标签切换" "每个游戏一个标签，Ctrl+Tab 切换，还能分离成独立窗口" \
  -fill "#D67249" -draw "roundrectangle 180,300 330,340 6,6" \
  -fill "#F6C9AE" -draw "roundrectangle 340,300 490,340 6,6" -draw "roundrectangle 500,300 650,340 6,6"
guide 3 "老板键，一键隐藏" "按下老板键，所有窗口藏进托盘，再按一次全部回来" \
  -fill "#D67249" -draw "roundrectangle 860,560 1000,600 6,6"

# Guide buttons, 180 x 52: "继续" and the finishing "开始体验", normal and hot.
gbutton() {  # file text top bottom
  convert -size 180x52 xc:none \
    \( -size 180x52 gradient:"$3"-"$4" \) \
    \( -size 180x52 xc:none -fill white -draw "roundrectangle 0,0 179,51 26,26" \) \
    -compose over -delete 0 -alpha off -compose copy_opacity -composite \
    -font "$FONT" -fill white -pointsize 24 -gravity center -annotate +0+0 "$2" \
    "$S/$1"
}
gbutton continue_normal.png "继续" "#F08A5A" "#D67249"
gbutton continue_hot.png "继续" "#F7A070" "#E07F55"
gbutton Guide_Complete_Normal.png "开始体验" "#F08A5A" "#D67249"
gbutton Guide_Complete_Hot.png "开始体验" "#F7A070" "#E07F55"

# Radio and check marks, 16 x 16.
convert -size 16x16 xc:none -fill white -stroke "#B89A8C" -draw "circle 7.5,7.5 7.5,1" "$S/dialog/radio_normal.png"
convert -size 16x16 xc:none -fill white -stroke "#D67249" -draw "circle 7.5,7.5 7.5,1" \
  -fill "#D67249" -stroke none -draw "circle 7.5,7.5 7.5,4.5" "$S/dialog/radio_selected.png"
convert -size 16x16 xc:none -fill white -stroke "#B89A8C" -draw "rectangle 1,1 14,14" "$S/dialog/check_normal.png"
convert -size 16x16 xc:none -fill "#D67249" -stroke "#D67249" -draw "rectangle 1,1 14,14" \
  -fill none -stroke white -strokewidth 2 -draw "polyline 4,8 7,11 12,5" "$S/dialog/check_selected.png"

# About box logo, 64 x 64: a rounded square with the product's initial.
convert -size 64x64 xc:none -fill "#D67249" -draw "roundrectangle 0,0 63,63 14,14" \
  -font "$FONT" -fill white -pointsize 40 -gravity center -annotate +0+0 "K" "$S/dialog/about_logo.png"

# Menu: the highlighted item.
convert -size 20x20 xc:"#FBE3D6" "$S/menu/item_hot.png"
