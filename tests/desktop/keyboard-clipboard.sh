#!/usr/bin/env bash
# The window under a real X server and window manager, driven from the keyboard alone:
# File > Open of a page, Shift+Tab to the option group, Left to "ftp://", Enter to search,
# Ctrl+A and Ctrl+C in the list, then the clipboard read back with xclip; then the list's
# context menu from Shift+F10 and its Copy all.
#
# keyboard-clipboard.sh LINKRAKE_EXECUTABLE
# Exits 77 (ctest's skip code) when Xvfb, openbox, xdotool or xclip is missing.
set -u

app=${1:?usage: keyboard-clipboard.sh LINKRAKE_EXECUTABLE}
source "$(dirname "$0")/session.sh"
start_session 1280x900

page="$work/page.html"
printf 'see http://a.example/one and ftp://f.example/one.zip\r\nftp://f.example/two.zip <a href="x.html">x</a>\r\n' >"$page"

start_app "$app"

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

# Shift+F10 opens the list's context menu; its "Copy &all" copies again.
printf 'emptied' | xclip -selection clipboard
keys shift+F10 a
sleep 0.5
got=$(timeout 5 xclip -o -selection clipboard 2>/dev/null)
if [[ "$got" != "$expected" ]]; then
  fail "after Shift+F10 and \"Copy all\" the clipboard holds \"$got\""
fi

# HTML > Open URL...: the address is typed straight into the box, and after the download the
# next Enter searches the page.
mkdir -p "$work/site"
printf 'ftp://g.example/three.zip <a href="y.html">y</a>\n' >"$work/site/links.html"
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work/site" >"$work/http.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
  port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$work/http.log")
  [[ -n "$port" ]] && break
  sleep 0.1
done
[[ -n "$port" ]] || fail "the local web server did not start"
keys alt+t o
window "Open URL..."
xdotool type --delay 20 "127.0.0.1:$port/links.html"
keys Return
# As a user does: once the page has come and the window has shown "Finished" for its second.
for _ in $(seq 100); do
  grep -q "GET /links.html" "$work/http.log" && break
  sleep 0.1
done
sleep 1.5
window "Linkrake 2.2"
keys Return
window "Linkrake"
keys Return
window "Linkrake 2.2"
printf 'emptied' | xclip -selection clipboard
# From the search button past Exit to the list.
keys Tab Tab
keys shift+F10 a
sleep 0.5
got=$(timeout 5 xclip -o -selection clipboard 2>/dev/null)
if [[ "$got" != "ftp://g.example/three.zip" ]]; then
  fail "after Open URL by keyboard the clipboard holds \"$got\""
fi
echo "PASS: the ftp:// links went to the clipboard by keyboard alone, by Ctrl+C and by Shift+F10," \
  "also from a page opened with Open URL"
