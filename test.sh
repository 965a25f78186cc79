#!/usr/bin/env bash
# Builds Linkrake and runs every test. Installs what is missing first. Steps:
#  1. an optimised build (GCC, Release, -O3) with warnings as errors, and its tests;
#  2. a clang build under AddressSanitizer and UndefinedBehaviorSanitizer, and the same tests;
#  3. the command-line tool alone, configured without Qt and without GoogleTest;
#  4. the fuzzers on the engine, many files at once, the save formats, the archive reader and the
#     inflater, a minute each;
#  5. the two Debian packages, built twice in different folders, and their checks.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh build tests desktop package
jobs=$(nproc)
export LINKRAKE_WERROR=ON
step() { echo "== $* ($(date -u +%T))"; }

step "Release build (GCC, warnings are errors) and its tests"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Release -DLINKRAKE_WERROR=ON \
      -DLINKRAKE_BENCH=ON >/dev/null
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"

step "clang build under AddressSanitizer + UndefinedBehaviorSanitizer and its tests"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++-14 \
      -DLINKRAKE_SANITIZE=ON -DLINKRAKE_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS="abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
ctest --test-dir build-asan --output-on-failure -j "$jobs"
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

step "linkrake-cli alone: no Qt, no GoogleTest"
cmake -S . -B build-cli -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DLINKRAKE_GUI=OFF \
      -DBUILD_TESTING=OFF -DLINKRAKE_WERROR=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON \
      -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >/dev/null
cmake --build build-cli -j "$jobs"
if readelf -d build-cli/src/cli/linkrake-cli | grep -qi 'libQt'; then
  echo "test.sh: the command-line tool links Qt" >&2; exit 1
fi
build-cli/src/cli/linkrake-cli examples/sample.html | grep -q '^http://' \
  || { echo "test.sh: the command-line-only build lists no links" >&2; exit 1; }

step "fuzzing the engine, many files at once, the save formats, the archive reader and the inflater (a minute each)"
LINKRAKE_JOBS="$jobs" ./fuzz/run.sh 60

step "Debian packages"
mapfile -t debs < <(LINKRAKE_JOBS="$jobs" ./scripts/package.sh build-package)
LINKRAKE_JOBS="$jobs" ./scripts/package.sh build-package-again >/dev/null
./packaging/check-package.sh "${debs[0]}" "${debs[1]}" build-package-again
step "all done"
