#!/usr/bin/env bash
# Builds Linkrake and starts it. Installs what is missing first (Qt 6, libcurl, the compiler)
# and builds only the two programs, in build/.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
      -DLINKRAKE_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)" --target Linkrake linkrake-cli
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/src/app/Linkrake "$@"
fi
echo "No display found: showing the links of examples/sample.html with linkrake-cli instead." >&2
exec build/src/cli/linkrake-cli examples/sample.html
