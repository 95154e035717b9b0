#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with CTest.
# Qt runs on its offscreen platform; the end-to-end test starts its own Xvfb. The Qt-free tests
# (the readers with their seed corpus among them) also run under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")"
tools/ensure-packages.sh g++ cmake ninja-build qt6-base-dev fonts-dejavu-core \
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool imagemagick \
  desktop-file-utils appstream dpkg-dev file groff-base
export QT_QPA_PLATFORM=offscreen

sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DICONDRAW_GUI=OFF \
  -DICONDRAW_BENCH=OFF -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_EXE_LINKER_FLAGS="$sanitize" >/dev/null
cmake --build build/sanitize --target core_tests
ASAN_OPTIONS=detect_leaks=0 build/sanitize/core_tests --gtest_brief=1

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test
ctest --test-dir build/test --output-on-failure -j2
