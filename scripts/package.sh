#!/usr/bin/env bash
# Builds the two Debian packages, linkrake (the window) and linkrake-cli (the command-line tool),
# from one Release tree with Debian's own compiler and hardening flags, as the distribution
# would build them. Installs what it needs first.
#   scripts/package.sh [BUILD_DIR]        (default: build-package)
# Prints the paths of the two .deb files on standard output, one a line; the build's own output
# goes to standard error.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
jobs=${LINKRAKE_JOBS:-$(nproc)}
./scripts/deps.sh package >&2
mkdir -p "$build"
build=$(cd "$build" && pwd)
# All of Debian's hardening (fortified functions, stack protector, full RELRO, PIE). The build
# folder's and the source folder's paths are mapped away, so a build in another folder gives the
# same binaries.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
flags+=" -DNDEBUG -ffile-prefix-map=$PWD=. -ffile-prefix-map=$build=."
ldflags="$(dpkg-buildflags --get LDFLAGS)"
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date -r CMakeLists.txt +%s)}
{
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF \
        -DLINKRAKE_WERROR="${LINKRAKE_WERROR:-OFF}" \
        -DLINKRAKE_BENCH=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
  cmake --build "$build" -j "$jobs"
  rm -f "$build"/*.deb
  (cd "$build" && cpack -G DEB)
} >&2
ls "$build"/linkrake-cli_*.deb "$build"/linkrake_*.deb
