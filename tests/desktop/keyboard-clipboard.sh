#!/usr/bin/env bash
# The window under a real X server and window manager, driven from the keyboard alone:
# File > Open of a page, Shift+Tab to the option group, Left to "ftp://", Enter to search,
# Ctrl+A and Ctrl+C in the list, then the clipboard read back with xclip.
#
# keyboard-clipboard.sh LINKRAKE_EXECUTABLE
# Exits 77 (ctest's skip code) when Xvfb, openbox, xdotool or xclip is missing.
set -u

app=${1:?usage: keyboard-clipboard.sh LINKRAKE_EXECUTABLE}
for tool in Xvfb openbox xdotool xclip; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/linkrake-desktop-XXXXXX")
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  tail -n 20 "$work/app.log" 2>/dev/null
  if command -v import >/dev/null 2>&1; then
    import -window root "$work/failure.png" 2>/dev/null && cp "$work/failure.png" "${TMPDIR:-/tmp}/linkrake-desktop-failure.png" &&
      echo "screen: ${TMPDIR:-/tmp}/linkrake-desktop-failure.png"
  fi
  exit 1
}

# A display of our own: Xvfb picks a free number and writes it to the pipe.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1280x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 10 number <&"$displayfd" || fail "Xvfb did not start"
export DISPLAY=":$number"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

mkdir -p "$work/home/.config" "$work/tmp"
page="$work/page.html"
printf 'see http://a.example/one and ftp://f.example/one.zip\r\nftp://f.example/two.zip <a href="x.html">x</a>\r\n' >"$page"

# In a sanitizer build the X libraries' own string reads trip the strict checks; they are not
# this program's to answer for.
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" TMPDIR="$work/tmp" QT_QPA_PLATFORM=xcb \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0:detect_leaks=0" \
  "$app" >"$work/app.log" 2>&1 &
pids+=($!)

# Waits for a window whose title is exactly $1, makes it active and lets it settle.
window() {
  local id
  id=$(timeout 15 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1)
  [[ -n "$id" ]] || fail "no window \"$1\""
  xdotool windowactivate --sync "$id" >/dev/null 2>&1
  sleep 0.4
}
keys() {
  xdotool key --delay 80 "$@"
  sleep 0.3
}

window "About Linkrake"
keys Return
window "Linkrake 2.2"
keys alt+f o
window "Open"
xdotool type --delay 20 "$page"
keys Return
window "Linkrake 2.2"
# The focus starts on "Remove duplicates"; the option group's one stop is the checked "All".
keys shift+Tab Left
keys Return
window "Linkrake"
keys Return
window "Linkrake 2.2"
# From the option group to the list: Remove duplicates, Remove lines, the exclusion edit,
# Linkrake, Exit, the list.
keys Tab Tab Tab Tab Tab Tab
keys ctrl+a ctrl+c
sleep 0.5
got=$(timeout 5 xclip -o -selection clipboard 2>/dev/null)
expected=$'ftp://f.example/one.zip\nftp://f.example/two.zip'
if [[ "$got" != "$expected" ]]; then
  fail "the clipboard holds \"$got\", not \"$expected\""
fi
keys Escape
echo "PASS: the ftp:// links went to the clipboard by keyboard alone"
