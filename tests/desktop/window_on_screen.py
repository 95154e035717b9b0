#!/usr/bin/python3
"""Whether a screenshot (raw 8-bit RGB) shows the editor's window: its navy client area, and at
their places in it the grid's first cell and grid lines, the paint and background colour
swatches and the palette's black and red swatches. With --cell, prints the colour (rrggbb) of
the grid's cell X, Y instead of checking the window at start.

Usage: window_on_screen.py SCREEN.rgb WIDTH HEIGHT [--cell X Y]
"""
import sys

path, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
data = open(path, "rb").read()
if len(data) != width * height * 3:
    sys.exit("the screenshot is %d bytes, not %d × %d RGB" % (len(data), width, height))


def pixel(x, y):
    i = (y * width + x) * 3
    return tuple(data[i:i + 3])


NAVY = (0, 0, 128)
navy = [(x, y) for y in range(height) for x in range(width) if pixel(x, y) == NAVY]
if not navy:
    sys.exit("no navy client area on the screen")
left = min(x for x, _ in navy)
top = min(y for _, y in navy)
right = max(x for x, _ in navy)
bottom = max(y for _, y in navy)
# The client area is 403 × 370 less the scroll bars.
if not (350 <= right - left + 1 <= 403 and 320 <= bottom - top + 1 <= 370):
    sys.exit("the navy area is %d × %d" % (right - left + 1, bottom - top + 1))
if sys.argv[4:5] == ["--cell"]:
    cx, cy = int(sys.argv[5]), int(sys.argv[6])
    print("%02x%02x%02x" % pixel(left + 72 + 8 * cx + 4, top + 48 + 8 * cy + 4))
    sys.exit(0)

checks = [
    ("the grid's top-left grid line", 72, 48, (0, 0, 0)),
    ("the grid's first cell", 76, 52, (255, 255, 255)),
    ("the grid's last cell", 72 + 252, 48 + 252, (255, 255, 255)),
    ("the paint colour, black", 100, 336, (0, 0, 0)),
    ("the background colour, white", 164, 336, (255, 255, 255)),
    ("the black swatch", 320, 336, (0, 0, 0)),
    ("the red swatch", 304, 320, (255, 0, 0)),
    ("the tool panel, black", 12, 300, (0, 0, 0)),
]
for what, x, y, colour in checks:
    got = pixel(left + x, top + y)
    if got != colour:
        sys.exit("%s at (%d, %d) of the client area is %r, not %r" % (what, x, y, got, colour))
print("the window's client area at (%d, %d) on the screen" % (left, top))
