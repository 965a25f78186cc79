# The shared part of the real-window checks, sourced by each: a display of their own (Xvfb
# with openbox), the program started on it with its home, settings and temporary folder in a
# throwaway folder, and helpers to wait for a window and press keys.
#
#   source session.sh; start_session WIDTHxHEIGHT; start_app LINKRAKE [VAR=value...]
# Exits 77 (ctest's skip code) when Xvfb, openbox, xdotool or xclip is missing.

for tool in Xvfb openbox xdotool xclip xwininfo xprop; do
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
start_session() {
  exec {displayfd}<> <(:)
  Xvfb -displayfd "$displayfd" -screen 0 "${1}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  read -r -t 10 number <&"$displayfd" || fail "Xvfb did not start"
  export DISPLAY=":$number"
  openbox >"$work/openbox.log" 2>&1 &
  pids+=($!)
  sleep 1
  mkdir -p "$work/home/.config" "$work/tmp"
}

# In a sanitizer build the X libraries' own string reads trip the strict checks; they are not
# this program's to answer for.
start_app() {
  local app=$1
  shift
  env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" TMPDIR="$work/tmp" QT_QPA_PLATFORM=xcb \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0:detect_leaks=0" \
    "$@" "$app" >"$work/app.log" 2>&1 &
  pids+=($!)
}

# Waits for a window whose title is exactly $1, makes it active and lets it settle; its id is
# left in $window_id.
window() {
  window_id=$(timeout 15 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1)
  [[ -n "$window_id" ]] || fail "no window \"$1\""
  xdotool windowactivate --sync "$window_id" >/dev/null 2>&1
  sleep 0.4
}
keys() {
  xdotool key --delay 80 "$@"
  sleep 0.3
}
