#!/usr/bin/env bash
# Installs what is missing, builds the editor (Release, with what `cmake --install` and
# `cpack` need) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
# Qt's own texts in Hungarian, and its Wayland platform (else XWayland serves).
tools/ensure-packages.sh g++ cmake ninja-build qt6-base-dev libpng-dev fonts-dejavu-core \
  qt6-translations-l10n qt6-wayland
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DICONDRAW_TESTS=OFF \
  -DICONDRAW_BENCH=OFF >/dev/null
cmake --build build/release
exec build/release/icondraw "$@"
