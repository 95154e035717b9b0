#!/usr/bin/env bash
# Takes the README's screenshot: the editor under Xvfb with a small drawing made by the pencil.
# Usage: tools/screenshot.sh PATH-TO-icondraw OUTPUT.png
set -euo pipefail
program=$1
output=$2
work=$(mktemp -d)
trap 'kill ${app:-} ${xvfb:-} 2>/dev/null || true; rm -rf "$work"' EXIT
exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")" QT_QPA_PLATFORM=xcb HOME="$work"
"$program" >/dev/null 2>&1 &
app=$!
for _ in $(seq 100); do xdotool search --name "Ikon-szerkeszt" >/dev/null 2>&1 && break; sleep 0.1; done
window=$(xdotool search --name "Ikon-szerkeszt" | head -n1)
eval "$(xdotool getwindowgeometry --shell "$window")"
cell() { echo $((X + 72 + 8 * $1 + 4)) $((Y + 48 + 8 * $2 + 4)); }
# A smiling face: a ring of cells, two eyes and a mouth.
for a in $(seq 0 5 359); do
  read -r cx cy < <(awk -v a="$a" 'BEGIN { printf "%d %d\n", 15.5 + 12 * cos(a * 3.14159 / 180), 15.5 + 12 * sin(a * 3.14159 / 180) }')
  xdotool mousemove $(cell "$cx" "$cy") click 1
done
for c in "11 11" "12 11" "11 12" "12 12" "19 11" "20 11" "19 12" "20 12" \
         "10 19" "11 20" "12 21" "13 21" "14 22" "15 22" "16 22" "17 22" "18 21" "19 21" "20 20" "21 19"; do
  xdotool mousemove $(cell $c) click 1
done
sleep 0.5
import -window "$window" "$output"
