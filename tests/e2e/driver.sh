# Drives the built editor in its own Xvfb server: start and stop, the screen read back, real
# pointer and keyboard input through xdotool, and where the window's controls are.
# Sourced by the end-to-end test and by tools/screenshot.sh. The caller sets $work (a private
# folder) and defines fail MESSAGE. Positions are in the window's client area unless a name
# says otherwise; colours are rrggbb in lower case.
# shellcheck shell=bash disable=SC2034,SC2046,SC2154  # read by the callers; positions are two
# words; $work comes from the caller

readonly SCREEN_W=800 SCREEN_H=600

# Runs the command until it succeeds, about 10 seconds at most.
retry() {
  for _ in $(seq 100); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

# Starts Xvfb and the editor (PROGRAM [ARGUMENTS]) and waits for its window. Sets DISPLAY,
# window (the main window's id), X and Y (its client area on the screen), app and xvfb.
start_editor() {
  exec 3<>"$work/display"
  # -noreset: the server keeps its state (the clipboard among it) when its clients come and go.
  Xvfb -displayfd 3 -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp -noreset \
    >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  retry test -s "$work/display" || fail "Xvfb did not start"
  # No state from the user: settings, recovery files and the dialog's scratch folder live in
  # $work.
  mkdir -m 700 "$work/runtime"
  DISPLAY=":$(head -n1 "$work/display")"
  # shellcheck source=tests/support/qt_own_dialogs.sh
  source "$(dirname "${BASH_SOURCE[0]}")/../support/qt_own_dialogs.sh"
  export DISPLAY QT_QPA_PLATFORM=xcb HOME="$work" \
    XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work" \
    XDG_STATE_HOME="$work/state"
  "$@" >"$work/app.log" 2>&1 &
  app=$!
  retry xdotool search --name "Ikon-szerkeszt" || fail "the window did not appear"
  window=$(xdotool search --name "Ikon-szerkeszt" | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
}

stop_editor() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  return 0
}

# --- The screen -----------------------------------------------------------------------------

# Reads the whole screen into $work/screen.rgb (3 bytes a pixel, rows top first).
snap() { import -window root -depth 8 "rgb:$work/screen.rgb"; }

# The colour at (x, y) in the last snap.
pixel() {
  od -An -tx1 -v -j $(((($2 + Y) * SCREEN_W + $1 + X) * 3)) -N3 "$work/screen.rgb" | tr -d ' \n'
}

# Runs ImageMagick's convert on the last snap: convert SNAP ARGUMENTS...
convert_snap() {
  convert -size "${SCREEN_W}x${SCREEN_H}" -depth 8 "rgb:$work/screen.rgb" "$@"
}

# The crop geometry of the W x H area at (x, y).
area() { echo "$3x$4+$(($1 + X))+$(($2 + Y))"; }

# Snaps the screen until the command succeeds on it, about 10 seconds at most; fails with
# DESCRIPTION otherwise.
wait_until() {
  local description=$1
  shift
  for _ in $(seq 100); do
    snap && "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "$description"
}

has_colour() { [ "$(pixel "$1" "$2")" = "$3" ]; }

# --- Where things are -----------------------------------------------------------------------

readonly GRID_X=72 GRID_Y=48

cell() { echo $((GRID_X + 8 * $1 + 4)) $((GRID_Y + 8 * $2 + 4)); }

declare -A COLOUR=(
  [white]=ffffff [aqua]=00ffff [fuchsia]=ff00ff [blue]=0000ff [yellow]=ffff00 [lime]=00ff00
  [red]=ff0000 [silver]=c0c0c0 [gray]=808080 [teal]=008080 [purple]=800080 [navy]=000080
  [olive]=808000 [green]=008000 [maroon]=800000 [black]=000000)
# The palette: the upper row from the left, then the lower row.
readonly PALETTE=(white aqua fuchsia blue yellow lime red silver
                  gray teal purple navy olive green maroon black)

swatch() {  # the centre of a palette colour's swatch
  local i
  for i in "${!PALETTE[@]}"; do
    if [ "${PALETTE[$i]}" = "$1" ]; then
      echo $((200 + 16 * (i % 8) + 8)) $((312 + 16 * (i / 8) + 8))
      return
    fi
  done
  fail "no colour $1 in the palette"
}

readonly TOOLS=(pencil line rectangle box ellipse disc fill)
tool() {  # the centre of a tool's button in the tool panel
  local i
  for i in "${!TOOLS[@]}"; do
    [ "${TOOLS[$i]}" = "$1" ] && echo 32 $((48 + 64 + 32 * i + 16)) && return
  done
  fail "no tool $1"
}

declare -A COMMAND=([save]="56 24" [open]="152 24" [undo]="249 24" [new]="344 24")
readonly PAINT_SWATCH="100 336" BACKGROUND_SWATCH="164 336"
readonly TOOL_PICTURE_X=18 TOOL_PICTURE_Y=72    # the selected tool's glyph, 28 x 28
readonly DRAW_PREVIEW_X=353 DRAW_PREVIEW_Y=81   # the drawing at actual size
readonly MASK_PREVIEW_X=353 MASK_PREVIEW_Y=153  # its mask
readonly ICON_PREVIEW_X=353 ICON_PREVIEW_Y=217  # the composed icon

# --- Input ----------------------------------------------------------------------------------

move() { xdotool mousemove $(($1 + X)) $(($2 + Y)); }
click() { move "$1" "$2" && xdotool click "${3:-1}"; }
press() { move "$1" "$2" && xdotool mousedown 1; }
release() { xdotool mouseup 1; }
pick() { click $(swatch "$1") "${2:-1}"; }
choose() { click $(tool "$1"); }
# A click on a command button; the pointer then leaves it, so that no hint shows up.
command_button() { click ${COMMAND[$1]} && move 380 45; }

# A shape drag from cell to cell: the press, a move to the last cell, then the release once
# the rubber band shows over a cell it covers (the last cell unless given).
drag_shape() {
  local covered="${5:-$3} ${6:-$4}"
  press $(cell "$1" "$2")
  move $(cell "$3" "$4")
  wait_until "the rubber band did not reach cell ($covered)" has_colour $(cell $covered) c0c0c0
  release
}

# A pencil stroke in COLOUR through the cells "cx cy" ...: each move waits for its cell, so no
# move is merged with the next.
stroke() {
  local colour=${COLOUR[$1]} first=1 c
  shift
  for c in "$@"; do
    if [ $first = 1 ]; then press $(cell $c); first=0; else move $(cell $c); fi
    wait_until "the stroke did not paint cell ($c)" has_colour $(cell $c) "$colour"
  done
  release
}

# The other top-level windows of the editor that are shown: dialogs, message boxes, tooltips.
other_windows() {
  xdotool search --onlyvisible --class icondraw 2>/dev/null | grep -vx "$window" || true
}
shown() { other_windows | grep -x "$1" >/dev/null; }
