#!/usr/bin/env bash
# shellcheck disable=SC2046  # a position $(cell ...) is meant to be two words
# End to end: the built editor in a real X server (Xvfb, no window manager), driven by real
# pointer and keyboard input, its screen read back at every step. It draws with every kind of
# tool, changes the background colour, undoes, saves and opens through Qt's own file dialog
# (also by a double click on a file lying over the grid), meets the error box, exchanges pictures
# with another program through the clipboard (xclip), and shows a hint.
# Usage: editor_e2e.sh PATH-TO-icondraw PATH-TO-icondraw-convert [FAILURE-SCREENSHOT.png]
set -eEuo pipefail
# shellcheck source=driver.sh
program=$1
converter=$2
failure_shot=${3:-$PWD/editor_e2e_failure.png}
work=$(mktemp -d)
source "$(dirname "$0")/driver.sh"

cleanup() {
  [ -n "${clipboard_owner:-}" ] && kill "$clipboard_owner" 2>/dev/null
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
  if [ -n "${DISPLAY:-}" ]; then
    for w in $(xdotool search --onlyvisible --class icondraw 2>/dev/null); do
      echo "shown: $(xdotool getwindowname "$w") $(xdotool getwindowgeometry "$w" | tr '\n' ' ')"
    done >&2
  fi
  [ -s "$work/app.log" ] && sed 's/^/icondraw: /' "$work/app.log" >&2
  exit 1
}

same_image() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }

# The cells read back from the grid into FILE, one pixel a cell (SAMPLE_CELLS: each cell's
# centre pixel, 4 in from its top-left grid corner, every 8 pixels).
cells_image() { convert_snap "${SAMPLE_CELLS[@]}" "$@"; }

# The drawing preview holds exactly the cells of the grid, and the mask preview is black where
# a cell is opaque and white where it has the background colour. One convert for speed: the
# largest difference of each pair must be 0.
previews_show_cells() {
  local background="#${COLOUR[$1]}"
  [ "$(convert_snap -write mpr:screen +delete \
    \( mpr:screen "${SAMPLE_CELLS[@]}" -write "$work/cells.png" -write mpr:cells \) \
    \( mpr:screen -crop "$(area "$DRAW_PREVIEW_X" "$DRAW_PREVIEW_Y" 32 32)" +repage \) \
    -compose difference -composite \
    \( mpr:cells -fill black +opaque "$background" -fill white -opaque "$background" \
       \( mpr:screen -crop "$(area "$MASK_PREVIEW_X" "$MASK_PREVIEW_Y" 32 32)" +repage \) \
       -compose difference -composite \) \
    -format '%[max] ' info:)" = "0 0 " ]
}

cells_are() {  # COLOUR "cx cy" ...
  local colour=${COLOUR[$1]} c
  shift
  for c in "$@"; do has_colour $(cell $c) "$colour" || return 1; done
}

# Grid lines every 8 pixels from 0 to 248, none at 255, and every cell white.
blank_grid() {
  local i
  for i in 0 8 128 248; do
    has_colour $((GRID_X + i)) $((GRID_Y + 100)) 000000 || return 1
    has_colour $((GRID_X + 100)) $((GRID_Y + i)) 000000 || return 1
  done
  has_colour $((GRID_X + 255)) $((GRID_Y + 100)) ffffff &&
    has_colour $((GRID_X + 100)) $((GRID_Y + 255)) ffffff &&
    cells_image "$work/cells.png" &&
    [ "$(convert "$work/cells.png" -format %k info:)" = 1 ] && cells_are white "0 0"
}

# The cells on the grid are those saved after Undo.
shows_drawn_cells() {
  cells_image "$work/cells.png" && same_image "$work/cells.png" "$work/drawn-cells.png"
}

