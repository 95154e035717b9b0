#!/usr/bin/env bash
# shellcheck disable=SC2046,SC2154  # a position $(cell ...) is two words; driver.sh sets $window
# Paste from another program that owns the clipboard and answers badly: one that never answers,
# one that lists its formats but never sends the data, one that stalls an incremental transfer
# and one that dies when asked. The built editor runs in a real X server (Xvfb) and is driven by
# real keys: after each Ctrl+V the error box says, within about one of the toolkit's 5-second
# waits, that the clipboard did not answer (the box's text is checked by the window tests run
# in an X server, x11.ClipboardOwner); the owner was asked for its formats once and for the data
# once at most; the drawing is unchanged.
# Usage: paste_unanswered.sh PATH-TO-icondraw PATH-TO-clipboard_owner
set -eEuo pipefail
program=$1
owner_program=$2
work=$(mktemp -d)
# shellcheck source=../e2e/driver.sh
source "$(dirname "$0")/../e2e/driver.sh"

owner=""
cleanup() {
  [ -n "$owner" ] && kill "$owner" 2>/dev/null
  stop_editor
  rm -rf "$work"
}
trap cleanup EXIT
kind=start
fail() {
  echo "FAIL ($kind): $*" >&2
  [ -s "$work/owner.log" ] && sed 's/^/owner: /' "$work/owner.log" >&2
  [ -s "$work/app.log" ] && sed 's/^/icondraw: /' "$work/app.log" >&2
  exit 1
}
trap 'fail "line $LINENO: $BASH_COMMAND failed"' ERR

# The grid and the drawing's preview, as a checksum of their pixels in the last snap.
drawing() {
  convert_snap \( +clone -crop "$(area "$GRID_X" "$GRID_Y" 256 256)" +repage \) \
    \( -clone 0 -crop "$(area "$DRAW_PREVIEW_X" "$DRAW_PREVIEW_Y" 32 32)" +repage \) \
    -delete 0 -append -format '%#' info:
}
milliseconds() { echo $(($(date +%s%N) / 1000000)); }
# The one shown window at least 40 pixels high besides the main window: the error box.
error_box() {
  local w HEIGHT
  for w in $(other_windows); do
    eval "$(xdotool getwindowgeometry --shell "$w" | grep '^HEIGHT=')"
    [ "${HEIGHT:-0}" -ge 40 ] && echo "$w" && return 0
  done
  return 1
}

export XDG_STATE_HOME="$work/state"
start_editor "$program"
xdotool windowfocus --sync "$window"
press $(cell 3 3)
move $(cell 6 3)
wait_until "the stroke was not painted" has_colour $(cell 6 3) 000000
release
move 380 45
snap
before=$(drawing)

for kind in silent targets incr dies; do
  "$owner_program" "$kind" >"$work/owner.log" 2>&1 &
  owner=$!
  retry grep -qx ready "$work/owner.log" || fail "the clipboard owner did not start"
  xdotool windowfocus --sync "$window"
  asked=$(milliseconds)
  xdotool key ctrl+v
  box=""
  for _ in $(seq 200); do
    box=$(error_box) && break
    sleep 0.1
  done
  [ -n "$box" ] || fail "no message box after Ctrl+V"
  waited=$(($(milliseconds) - asked))
  [ "$waited" -le 9000 ] || fail "the message box came after $waited ms, more than one wait"
  xdotool windowfocus --sync "$box"
  xdotool key Return
  retry eval '! error_box' || fail "OK did not close the message box"
  snap
  [ "$(drawing)" = "$before" ] || fail "the drawing changed"
  targets_asked=$(grep -cx "asked TARGETS" "$work/owner.log" || true)
  all_asked=$(grep -c "^asked " "$work/owner.log" || true)
  [ "$targets_asked" = 1 ] || fail "the formats were asked for $targets_asked times"
  case $kind in
    targets | incr) [ "$all_asked" = 2 ] || fail "the owner was asked $all_asked times" ;;
    *) [ "$all_asked" = 1 ] || fail "the owner was asked $all_asked times" ;;
  esac
  echo "$kind: the box after $waited ms"
  kill "$owner" 2>/dev/null || true
  wait "$owner" 2>/dev/null || true
  owner=""
done
# The window still draws.
kind=after
xdotool windowfocus --sync "$window"
click $(cell 10 10)
wait_until "the window no longer paints" has_colour $(cell 10 10) 000000
