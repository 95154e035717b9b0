#!/usr/bin/env bash
# shellcheck disable=SC2046  # a position $(cell ...) is meant to be two words
# Takes the README's screenshot: the editor under Xvfb with a little house drawn by real pointer
# input (fill, shapes, lines and the pencil in several colours), the sky as the background colour.
# Usage: tools/screenshot.sh PATH-TO-icondraw OUTPUT.png
set -euo pipefail
program=$1
output=$2
work=$(mktemp -d)
source "$(dirname "$0")/../tests/e2e/driver.sh"
trap 'stop_editor; rm -rf "$work"' EXIT
fail() {
  echo "screenshot.sh: $*" >&2
  exit 1
}

start_editor "$program"
filled() {  # COLOUR TOOL CX1 CY1 CX2 CY2 [COVERED-CX CY]
  pick "$1"
  choose "$2"
  shift 2
  drag_shape "$@"
}

pick aqua && choose fill && click $(cell 0 0)           # the sky
wait_until "the sky is not painted" has_colour $(cell 31 0) 00ffff
filled yellow disc 23 1 29 7 26 4                       # the sun
filled green box 0 25 31 31                             # the grass
filled red box 5 16 15 24                               # the walls
filled maroon line 4 16 10 10
filled maroon line 10 10 16 16
choose fill && click $(cell 10 13)                      # the roof
wait_until "the roof is not painted" has_colour $(cell 10 13) 800000
filled olive box 9 20 11 24                             # the door
pick yellow && choose pencil && stroke yellow "7 18" "8 18" "8 19" "7 19"  # a lit window
filled lime disc 20 13 27 20 23 16                      # a tree
filled maroon box 23 21 24 24
pick aqua && click $BACKGROUND_SWATCH                   # the sky is transparent
pick blue
move 600 500
wait_until "the background colour did not change" has_colour $BACKGROUND_SWATCH 00ffff
wait_until "the paint colour did not change" has_colour $PAINT_SWATCH 0000ff
import -window "$window" "$output"
