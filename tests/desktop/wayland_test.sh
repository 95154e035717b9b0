#!/usr/bin/env bash
# The editor native on Wayland (Qt's wayland platform, qt6-wayland) under weston's headless
# backend with its pixman renderer: the app id is the desktop file's id, the window asks for a
# fixed size (minimum = maximum, so no compositor offers to resize or maximise it) and never
# for a maximised or full-screen state, and weston's own screenshot shows the editor's window
# (its navy area, the grid, the swatches).
# Copy and Paste through wl-copy/wl-paste need a seat with a keyboard, which weston 10's
# headless backend does not offer (wl-copy says "Missing a seat"): wayland_clipboard_test.sh
# tries them under weston's X11 backend.
# The window tests' requests to maximise and to take the full screen run there too, one a
# process, the widget's and the one Qt's own title bar makes of the window's QWindow: the window
# stays at its size and shown, and the compositor never has it maximised (weston ends a client
# whose frame after a maximised configure is not of the maximised size).
# Usage: wayland_test.sh EDITOR GUI-TESTS [FAILURE-SCREENSHOT]
set -euo pipefail
editor=$1
gui_tests=$2
keep=${3:-}
work=$(mktemp -d)
weston_pid='' editor_pid=''
cleanup() {
  for pid in $editor_pid $weston_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -n "$keep" ] && [ -f "$work/screen.png" ] && cp "$work/screen.png" "$keep"
  exit 1
}

export XDG_RUNTIME_DIR=$work/runtime XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$XDG_RUNTIME_DIR" "$XDG_STATE_HOME" "$XDG_CONFIG_HOME"
unset DISPLAY
# shellcheck source=tests/support/qt_own_dialogs.sh
source "$(dirname "$0")/../support/qt_own_dialogs.sh"
socket=icondraw-wayland
weston --backend=headless-backend.so --use-pixman --socket=$socket --width=800 --height=600 \
  --idle-time=0 --debug --shell=desktop-shell.so --no-config >"$work/weston.log" 2>&1 &
weston_pid=$!
export WAYLAND_DISPLAY=$socket
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  sleep 0.05
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || fail "weston did not start: $(cat "$work/weston.log")"

# The client's side of the protocol, as the editor sends it.
WAYLAND_DEBUG=client QT_QPA_PLATFORM=wayland "$editor" >"$work/editor.log" 2>&1 &
editor_pid=$!
sent() { grep -o -- "-> xdg_toplevel@[0-9]*\.$1" "$work/editor.log" | head -n 1; }
for _ in $(seq 200); do
  grep -q "xdg_toplevel@[0-9]*\.configure" "$work/editor.log" && break
  sleep 0.05
done
[ -n "$(sent 'set_app_id')" ] || fail "the editor made no window: $(tail -20 "$work/editor.log")"
grep -q -- '-> xdg_toplevel@[0-9]*\.set_app_id("io.github.icondraw.icondraw")' "$work/editor.log" ||
  fail "app id: $(grep set_app_id "$work/editor.log")"
grep -q -- '-> xdg_toplevel@[0-9]*\.set_min_size(403, 370)' "$work/editor.log" &&
  grep -q -- '-> xdg_toplevel@[0-9]*\.set_max_size(403, 370)' "$work/editor.log" ||
  fail "not a fixed 403 × 370 window: $(grep -E 'set_(min|max)_size' "$work/editor.log")"
[ -z "$(sent 'set_maximized')$(sent 'set_fullscreen')" ] || fail "the window asked to be maximised"

# weston's screenshot of its output, once the window has shown (the first try may come before
# its first frame).
shot() {
  (cd "$work" && rm -f wayland-screenshot-*.png && timeout 10 weston-screenshooter >/dev/null 2>&1) &&
    mv "$work"/wayland-screenshot-*.png "$work/screen.png" &&
    convert "$work/screen.png" -depth 8 "rgb:$work/screen.rgb"
}
shown=
for _ in $(seq 40); do
  if shot && /usr/bin/python3 "$(dirname "$0")/window_on_screen.py" "$work/screen.rgb" 800 600 \
    >"$work/check.log" 2>&1; then
    shown=1
    break
  fi
  sleep 0.25
done
[ -n "$shown" ] || fail "the screenshot does not show the window: $(cat "$work/check.log")"
kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended: $(tail -20 "$work/editor.log")"

for test in DesktopTest.{Maximise,FullScreen,MaximiseFromTheTitleBar}LeavesTheWindowAtItsSize; do
  QT_QPA_PLATFORM=wayland timeout 60 "$gui_tests" --gtest_filter="$test" >"$work/$test.log" 2>&1 ||
    fail "$test on Wayland: $(grep -v 'does not support' "$work/$test.log" | tail -20)"
done

echo "Wayland: app id, fixed size, the window on weston's screen, maximise and full screen refused"
