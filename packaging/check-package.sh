#!/usr/bin/env bash
# Checks the two Debian packages as a distribution would: each holds its files, takes its
# dependencies from its binaries (the command-line tool's without Qt), carries the licence and a
# changelog, and passes lintian with no error or warning; the desktop entry and the AppStream
# file validate; the icons have their sizes. With a second build folder, the binaries of the two
# builds must be identical.
#   packaging/check-package.sh CLI.deb GUI.deb [OTHER_BUILD_DIR]
set -euo pipefail
cli_deb=$1
gui_deb=$2
other=${3:-}
fail() { echo "check-package: $*" >&2; exit 1; }
id=example.morvane.Linkrake

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
mkdir "$unpacked/cli" "$unpacked/gui"
dpkg-deb -x "$cli_deb" "$unpacked/cli"
dpkg-deb -x "$gui_deb" "$unpacked/gui"

has() {  # has PACKAGE_DIR FILE...
  local dir=$1; shift
  for f in "$@"; do [ -f "$dir/$f" ] || fail "$f is missing from $(basename "$dir") package"; done
}
has "$unpacked/cli" usr/bin/linkrake-cli usr/share/man/man1/linkrake-cli.1.gz \
    usr/share/doc/linkrake-cli/copyright usr/share/doc/linkrake-cli/changelog.Debian.gz
has "$unpacked/gui" usr/bin/Linkrake usr/share/man/man1/Linkrake.1.gz \
    usr/share/doc/linkrake/copyright usr/share/doc/linkrake/changelog.Debian.gz \
    usr/share/doc/linkrake/linkrake-help.html usr/share/applications/$id.desktop \
    usr/share/metainfo/$id.metainfo.xml usr/share/icons/hicolor/scalable/apps/$id.svg
for size in 16 24 32 48 64 128 256; do
  png="$unpacked/gui/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  file "$png" | grep -q "PNG image data, $size x $size" || fail "no ${size}x${size} PNG icon"
done

[ "$(dpkg-deb -f "$cli_deb" Package)" = linkrake-cli ] || fail "$cli_deb is not linkrake-cli"
[ "$(dpkg-deb -f "$gui_deb" Package)" = linkrake ] || fail "$gui_deb is not linkrake"
cli_depends=$(dpkg-deb -f "$cli_deb" Depends)
gui_depends=$(dpkg-deb -f "$gui_deb" Depends)
grep -q 'libcurl4' <<<"$cli_depends" || fail "linkrake-cli does not depend on libcurl: '$cli_depends'"
! grep -qi 'qt' <<<"$cli_depends" || fail "linkrake-cli depends on Qt: '$cli_depends'"
readelf -d "$unpacked/cli/usr/bin/linkrake-cli" | grep -qi 'libQt' && fail "linkrake-cli loads Qt"
grep -q 'libqt6widgets6' <<<"$gui_depends" || fail "linkrake does not depend on Qt: '$gui_depends'"
grep -q 'linkrake-cli' <<<"$(dpkg-deb -f "$gui_deb" Recommends)" \
  || fail "linkrake does not recommend linkrake-cli"

for pkg in cli gui; do
  grep -q '^License: Expat' "$unpacked/$pkg"/usr/share/doc/*/copyright || fail "$pkg: no licence"
done
"$unpacked/cli/usr/bin/linkrake-cli" --version | grep -q 'License: MIT' \
  || fail "the packaged linkrake-cli does not run or name its licence"
zcat "$unpacked/gui/usr/share/man/man1/Linkrake.1.gz" | grep -q '^\.TH LINKRAKE 1' \
  || fail "the window's manual page is not a section 1 page"

desktop-file-validate "$unpacked/gui/usr/share/applications/$id.desktop" \
  || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$unpacked/gui/usr/share/metainfo/$id.metainfo.xml" \
  || fail "the AppStream metainfo does not validate"

# Errors and warnings fail; information and pedantic tags are shown.
lintian --fail-on error,warning -EvIL +pedantic "$cli_deb" "$gui_deb" 2>&1 \
  | grep -v -e '^N:' -e 'running with root privileges' || true
lintian --fail-on error,warning -EvIL +pedantic "$cli_deb" "$gui_deb" >/dev/null 2>&1 \
  || fail "lintian reports errors or warnings"

if [ -n "$other" ]; then
  for deb in "$other"/*.deb; do
    again=$(mktemp -d -p "$unpacked")
    dpkg-deb -x "$deb" "$again"
    for b in "$again"/usr/bin/*; do
      name=$(basename "$b")
      first=$(find "$unpacked/cli/usr/bin" "$unpacked/gui/usr/bin" -name "$name" -print -quit)
      cmp -s "$b" "$first" || fail "$name differs between two builds in different folders"
    done
  done
  echo "check-package: two builds in different folders gave the same binaries"
fi
echo "check-package: $(basename "$cli_deb") and $(basename "$gui_deb") are complete"
