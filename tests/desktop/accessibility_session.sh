#!/usr/bin/env bash
# Inside accessibility_test.sh's session bus: starts the editor, checks its X11 class, runs the
# AT-SPI client against it, and ends the editor.
# Usage: accessibility_session.sh EDITOR TEST-DIR WORK-DIR [--dump]
set -euo pipefail
editor=$1 here=$2 work=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
"$editor" >"$work/editor.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true' EXIT
window=
for _ in $(seq 200); do
  window=$(xdotool search --pid "$pid" --onlyvisible --name . 2>/dev/null | head -n 1) || true
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || fail "the editor's window did not show: $(cat "$work/editor.log")"

# The window's class is the desktop file's id, as docks and task switchers match it.
class=$(xprop -id "$window" WM_CLASS)
[ "$class" = 'WM_CLASS(STRING) = "icondraw", "io.github.icondraw.icondraw"' ] ||
  fail "X11 class: $class"

/usr/bin/python3 "$here/accessibility_client.py" "$pid" "$window" ${4:-}
kill -0 "$pid" 2>/dev/null || fail "the editor ended: $(cat "$work/editor.log")"