# The selected tool's picture shows TOOL's glyph: at least 50 pixels of it are not white, and
# each of them is the pixel at the same place in TOOL's button, whose glyph sits 2 pixels in
# (white is the glyph's see-through colour there).
tool_picture_matches() {
  local bx by result
  read -r bx by < <(tool "$1")
  result=$(convert_snap -write mpr:screen +delete \
    \( mpr:screen -crop "$(area "$TOOL_PICTURE_X" "$TOOL_PICTURE_Y" 28 28)" +repage \) \
    -write mpr:picture \
    \( mpr:screen -crop "$(area $((bx - 14)) $((by - 14)) 28 28)" +repage \) \
    -fx 'u.r==1 && u.g==1 && u.b==1 ? 0 : (u.r!=v.r || u.g!=v.g || u.b!=v.b)' \
    \( mpr:picture -fill black +opaque white -negate \) \
    -format '%[fx:round(mean*w*h)] ' info:)
  read -r differing opaque <<<"$result"
  [ "$differing" = 0 ] && [ "$opaque" -ge 50 ]
}

# The one other shown window at least 40 pixels high (a dialog or a message box, not a
# hint), once it is there.
dialog_window() {
  local w HEIGHT
  for w in $(other_windows); do
    eval "$(xdotool getwindowgeometry --shell "$w" | grep '^HEIGHT=')"
    [ "${HEIGHT:-0}" -ge 40 ] && echo "$w" && return 0
  done
  return 1
}
wait_for_dialog() {
  retry dialog_window || fail "$1 did not open"
  dialog_window
}

# Types a path into the open file dialog's name field and confirms it.
answer_file_dialog() {
  local dialog=$1
  # Qt's own dialog puts the focus into its name field; the name may hold the last file.
  retry sh -c "[ \"\$(xdotool getwindowfocus)\" = $dialog ]" || fail "the dialog has no focus"
  xdotool key ctrl+a
  xdotool type --delay 10 "$2"
  xdotool key Return
  retry eval '! shown "$dialog"' ||
    fail "the dialog did not close"
}

start_editor "$program"
# ImageMagick's -sample takes, in each 8-pixel block, the pixel at offset x 8 - 1/2: 56.25%
# is pixel 4, the cell's centre.
readonly SAMPLE_CELLS=(-crop "$(area "$GRID_X" "$GRID_Y" 256 256)" +repage
                       -define sample:offset=56.25 -sample 32x32 -alpha off)

begin "the window at start"
wait_until "the grid is not drawn" blank_grid
for colour in "${PALETTE[@]}"; do
  has_colour $(swatch "$colour") "${COLOUR[$colour]}" || fail "the swatch of $colour is wrong"
done
has_colour $PAINT_SWATCH 000000 || fail "the paint colour is not black"
has_colour $BACKGROUND_SWATCH ffffff || fail "the background colour is not white"
tool_picture_matches pencil || fail "the tool box does not show the pencil"
# Scroll bars along the right and the bottom edge, where the window is navy without them.
for at in "396 30" "396 300" "30 363" "300 363"; do
  [ "$(pixel $at)" != 000080 ] || fail "no scroll bar at ($at)"
done
has_colour 380 45 000080 || fail "the window's background is not navy"

begin "pencil"
pick red
wait_until "the paint colour did not become red" has_colour $PAINT_SWATCH ff0000
stroke red "1 1" "2 1" "3 1" "4 2" "5 3" "6 3"
cells_are white "0 1" "7 3" "4 1" || fail "the stroke painted beside its cells"
wait_until "the previews do not show the stroke" previews_show_cells white

begin "filled rectangle"
pick blue
choose box
wait_until "the tool box does not show the filled rectangle" tool_picture_matches box
drag_shape 2 5 9 10
wait_until "the filled rectangle is not painted" cells_are blue "2 5" "9 10" "5 7" "2 10" "9 5"
cells_are white "1 5" "10 10" "5 11" "5 4" || fail "the filled rectangle spilled"
wait_until "the previews do not show the rectangle" previews_show_cells white

begin "line"
pick lime
choose line
drag_shape 12 2 22 12
wait_until "the line is not painted" cells_are lime "12 2" "17 7" "22 12"
cells_are white "22 2" "12 12" "23 13" || fail "the line painted off its path"
wait_until "the previews do not show the line" previews_show_cells white

