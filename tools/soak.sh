#!/usr/bin/env bash
# The long soak, not part of ./test.sh: at least a million random events into the editor.
#   1. Qt's events on the offscreen platform: the seeded random input of
#      tests/window/random_input_test.cpp in its soak mode (presses, moves and releases of any
#      buttons, clicks on every control, tools, Undo, Redo, New, Copy, Paste, Open and Save with
#      scripted answers, Open and drops of the files under tests/data and fuzz/corpus), the
#      window's rules checked after every event, and each burst of 1000 events ended by a drawing
#      compared with a model's (New, the pencil, cells in palette colours, some undone); a broken
#      rule prints its seed and a shortened list of events.
#   2. Real input through a real X server (Xvfb, XTest, tests/soak/x_soak.cpp) into the built
#      editor, started once for each round with a file of the corpus to open; after each burst
#      of 1000 events the grid and the drawing at actual size read back from the screen must
#      agree, the window must answer a click, and a drawing made as in part 1 must show exactly
#      the model's cells.
# Prints the events, faults and peak memory of each part; exits 1 when a fault was seen.
# Usage: tools/soak.sh [OFFSCREEN_EVENTS [X_EVENTS]]   (defaults 900000 and 120000); the build
# goes to build/soak, or to ICONDRAW_SOAK_BUILD.
set -euo pipefail
cd "$(dirname "$0")/.."
offscreen_events=${1:-900000}
x_events=${2:-120000}

tools/ensure-packages.sh cmake ninja-build g++ qt6-base-dev libgtest-dev libgmock-dev libpng-dev \
  libxcb1-dev xvfb xdotool libxtst-dev libx11-dev python3
build=${ICONDRAW_SOAK_BUILD:-build/soak}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j6 --target gui_tests icondraw icondraw-convert x_soak

work=$(mktemp -d)
xvfb=""
editor=""
cleanup() {
  [ -n "$editor" ] && kill "$editor" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime" "$work/state"
export XDG_RUNTIME_DIR="$work/runtime" XDG_STATE_HOME="$work/state" HOME="$work"
faults=0

# A command's peak resident memory in kB, as the kernel counted it for the finished child.
peak_of() {
  python3 -c 'import resource, subprocess, sys
status = subprocess.call(sys.argv[1:])
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss, file=sys.stderr)
sys.exit(status)' "$@"
}

# 1. Offscreen: seeds of 10 000 events each.
seeds=$(((offscreen_events + 9999) / 10000))
start=$(date +%s)
set +e
ICONDRAW_RANDOM_SOAK=1 ICONDRAW_RANDOM_EVENTS=10000 ICONDRAW_RANDOM_SEEDS=$seeds \
  QT_QPA_PLATFORM=offscreen peak_of "$build/gui_tests" --gtest_filter='RandomInput.*' \
  >"$work/offscreen.log" 2>"$work/offscreen.err"
status=$?
set -e
offscreen_peak=$(tail -n1 "$work/offscreen.err")
offscreen_done=$(awk '/^soak: seed/ {n += $4} END {print n + 0}' "$work/offscreen.log")
offscreen_faults=$(awk '/^soak: seed/ {n += $6} END {print n + 0}' "$work/offscreen.log")
[ "$status" -ne 0 ] && [ "$offscreen_faults" -eq 0 ] && offscreen_faults=1
grep -Ev '^(soak: seed|\[|Note:|QStandardPaths|$)' "$work/offscreen.log" | sed -n '1,200p' || true
echo "offscreen: $offscreen_done events, $offscreen_faults faults, peak ${offscreen_peak} kB," \
  "$(($(date +%s) - start)) s"
faults=$((faults + offscreen_faults))

# 2. A real X server: rounds of 20 000 events, each round the editor started on another file.
exec 3<>"$work/display"
Xvfb -noreset -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY QT_QPA_PLATFORM=xcb
# The files of the corpus that open (the converter reads them as Open does), so that no box
# stands in front of the window at start.
corpus=()
while read -r file; do
  "$build/icondraw-convert" "$file" "$work/probe.ico" 2>/dev/null && corpus+=("$file")
done < <(find fuzz/corpus tests/data/bmpsuite -type f \( -name '*.ico' -o -name '*.bmp' -o \
  -name '*.png' \) | sort)
# The screen at each fault of the X part is kept here (PPM), with the editor's output.
screens="$build/soak-faults"
rm -rf "$screens"
mkdir -p "$screens"
start=$(date +%s)
x_done=0 x_faults=0 x_peak=0 round=0
while [ "$x_done" -lt "$x_events" ]; do
  file=${corpus[$((round % ${#corpus[@]}))]}
  round=$((round + 1))
  "$build/icondraw" "$file" >"$work/editor.log" 2>&1 &
  editor=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name "Ikon-szerkeszt" 2>/dev/null | head -n1) && [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    echo "x: round $round ($file): the window did not appear"
    x_faults=$((x_faults + 1))
  else
    set +e
    ICONDRAW_SOAK_SCREENS="$screens" "$build/x_soak" "$window" "$editor" 20000 "$round" \
      >"$work/x.log"
    set -e
    grep 'fault after' "$work/x.log" | sed "s|^|round $round ($file): |" || true
    if grep -q 'fault after' "$work/x.log"; then
      cp "$work/editor.log" "$screens/editor-round-$round.log"
      echo "x: round $round's screens and the editor's output are in $screens"
    fi
    events=0 round_faults=1 peak=0
    read -r events round_faults peak < <(sed -n \
      's/^x_soak: \([0-9]*\) events, \([0-9]*\) faults, peak \([0-9]*\) kB$/\1 \2 \3/p' \
      "$work/x.log") || true
    x_done=$((x_done + ${events:-0}))
    x_faults=$((x_faults + ${round_faults:-1}))
    [ "${peak:-0}" -gt "$x_peak" ] && x_peak=$peak
  fi
  # A window that would ask before closing is not waited for.
  kill "$editor" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$editor" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$editor" 2>/dev/null || true
  wait "$editor" 2>/dev/null || true
  editor=""
done
echo "x: $x_done events in $round rounds, $x_faults faults, editor's peak ${x_peak} kB," \
  "$(($(date +%s) - start)) s"
faults=$((faults + x_faults))
echo "soak: $((offscreen_done + x_done)) events, $faults faults"
[ "$faults" -eq 0 ]
