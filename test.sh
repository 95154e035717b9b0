#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with CTest.
# Qt runs on its offscreen platform; the end-to-end test starts its own Xvfb.
set -euo pipefail
cd "$(dirname "$0")"
tools/ensure-packages.sh g++ cmake ninja-build qt6-base-dev fonts-dejavu-core \
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool imagemagick
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build/test --output-on-failure -j2