begin "ellipse"
pick fuchsia
choose ellipse
drag_shape 4 14 26 30 26 22
wait_until "the ellipse is not painted" cells_are fuchsia "15 14" "15 30" "4 22" "26 22"
cells_are white "15 22" "4 14" "26 30" "10 22" || fail "the ellipse is not an outline"
wait_until "the previews do not show the ellipse" previews_show_cells white

begin "fill"
pick yellow
choose fill
click $(cell 15 22)
wait_until "the fill did not reach the ellipse's inside" cells_are yellow "15 22" "10 22" "20 26"
cells_are white "0 31" "4 14" "31 0" || fail "the fill leaked out of the ellipse"
cells_are fuchsia "15 14" "4 22" || fail "the fill covered the ellipse"
wait_until "the previews do not show the fill" previews_show_cells white

begin "background colour"
pick blue
snap
has_colour $(cell 5 7) 0000ff && has_colour $MASK_PREVIEW_X $MASK_PREVIEW_Y ffffff ||
  fail "the mask before the change is wrong"
click $BACKGROUND_SWATCH 3
wait_until "the background swatch did not take blue" has_colour $BACKGROUND_SWATCH 0000ff
wait_until "the mask does not follow the background colour" previews_show_cells blue
has_colour $((MASK_PREVIEW_X + 5)) $((MASK_PREVIEW_Y + 7)) ffffff &&
  has_colour $((MASK_PREVIEW_X + 0)) $((MASK_PREVIEW_Y + 0)) 000000 ||
  fail "the mask does not show blue as transparent"
# The icon shows the black panel through its blue cells; white ones are now opaque.
icon_pixels_are() {  # "cx cy colour" ...
  local p
  for p in "$@"; do
    set -- $p
    has_colour $((ICON_PREVIEW_X + $1)) $((ICON_PREVIEW_Y + $2)) "$3" || return 1
  done
}
wait_until "the icon does not show blue as transparent" \
  icon_pixels_are "5 7 000000" "9 10 000000" "0 0 ffffff" "3 1 ff0000" "17 7 00ff00"

begin "undo"
command_button undo
wait_until "Undo did not bring back the ellipse's empty inside" cells_are white "15 22" "10 22"
cells_are fuchsia "15 14" "4 22" && cells_are blue "5 7" && cells_are lime "17 7" &&
  cells_are red "3 1" || fail "Undo changed more than the fill"
wait_until "the previews do not follow Undo" previews_show_cells blue
has_colour $BACKGROUND_SWATCH 0000ff && has_colour $PAINT_SWATCH 0000ff ||
  fail "Undo changed a colour"
cells_image -type TrueColor "BMP3:$work/drawing.bmp"
cp "$work/cells.png" "$work/drawn-cells.png"

begin "save"
command_button save
dialog=$(wait_for_dialog "the save dialog")
answer_file_dialog "$dialog" "$work/saved"
retry test -s "$work/saved.ico" || fail "no saved.ico was written"
size=$(stat -c %s "$work/saved.ico")
[ "$size" = 766 ] || fail "saved.ico has $size bytes, not 766"
[ ! -e "$work/saved" ] || fail "a file without the extension was written too"
"$converter" --transparent 0000FF "$work/drawing.bmp" "$work/converted.ico" ||
  fail "the converter did not take the cells read from the screen"
cmp "$work/saved.ico" "$work/converted.ico" ||
  fail "the saved icon differs from the converter's for the cells on the screen"

begin "keys"
pick red
choose pencil
click $(cell 0 31)
wait_until "the pencil did not paint" cells_are red "0 31"
xdotool windowfocus --sync "$window"
xdotool key ctrl+z
wait_until "Ctrl+Z did not undo the stroke" cells_are white "0 31"
xdotool key ctrl+s
dialog=$(wait_for_dialog "the save dialog of Ctrl+S")
answer_file_dialog "$dialog" "$work/keys"
retry test -s "$work/keys.ico" || fail "Ctrl+S wrote no keys.ico"
cmp "$work/keys.ico" "$work/saved.ico" || fail "Ctrl+S saved another icon than Save"

