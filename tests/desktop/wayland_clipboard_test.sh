#!/usr/bin/env bash
# Copy and Paste with the editor native on Wayland, through wl-copy and wl-paste. They need a
# seat with a keyboard, which weston's headless backend lacks: here weston runs on its X11
# backend in an Xvfb server of this test's own, and xdotool's keys reach the editor through it.
# A picture offered by wl-copy is pasted with Ctrl+V and read off the screen; Ctrl+C then puts
# the drawing on the clipboard, read back with wl-paste.
# Usage: wayland_clipboard_test.sh EDITOR [FAILURE-SCREENSHOT]
set -euo pipefail
editor=$1
keep=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb='' weston_pid='' editor_pid=''
cleanup() {
  for pid in $editor_pid $weston_pid $xvfb; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -n "$keep" ] && [ -n "${DISPLAY:-}" ] && import -window root "$keep" 2>/dev/null
  exit 1
}
retry() {
  for _ in $(seq 200); do "$@" >/dev/null 2>&1 && return 0; sleep 0.05; done
  return 1
}

export XDG_RUNTIME_DIR=$work/runtime XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$XDG_RUNTIME_DIR" "$XDG_STATE_HOME" "$XDG_CONFIG_HOME"
# shellcheck source=tests/support/qt_own_dialogs.sh
source "$here/../support/qt_own_dialogs.sh"
exec {display_fd}<> <(:)
Xvfb -noreset -displayfd "$display_fd" -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
read -r -t 20 -u "$display_fd" number || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$number

socket=icondraw-clipboard
weston --backend=x11-backend.so --use-pixman --socket=$socket --width=800 --height=600 \
  --idle-time=0 --shell=desktop-shell.so --no-config >"$work/weston.log" 2>&1 &
weston_pid=$!
export WAYLAND_DISPLAY=$socket
retry test -S "$XDG_RUNTIME_DIR/$socket" || fail "weston did not start: $(cat "$work/weston.log")"

WAYLAND_DEBUG=client QT_QPA_PLATFORM=wayland "$editor" >"$work/editor.log" 2>&1 &
editor_pid=$!
# The keyboard's focus as the editor hears of it: wl-copy and wl-paste take it for a moment.
focus_changes() { grep -cE "wl_keyboard@[0-9]+\.(enter|leave)" "$work/editor.log" || true; }
focused() { [ "$(grep -oE "wl_keyboard@[0-9]+\.(enter|leave)" "$work/editor.log" | tail -n 1 |
  sed 's/.*\.//')" = enter ]; }
retry focused || fail "the editor's window got no keyboard: $(tail -20 "$work/editor.log")"

# The screen as weston shows it in its X window, and the colour of a grid cell on it.
cell_colour() {
  import -window root -depth 8 "rgb:$work/screen.rgb" &&
    /usr/bin/python3 "$here/window_on_screen.py" "$work/screen.rgb" 800 600 --cell "$1" "$2"
}

# Left half red, right half blue.
convert -size 32x32 xc:red -fill blue -draw "rectangle 16,0 31,31" "$work/offered.png"
# What retry waits for is a function, so that each try reads the log or the screen afresh (a
# $(...) among retry's arguments would be read once, before the first try).
before=$(focus_changes)
keyboard_taken() { [ "$(focus_changes)" -gt "$before" ]; }
pasted() { [ "$(cell_colour 0 0)" = ff0000 ]; }
wl-copy --type image/png <"$work/offered.png" || fail "wl-copy could not offer the picture"
retry keyboard_taken || true
retry focused || fail "the keyboard did not come back to the editor"
xdotool key ctrl+v
retry pasted ||
  fail "Paste: the first cell is $(cell_colour 0 0 || true), not red"
[ "$(cell_colour 31 31)" = 0000ff ] || fail "Paste: the last cell is $(cell_colour 31 31), not blue"

xdotool key ctrl+c
copied() {
  timeout 5 wl-paste --type image/png >"$work/copied.png" &&
    [ "$(convert "$work/copied.png" -format '%w %h %[pixel:p{0,0}] %[pixel:p{31,31}]' info:)" = \
      "32 32 srgba(255,0,0,1) srgba(0,0,255,1)" ]
}
retry copied || fail "Copy: wl-paste read $(convert "$work/copied.png" -format \
  '%w × %h, %[pixel:p{0,0}] and %[pixel:p{31,31}]' info: 2>&1 || true)"
kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended: $(tail -20 "$work/editor.log")"
echo "Wayland: Paste of wl-copy's picture and Copy read by wl-paste as expected"
