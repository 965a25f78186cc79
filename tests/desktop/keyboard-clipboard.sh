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
keys Escape
echo "PASS: the ftp:// links went to the clipboard by keyboard alone, by Ctrl+C and by Shift+F10"
