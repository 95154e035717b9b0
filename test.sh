#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with CTest.
# Qt runs on its offscreen platform; the end-to-end test starts its own Xvfb. The Qt-free tests
# (the readers with their seed corpus among them) also run under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")"
tools/ensure-packages.sh g++ cmake ninja-build qt6-base-dev libpng-dev fonts-dejavu-core \
  libgtest-dev libgmock-dev libbenchmark-dev libx11-dev libxcb1-dev libxdamage-dev xvfb xdotool \
  xclip imagemagick x11-utils qt6-translations-l10n at-spi2-core python3-pyatspi dbus \
  qt6-wayland weston wl-clipboard \
  desktop-file-utils appstream dpkg-dev file groff-base man-db clang-format
export QT_QPA_PLATFORM=offscreen

# --- The format ------------------------------------------------------------------------------
# Every C and C++ file as the repository's .clang-format writes it.
tools/check-format.sh

# --- The layers' direction -------------------------------------------------------------------
# Every include of src/ runs down the layers (no higher layer, no "../")...
tools/check-layers.sh
# ...and no call does: each layer as a shared library, linked with --no-undefined against the
# layers below it alone, so that a call up the layers (through a local extern too) fails to link.
cmake -S . -B build/layers -G Ninja -DICONDRAW_SHARED_LAYERS=ON -DICONDRAW_TESTS=OFF \
  -DICONDRAW_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 >/dev/null
cmake --build build/layers --target icondraw icondraw-convert

sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DICONDRAW_GUI=OFF \
  -DICONDRAW_BENCH=OFF -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_EXE_LINKER_FLAGS="$sanitize" >/dev/null
cmake --build build/sanitize --target core_tests
ASAN_OPTIONS=detect_leaks=0 build/sanitize/core_tests --gtest_brief=1

# --- Sanitizers on the window tests, and the readers' fuzz targets ---------------------------
# The window tests in the same AddressSanitizer and UBSan build as the Qt-free ones.
cmake -S . -B build/sanitize -DICONDRAW_GUI=ON >/dev/null
cmake --build build/sanitize --target gui_tests
# The random-input run is shorter here: the sanitized build is several times slower.
ASAN_OPTIONS=detect_leaks=0 ICONDRAW_RANDOM_EVENTS=2000 build/sanitize/gui_tests --gtest_brief=1
# Each reader's fuzz target (the PNG picture's too) for a minute from its seed corpus, all at
# once. A crash, hang or blow-up fails the run and leaves its reproducer in
# build/fuzz/findings/<target>/.
# The sanitizers' and libFuzzer's run-time of the clang installed (libclang-rt-14-dev on
# Debian 12, libclang-rt-18-dev on Ubuntu 24.04).
tools/ensure-packages.sh clang
clang_major=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)
tools/ensure-packages.sh "libclang-rt-$clang_major-dev"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DICONDRAW_FUZZ=ON -DICONDRAW_GUI=OFF \
  -DICONDRAW_TESTS=OFF -DICONDRAW_BENCH=OFF >/dev/null
cmake --build build/fuzz --target bitmap_reader_fuzzer icon_reader_fuzzer png_picture_fuzzer
fuzz_seconds=60
findings=build/fuzz/findings
rm -rf "$findings"
declare -A seeds=(
  [bitmap_reader]="fuzz/corpus/bitmap tests/data/bmpsuite/g tests/data/bmpsuite/q tests/data/bmpsuite/b"
  [icon_reader]="fuzz/corpus/icon"
  [png_picture]="fuzz/corpus/png")
declare -A fuzzers=()
for target in "${!seeds[@]}"; do
  mkdir -p "$findings/$target" "build/fuzz/corpus-work/$target"
  # shellcheck disable=SC2086 # the seed folders are split on purpose
  build/fuzz/${target}_fuzzer -max_total_time=$fuzz_seconds -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/$target/" "build/fuzz/corpus-work/$target" ${seeds[$target]} \
    >"$findings/$target.log" 2>&1 &
  fuzzers[$target]=$!
done
fuzz_failed=0
for target in "${!fuzzers[@]}"; do
  if wait "${fuzzers[$target]}"; then
    echo "fuzz $target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$findings/$target.log")"
  else
    fuzz_failed=1
    tail -n 40 "$findings/$target.log"
    echo "fuzz $target FAILED: reproducer in $findings/$target/: $(ls "$findings/$target")" \
      "(replay: build/fuzz/${target}_fuzzer FILE)"
  fi
done
[ "$fuzz_failed" -eq 0 ]

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test
ctest --test-dir build/test --output-on-failure -j2
