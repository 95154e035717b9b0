#!/usr/bin/env bash
# shellcheck disable=SC2046  # a position $(cell ...) is meant to be two words
# shellcheck source=driver.sh
# In a real X server (Xvfb, no window manager), with real input: closing a modified drawing
# through the window manager's close request (WM_DELETE_WINDOW), answered each way; a drawing
# kept over kill -9 and brought back at the next start; two editors at once, each with its own
# recovery file, and only a start after one of them was killed offers that one's drawing.
#
# Usage: recovery_e2e.sh PATH-TO-icondraw PATH-TO-wm_close [FAILURE-SCREENSHOT.png]
set -Eeuo pipefail
program=$1
wm_close=$2
failure_shot=${3:-$PWD/recovery_e2e_failure.png}
work=$(mktemp -d)
source "$(dirname "$0")/driver.sh"

editors=()
cleanup() {
  local pid
  # The editors may be gone already: a kill that finds none is no failure of the scenario.
  trap - ERR
  set +e
  for pid in "${editors[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  stop_editor
  rm -rf "$work"
}
trap cleanup EXIT
trap 'fail "line $LINENO: $BASH_COMMAND failed"' ERR

step=""
begin() {
  step=$1
  echo "${SECONDS}s: $step"
}
fail() {
  echo "FAIL ($step): $*" >&2
  if [ -n "${DISPLAY:-}" ] && import -window root "$failure_shot" 2>/dev/null; then
    echo "the screen at the failure: $failure_shot" >&2
  fi
  for log in "$work"/*.log; do [ -s "$log" ] && sed "s|^|$(basename "$log"): |" "$log" >&2; done
  exit 1
}

state="$work/state/icondraw"
recovery_files() { find "$state" -name '*.recovery' 2>/dev/null | sort; }
main_windows() { { xdotool search --onlyvisible --name "Ikon-szerkeszt" 2>/dev/null || true; } | sort; }

# The question box: the one shown window of the editors that is not a main window and is at
# least 40 pixels high.
question_box() {
  local w HEIGHT
  for w in $(xdotool search --onlyvisible --class icondraw 2>/dev/null); do
    main_windows | grep -qx "$w" && continue
    eval "$(xdotool getwindowgeometry --shell "$w" | grep '^HEIGHT=')"
    [ "${HEIGHT:-0}" -ge 40 ] && echo "$w" && return 0
  done
  return 1
}
wait_for_question() {
  retry question_box || fail "$1 did not come"
  question_box
}
# Answers the box with a key and waits for it to go.
answer() {
  local box=$1
  shift
  retry sh -c "[ \"\$(xdotool getwindowfocus)\" = $box ]" || fail "the question has no focus"
  xdotool key "$@"
  retry eval '! xdotool search --onlyvisible --class icondraw | grep -qx "$box"' ||
    fail "the question did not go after $*"
}

# Starts one more editor on the same server and makes its window the current one (window, X,
# Y, app).
start_another() {
  local before
  before=$(main_windows)
  "$program" >>"$work/editor.log" 2>&1 &
  app=$!
  editors+=("$app")
  window=""
  for _ in $(seq 100); do
    window=$(comm -13 <(echo "$before") <(main_windows) | grep . | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "the window did not appear"
  eval "$(xdotool getwindowgeometry --shell "$window")"
}
use_window() {
  window=$1
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool windowraise "$window"
}

# Picks a paint colour and waits for the paint colour's swatch to show it. A click that lands while
# a window just shown is still being set up may be lost: the swatch's click does the same again.
pick() {
  for _ in 1 2 3; do
    click $(swatch "$1")
    for _ in $(seq 20); do
      snap && [ "$(pixel $PAINT_SWATCH)" = "${COLOUR[$1]}" ] && return 0
      sleep 0.1
    done
  done
  fail "the paint colour did not become $1"
}

# The cells read back from the current window's grid, one pixel a cell, into FILE.
cells_of() {
  snap
  convert_snap -crop "$(area "$GRID_X" "$GRID_Y" 256 256)" +repage \
    -define sample:offset=56.25 -sample 32x32 -alpha off "$1"
}
same_image() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }
# Whether the current window's grid shows the cells in FILE, read back into SHOWN-FILE. After a
# recovery question is answered, the drawing it brings back is painted a moment later: callers
# retry this.
shows_cells() { cells_of "$2" && same_image "$1" "$2"; }
# Kills editor PID with kill -9, starts another, answers its QUESTION with Return and waits for
# the grid to show the cells in EXPECTED-FILE; fails with MESSAGE when it does not.
recover_after_kill() {  # PID QUESTION EXPECTED-FILE MESSAGE
  kill -9 "$1"
  wait "$1" 2>/dev/null || true
  start_another
  box=$(wait_for_question "$2")
  answer "$box" Return
  retry shows_cells "$3" "$work/restored.png" || fail "$4"
}
# Waits for the editor to end; fails when it does not end within 10 seconds.
wait_for_end() {
  retry eval '! kill -0 "$1"' || fail "the editor did not end"
  wait "$1" 2>/dev/null || true
}
# Waits until the state folder holds COUNT recovery files and they have settled.
wait_for_recovery_files() {
  retry sh -c "[ \$(find '$state' -name '*.recovery' 2>/dev/null | wc -l) = $1 ]" ||
    fail "the state folder does not hold $1 recovery files: $(recovery_files)"
  sleep 0.5
}

begin "the window manager's close of a modified drawing, cancelled with Escape"
start_editor "$program"
editors+=("$app")
retry sh -c "xdotool search --onlyvisible --name Ikon-szerkeszt | grep -qx $window" ||
  fail "the window is not shown"
pick red
stroke red "3 3" "4 3" "5 3"
wait_for_recovery_files 1
"$wm_close" "$window"
box=$(wait_for_question "the close question")
[ "$(xdotool getwindowname "$box")" = icondraw ] || fail "the question is titled $(xdotool getwindowname "$box")"
answer "$box" Escape
kill -0 "$app" || fail "Escape ended the editor"
wait_until "Escape changed the drawing" has_colour $(cell 4 3) ff0000

begin "the close again, answered with Save (Return) through the file dialog"
"$wm_close" "$window"
box=$(wait_for_question "the close question")
answer "$box" Return
dialog=$(wait_for_question "the save dialog")
retry sh -c "[ \"\$(xdotool getwindowfocus)\" = $dialog ]" || fail "the dialog has no focus"
xdotool key ctrl+a
xdotool type --delay 10 "$work/closing"
xdotool key Return
wait_for_end "$app"
[ "$(stat -c %s "$work/closing.ico")" = 766 ] || fail "Save wrote no icon before closing"
[ -z "$(recovery_files)" ] || fail "a recovery file was left: $(recovery_files)"

begin "the window manager's close answered with close without saving (Alt+N)"
start_another
pick blue
stroke blue "6 6" "7 6"
wait_for_recovery_files 1
"$wm_close" "$window"
box=$(wait_for_question "the close question")
answer "$box" alt+n
wait_for_end "$app"
[ -z "$(recovery_files)" ] || fail "a recovery file was left: $(recovery_files)"

begin "kill -9, then the next start brings the drawing back"
start_another
pick green
stroke green "10 10" "11 11" "12 12"
pick maroon
stroke maroon "20 5" "20 6"
wait_for_recovery_files 1
cells_of "$work/killed.png"
recover_after_kill "$app" "the recovery question" "$work/killed.png" \
  "the restored cells differ from the killed editor's"
wait_for_recovery_files 1  # the dead run's file taken over by this run's own
restored=$app

begin "two editors at once: only a start after one is killed offers its drawing"
start_another
first=$app
pick yellow
stroke yellow "1 1" "2 1"
cells_of "$work/first.png"
start_another
second=$app
pick aqua
stroke aqua "30 30" "29 30"
wait_for_recovery_files 3
start_another
sleep 1
question_box && fail "a start offered a living editor's drawing"
third=$app
"$wm_close" "$window"  # unmodified: closes at once
wait_for_end "$third"
recover_after_kill "$first" "the recovery question of the killed editor" "$work/first.png" \
  "the offered drawing is not the killed editor's"
start_another
sleep 1
question_box && fail "a start offered a drawing again"
kill -0 "$second" && kill -0 "$restored" || fail "an editor ended"
echo "${SECONDS}s: all steps passed"
