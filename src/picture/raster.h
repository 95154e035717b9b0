// A raster: a grid of colour values with a pen and a brush, and the canvas operations the
// editor paints with. Every operation clips to the pixels: coordinates far outside, reversed
// corners or huge pen widths never read or write outside the raster and cost at most a pass
// over it.
//
// Copies are cheap: they share their pixels until one of them is drawn on (copy on write),
// and behave as independent copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "picture/colour.h"

struct Pen {
  Colour colour = clBlack;
  int width = 1;  // below 1 counts as 1
};

struct Brush {
  Colour colour = clWhite;
};

// The pixels left <= x < right, top <= y < bottom; empty when either range is.
struct PixelBounds {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool isEmpty() const { return left >= right || top >= bottom; }
  void include(int l, int t, int r, int b) {
    if (l >= r || t >= b) return;
    if (isEmpty()) {
      *this = {l, t, r, b};
      return;
    }
    left = l < left ? l : left;
    top = t < top ? t : top;
    right = r > right ? r : right;
    bottom = b > bottom ? b : bottom;
  }
  friend bool operator==(const PixelBounds&, const PixelBounds&) = default;
};

class Raster {
 public:
  Raster() = default;  // empty: 0 × 0, no pixels
  Raster(int width, int height, Colour fill = clWhite);

  int width() const { return width_; }
  int height() const { return height_; }
  bool isEmpty() const { return width_ == 0 || height_ == 0; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // NoColour outside the raster. Defined here, as the previews and the cell scans call them a
  // thousand times per operation.
  Colour pixel(int x, int y) const { return contains(x, y) ? row(y)[x] : NoColour; }
  // Ignored outside the raster; NoColour paints black. A pixel that has the colour already is
  // left as it is (not recorded as changed, and the store stays shared with copies).
  void setPixel(int x, int y, Colour colour) {
    if (!contains(x, y)) return;
    const Colour paint = PaintableColour(colour);
    if (row(y)[x] == paint) return;
    rowToWrite(y)[x] = paint;
    changed(x, y, x + 1, y + 1);
  }

  // Direct row access for codecs and bulk copies; y must be inside the raster.
  const Colour* row(int y) const { return pixels_->data() + static_cast<std::size_t>(y) * width_; }
  Colour* mutableRow(int y) {
    changed(0, y, width_, y + 1);
    return rowToWrite(y);
  }

  Pen pen;
  Brush brush;

  // Fills left <= x < right, top <= y < bottom with the brush. Reversed edges fill nothing.
  // Pixels that have the brush's colour already are left as they are.
  void fillRect(int left, int top, int right, int bottom);

  // Line from the current position to (x, y) with the pen; the end point becomes the current
  // position. A 1-pixel pen steps along the longer axis and leaves out the end point, so
  // lines joined end to start never paint a pixel twice. A wider pen covers every pixel within
  // half its width of the segment (round caps):
  //
  //   width 8 from (4,4) to (20,4):  y = 0..8, x = 0..24, minus the corners beyond radius 4
  void moveTo(int x, int y);
  void lineTo(int x, int y);

  // Rectangle and ellipse through two opposite corners, in either order. The interior takes
  // the brush; the outline takes the pen, covering the pixels within half the pen width of the
  // figure's path (for a 1-pixel pen, the pixels on it). The rectangle's path runs through both
  // corners; the ellipse is the one inscribed in that rectangle. A figure of zero width or
  // height has no interior and its outline is the segment between the corners.
  void rectangle(int x1, int y1, int x2, int y2);
  void ellipse(int x1, int y1, int x2, int y2);

  // Paints with the brush every pixel of `colour` joined to (x, y) through pixels of that colour
  // sharing a side (4-connected). Nothing happens when (x, y) lies outside or is another colour.
  void floodFillSurface(int x, int y, Colour colour);

  // Copies `source` over this raster with its top-left corner at (x, y), clipped.
  void draw(int x, int y, const Raster& source);

  // The bounds of the pixels written since the last call (at least every changed pixel; a copy
  // that replaced pixels with equal ones may leave them out), and starts collecting anew. Lets a
  // view refresh only what a drawing changed.
  PixelBounds takeChanges();

  // True while the two rasters share one pixel store (they are unchanged copies of each other).
  bool sharesPixelsWith(const Raster& other) const;

 private:
  struct Point {
    double x, y;
  };
  // Strokes the path through `points` with the pen, back to the first point when `closed`.
  void strokePath(const std::vector<Point>& points, bool closed);
  // Pixels first <= x < end of row y.
  struct Run {
    int y, first, end;
  };
  // An ellipse's pixels as runs: the interior's, to take the brush, then the outline's, to take
  // the pen over them; `exact` false when the outline is not among them and must be stroked.
  struct EllipseRuns {
    int x1, y1, x2, y2, penWidth, width, height;
    std::vector<Run> interior, outline;
    bool exact = false;
  };
  // The same stroke for a closed convex path of many short edges (an ellipse's), row by row
  // from the offset edges' lines, its runs added to `runs`; false, adding nothing, where that
  // shortcut is not exact enough (see raster.cpp).
  bool strokeConvexPath(const std::vector<Point>& points, std::vector<Run>& runs) const;
  std::shared_ptr<const EllipseRuns> ellipseRuns(int x1, int y1, int x2, int y2) const;
  std::vector<Point> ellipsePath(int x1, int y1, int x2, int y2) const;
  // Fills left <= x < right of row y, which lie inside, writing only the pixels that differ.
  void fillDiffering(int y, int left, int right, Colour colour);
  // Gives this raster its own pixel store if it shares one.
  void detach() {
    if (pixels_ && pixels_.use_count() > 1) copyPixels();
  }
  void copyPixels();
  // A row to write to without recording a change: the caller records what it writes.
  Colour* rowToWrite(int y) {
    detach();
    return pixels_->data() + static_cast<std::size_t>(y) * width_;
  }
  void changed(int left, int top, int right, int bottom) {
    changes_.include(left, top, right, bottom);
  }

  int width_ = 0;
  int height_ = 0;
  std::shared_ptr<std::vector<Colour>> pixels_;
  int penX_ = 0;
  int penY_ = 0;
  PixelBounds changes_;
  // The last ellipse drawn, kept for drawing the same figure again: a rubber band erases the
  // figure it drew last by drawing it in white.
  std::shared_ptr<const EllipseRuns> lastEllipse_;
};

// Same size and the same colour at every pixel (pen and brush do not count).
bool SamePixels(const Raster& a, const Raster& b);
