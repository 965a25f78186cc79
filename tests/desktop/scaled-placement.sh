#!/usr/bin/env bash
# At QT_SCALE_FACTOR=2 on a 1280x1024 screen the windows are twice their size: the About box and
# the main window must still lie wholly on the screen, title bar included.
#
# scaled-placement.sh LINKRAKE_EXECUTABLE
# Exits 77 (ctest's skip code) when Xvfb, openbox, xdotool, xclip or the X utilities are missing.
set -u

app=${1:?usage: scaled-placement.sh LINKRAKE_EXECUTABLE}
source "$(dirname "$0")/session.sh"
start_session 1280x1024
start_app "$app" QT_SCALE_FACTOR=2

# Fails unless the window $window_id, with the frame the window manager put round it, lies in
# the 1280x1024 screen.
on_screen() {
  local x y w h left right top bottom
  sleep 0.5
  read -r x y w h < <(xwininfo -id "$window_id" |
    awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width/{w=$NF} /Height/{h=$NF} END{print x, y, w, h}')
  read -r left right top bottom < <(xprop -id "$window_id" _NET_FRAME_EXTENTS | tr -d ',' |
    awk -F' = ' '{print $2}')
  [[ -n "$x" && -n "$top" ]] || fail "no geometry for \"$1\""
  local frame_top=$((y - top)) frame_left=$((x - left))
  local frame_bottom=$((y + h + bottom)) frame_right=$((x + w + right))
  echo "$1: frame $frame_left,$frame_top to $frame_right,$frame_bottom"
  ((frame_top >= 0 && frame_left >= 0 && frame_bottom <= 1024 && frame_right <= 1280)) ||
    fail "\"$1\" lies off the screen: frame $frame_left,$frame_top to $frame_right,$frame_bottom"
}

window "About Linkrake"
on_screen "About Linkrake"
keys Return
window "Linkrake 2.2"
on_screen "Linkrake 2.2"
keys alt+f x
echo "PASS: both windows lie wholly on the screen at scale 2"
