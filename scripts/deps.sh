#!/usr/bin/env bash
# Installs the Debian packages a task needs; does nothing when all are there. Safe to run twice.
#   scripts/deps.sh [GROUP...]
# Groups: build (always: the two programs), tests (the test suites and the sanitizer build),
# desktop (the check in a real X session), package (the Debian packages and their checks),
# bench (the speed comparison), cli-only (the command-line tool alone, without Qt).
set -euo pipefail
# Web archives (--warc) need brotli and zstd to decode pages sent in those codings; gzip input
# is inflated on every core with libdeflate, and large members with ISA-L.
cli=(cmake ninja-build g++ pkg-config libcurl4-openssl-dev zlib1g-dev liburiparser-dev
     libbrotli-dev libzstd-dev libdeflate-dev libisal-dev)
declare -A group=(
  [build]="qt6-base-dev"
  [cli-only]=""
  [tests]="libgtest-dev libgmock-dev libcpp-httplib-dev libssl-dev clang-14
           libclang-rt-14-dev parallel wget python3 brotli zstd python3-distributed"
  [desktop]="xvfb xauth openbox xdotool xclip x11-utils"
  [package]="qt6-base-dev dpkg-dev file lintian appstream desktop-file-utils"
  [bench]="ripgrep wget nodejs"
)
want=("${cli[@]}")
groups=("$@")
# Without a group: what building and starting the window needs.
[ ${#groups[@]} -gt 0 ] || groups=(build)
for g in "${groups[@]}"; do
  [ -n "${group[$g]+x}" ] || { echo "deps.sh: unknown group '$g'" >&2; exit 2; }
  # shellcheck disable=SC2206
  want+=(${group[$g]})
done
missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}" >&2
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
