#!/usr/bin/env bash
# The editor as assistive technology sees it, through the real stack: an Xvfb server, a session
# bus of this test's own with at-spi2-core's accessibility bus on it, the editor with Qt's
# AT-SPI bridge switched on, and a python3-pyatspi client (accessibility_client.py) that reads
# the tree and presses controls through their actions. Also checks the window's X11 class.
# Usage: accessibility_test.sh EDITOR [--dump]
set -euo pipefail
editor=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The editor and the bus launcher keep their state and sockets in this test's folder.
export XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
exec {display_fd}<> <(:)
Xvfb -noreset -displayfd "$display_fd" -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
read -r -t 20 -u "$display_fd" number || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$number
unset WAYLAND_DISPLAY
# shellcheck source=tests/support/qt_own_dialogs.sh
source "$here/../support/qt_own_dialogs.sh"
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0

# The rest runs on a private session bus; the accessibility bus is activated on it.
timeout 120 dbus-run-session -- bash "$here/accessibility_session.sh" "$editor" "$here" "$work" \
  "${2:-}" || fail "the accessibility checks failed (above)"
