#!/usr/bin/env bash
# Runs a command in its own Xvfb server (no window manager) on Qt's X11 platform, for the tests of
# what only a real X server does, such as unmapping a window.
# Usage: in_x_server.sh COMMAND [ARGUMENTS]
set -euo pipefail
work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
exec 3<>"$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
DISPLAY=":$(head -n1 "$work/display")"
# The window's state lives in the server's private folder, not in the user's.
export DISPLAY QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work" XDG_STATE_HOME="$work/state"
"$@"