begin "a drag cut short"
choose box
press $(cell 27 1)
move $(cell 30 4)
wait_until "no rubber band over the grid" has_colour $(cell 30 4) c0c0c0
xdotool windowminimize "$window" 2>/dev/null || true
# Without a window manager nothing minimises: unmapping is what minimising does to the window.
xdotool windowunmap --sync "$window"
xdotool mouseup 1
xdotool windowmap --sync "$window"
wait_until "the rubber band stayed after the drag was cut short" cells_are white "27 1" "30 4" "28 2"
pick yellow
wait_until "the first click after the cut drag was swallowed" has_colour $PAINT_SWATCH ffff00
choose pencil

begin "new"
command_button new
wait_until "New did not clear the grid" blank_grid
wait_until "the previews do not show the blank drawing" previews_show_cells blue

begin "open"
command_button open
dialog=$(wait_for_dialog "the open dialog")
answer_file_dialog "$dialog" "$work/saved.ico"
wait_until "Open did not bring the drawing back" shows_drawn_cells
wait_until "the previews do not show the opened drawing" previews_show_cells blue

begin "open by a double click over the grid"
# Qt's file dialog takes a file on the second press of a double click and closes; the rest of
# that click (moves with the button held, then its release) reaches whatever lies under the
# pointer. Here that is the grid, with a shape tool whose last drag ended elsewhere: the opened
# icon must stay as opened, with no rubber band on it.
mkdir "$work/double"
cp "$work/saved.ico" "$work/double/"
choose box
drag_shape 27 27 30 30
command_button new
wait_until "New did not clear the grid" blank_grid
command_button open
dialog=$(wait_for_dialog "the open dialog")
retry sh -c "[ \"\$(xdotool getwindowfocus)\" = $dialog ]" || fail "the dialog has no focus"
xdotool key ctrl+a
xdotool type --delay 10 "$work/double/"
xdotool key Return
# Typing the name selects the file in the list; its completion list is closed with Escape.
xdotool type --delay 10 saved.ico
retry eval '[ "$(other_windows | wc -l)" -ge 2 ]' || fail "no completion list for the name"
xdotool key Escape
retry eval '[ "$(other_windows | wc -l)" = 1 ]' || fail "the completion list stayed"
# The selected row: the one band in the selection colour.
row_on_screen() {
  import -window root "$work/dialog.png" &&
    convert "$work/dialog.png" -fill black +opaque '#308cc6' -fill white -opaque '#308cc6' \
      -format '%@\n' info: | tr 'x+' '  '
}
read -r row_w row_h row_x row_y < <(row_on_screen)
[ "${row_w:-0}" -ge 100 ] && [ "${row_h:-0}" -ge 10 ] || fail "no selected file in the dialog"
at_x=$((row_x + 50)) at_y=$((row_y + row_h / 2))
# Over the grid's cells, away from the last drag's corners.
[ $at_x -ge $((X + GRID_X + 8)) ] && [ $at_x -lt $((X + GRID_X + 200)) ] &&
  [ $at_y -ge $((Y + GRID_Y + 8)) ] && [ $at_y -lt $((Y + GRID_Y + 200)) ] ||
  fail "the selected file ($at_x, $at_y) does not lie over the grid"
xdotool mousemove $at_x $at_y click 1 mousedown 1
retry eval '! shown "$dialog"' || fail "the double click did not take the file"
move $(cell 20 20)
move $(cell 25 12)
sleep 0.5
snap
cells_are white "27 12" "26 13" "27 20" || fail "a rubber band showed over the opened icon"
release
sleep 0.5
wait_until "the icon opened by the double click did not stay as opened" shows_drawn_cells
wait_until "the previews do not show the opened icon" previews_show_cells blue
choose pencil

