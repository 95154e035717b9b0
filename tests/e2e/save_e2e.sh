#!/usr/bin/env bash
# End to end: the built editor in a real X server (Xvfb), driven by xdotool. A click paints a
# cell, the Save button opens the real file dialog, a name typed without an extension is saved
# with ".ico", and the file holds that drawing.
# Usage: save_e2e.sh PATH-TO-icondraw [SCREENSHOT.png]
set -euo pipefail
program=$1
screenshot=${2:-}
work=$(mktemp -d)
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
# Waits until the command succeeds, at most about 10 seconds.
wait_for() {
  for _ in $(seq 100); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
wait_for test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb HOME="$work" XDG_CONFIG_HOME="$work/config"

"$program" >"$work/app.log" 2>&1 &
app=$!
wait_for xdotool search --name "Ikon-szerkeszt" || fail "the window did not appear"
window=$(xdotool search --name "Ikon-szerkeszt" | head -n1)
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y of the client area

pixel() {  # the colour of the screen pixel at (x, y) as rrggbb
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -n1
}
click() { xdotool mousemove "$1" "$2" click 1; }

# Paint cell (0, 0) and cell (2, 1) of the grid, which starts at (72, 48) in the client area.
click $((X + 72 + 4)) $((Y + 48 + 4))
click $((X + 72 + 20)) $((Y + 48 + 12))
wait_for test "$(pixel $((X + 72 + 4)) $((Y + 48 + 4)))" = "#000000" || fail "the cell was not painted"
[ "$(pixel $((X + 72 + 12)) $((Y + 48 + 4)))" = "#FFFFFF" ] || fail "a cell beside it was painted"
[ -n "$screenshot" ] && import -window "$window" "$screenshot"

# Save: the real dialog, a name typed without an extension.
click $((X + 16 + 40)) $((Y + 8 + 16))
wait_for sh -c "xdotool search --name 'Save|Ment|Mentés' | grep -v '^$window\$'" ||
  fail "the save dialog did not open"
sleep 0.5
xdotool type --delay 20 "$work/drawing"
xdotool key Return
wait_for test -f "$work/drawing.ico" || fail "no drawing.ico was written"
sleep 0.3
size=$(stat -c %s "$work/drawing.ico")
[ "$size" = 766 ] || fail "drawing.ico has $size bytes, not 766"
# The top row is stored last: cell (0, 0) opaque black, cell (2, 1) opaque in the next row.
mask_top=$(od -An -tx1 -j762 -N1 "$work/drawing.ico" | tr -d ' ')
mask_second=$(od -An -tx1 -j758 -N1 "$work/drawing.ico" | tr -d ' ')
[ "$mask_top" = 7f ] || fail "mask of the top row starts with $mask_top"
[ "$mask_second" = df ] || fail "mask of the second row starts with $mask_second"
kill -0 "$app" || fail "the editor is no longer running"
echo "1 passed, 0 failed"
