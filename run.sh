#!/usr/bin/env bash
# Installs what is missing, builds the editor (Release) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
tools/ensure-packages.sh g++ cmake ninja-build qt6-base-dev fonts-dejavu-core
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DICONDRAW_TESTS=OFF >/dev/null
cmake --build build/release --target icondraw icondraw-convert
exec build/release/icondraw "$@"