begin "open of a missing file"
command_button open
dialog=$(wait_for_dialog "the open dialog")
answer_file_dialog "$dialog" "$work/missing.ico"
box=$(wait_for_dialog "the error box")
title=$(xdotool getwindowname "$box")
[ "$title" = icondraw ] || fail "the error box is titled '$title'"
eval "$(xdotool getwindowgeometry --shell "$box" | sed 's/^/BOX_/')"
# The critical icon: a red disc at the box's left.
snap
red=$(convert_snap -crop "60x$((BOX_HEIGHT))+$BOX_X+$BOX_Y" +repage -fuzz 20% \
  -fill white -opaque red -fill black +opaque white -format '%[fx:round((1-mean)*w*h)]' info:)
[ "$red" -ge 100 ] || fail "no critical icon in the error box ($red red pixels)"
xdotool key Return
retry eval '! shown "$box"' ||
  fail "OK did not close the error box"
wait_until "the drawing was not kept" shows_drawn_cells
previews_show_cells blue || fail "the previews were not kept"

begin "copy"
xdotool windowfocus --sync "$window"
xdotool key ctrl+c
offers_png() { xclip -selection clipboard -t TARGETS -o | grep -qx image/png; }
retry offers_png || fail "Ctrl+C put no image/png on the clipboard"
xclip -selection clipboard -t image/png -o >"$work/copied.png"
# The same PNG as the converter writes for the saved icon on the blue background.
"$converter" --transparent 0000FF "$work/saved.ico" "$work/converted.png"
cmp "$work/copied.png" "$work/converted.png" ||
  fail "the copied picture is not the drawing as the converter writes it"
[ "$(identify -format '%wx%h' "$work/copied.png")" = 32x32 ] || fail "the copy is not 32 x 32"

begin "paste"
# Another program offers a 64 x 64 PNG: red on the left, lime on the right, its top-left
# 16 x 16 pixels transparent. Each cell is two by two of its pixels.
convert -size 64x64 xc:red -fill lime -draw "rectangle 32,0 63,63" \
  \( -size 16x16 xc:none \) -geometry +0+0 -compose copy -composite "PNG32:$work/picture.png"
xclip -quiet -selection clipboard -t image/png -i "$work/picture.png" >/dev/null 2>&1 &
clipboard_owner=$!
retry offers_png || fail "xclip did not offer the picture"
xdotool windowfocus --sync "$window"
xdotool key ctrl+v
wait_until "Ctrl+V did not paste the picture" cells_are lime "16 0" "31 31" "20 5"
cells_are red "8 0" "0 8" "15 31" "8 7" && cells_are blue "0 0" "7 7" "3 4" ||
  fail "the pasted cells are not the picture's (its transparent corner in the background colour)"
wait_until "the previews do not show the pasted picture" previews_show_cells blue
xdotool key ctrl+z
wait_until "Ctrl+Z did not take the paste back" shows_drawn_cells
wait_until "the previews do not follow the Undo of the paste" previews_show_cells blue
kill "$clipboard_owner" 2>/dev/null || true
clipboard_owner=""

begin "hints"
tooltip_width() {  # the width of the one tooltip shown, if any
  local tip
  tip=$(other_windows | head -n1)
  [ -n "$tip" ] || return 1
  xdotool getwindowgeometry --shell "$tip" | sed -n 's/^WIDTH=//p'
}
# Qt shows hints in the active window only. With no window manager nothing makes the window
# active again after the error box; a click on its background does, as on a desktop.
click 380 45
move ${COMMAND[save]}
retry tooltip_width || fail "no hint appeared over the Save button"
save_width=$(tooltip_width)
move $(cell 16 16)
retry eval '[ -z "$(other_windows)" ]' ||
  fail "the hint stayed over the grid"
move ${COMMAND[undo]}
retry tooltip_width || fail "no hint appeared over the Undo button"
undo_width=$(tooltip_width)
[ "$undo_width" -gt "$save_width" ] ||
  fail "the Undo hint ($undo_width) is not wider than the Save hint ($save_width)"

kill -0 "$app" || fail "the editor is no longer running"
echo "passed"
