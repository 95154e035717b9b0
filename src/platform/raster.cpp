/*
 * Draws on rows of pixels in a reference-counted buffer that rasters can share until one of them
 * writes. The drawing routines clip to the raster, get their rows through rowToWrite, which first
 * makes a private copy of a shared buffer, and report what they touched through changed.
 * takeChanges hands over the gathered bounds and starts afresh. Wide lines and the outlines of
 * rectangles and ellipses go through strokePath, while thin lines are stepped pixel by pixel. Row
 * access does not check its index, so callers need a non-empty raster and a row inside it.
 */
#include "platform/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

namespace {

// Clamps a 64-bit coordinate into [lo, hi].
int ClampTo(std::int64_t v, int lo, int hi) {
  return static_cast<int>(std::clamp<std::int64_t>(v, lo, hi));
}

// Squared distance from (px, py) to the segment s.
double SquaredDistanceToSegment(double px, double py, double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double lengthSquared = dx * dx + dy * dy;
  // Stays 0 for a segment of no length, which avoids a division by zero and gives the distance to
  // its single point.
  double t = 0;
  if (lengthSquared > 0)
    t = std::clamp(((px - x1) * dx + (py - y1) * dy) / lengthSquared, 0.0, 1.0);
  const double ex = px - (x1 + t * dx);
  const double ey = py - (y1 + t * dy);
  return ex * ex + ey * ey;
}

// Number of segments for an ellipse outline: about one per two pixels of perimeter.
int EllipseSegments(double a, double b) {
  const double perimeter = std::numbers::pi * (3 * (a + b) - std::sqrt((3 * a + b) * (a + 3 * b)));
  // A circle of radius 10 has a perimeter of about 62.8 and gets 32 segments. The lower limit
  // keeps tiny ellipses round, the upper one bounds the work for huge ones.
  return static_cast<int>(std::clamp(std::ceil(perimeter / 2), 16.0, 4096.0));
}

}  // namespace

void PixelBounds::include(int l, int t, int r, int b) {
  if (l >= r || t >= b) return;
  // Empty bounds are replaced rather than merged, so their own coordinates cannot stretch the
  // result.
  if (isEmpty()) {
    *this = {l, t, r, b};
    return;
  }
  left = std::min(left, l);
  top = std::min(top, t);
  right = std::max(right, r);
  bottom = std::max(bottom, b);
}

Raster::Raster(int width, int height, Colour fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
  // If either side is zero both become zero and no buffer is made, so an empty raster has a null
  // pixels_ that must not be dereferenced.
  if (width_ == 0 || height_ == 0) {
    width_ = height_ = 0;
    return;
  }
  pixels_ = std::make_shared<std::vector<Colour>>(
      static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), PaintableColour(fill));
}

Colour Raster::pixel(int x, int y) const {
  if (!contains(x, y)) return NoColour;
  return (*pixels_)[static_cast<std::size_t>(y) * width_ + x];
}

void Raster::setPixel(int x, int y, Colour colour) {
  if (!contains(x, y)) return;
  rowToWrite(y)[x] = PaintableColour(colour);
  changed(x, y, x + 1, y + 1);
}

const Colour* Raster::row(int y) const {
  return pixels_->data() + static_cast<std::size_t>(y) * width_;
}

Colour* Raster::mutableRow(int y) {
  // The whole row counts as changed, since the caller's writes cannot be seen from here. Fetch the
  // pointer again once another raster shares the pixels: writes through the old one would show in
  // both.
  changed(0, y, width_, y + 1);
  return rowToWrite(y);
}

// Does not record a change; the caller must report the exact span itself.
Colour* Raster::rowToWrite(int y) {
  detach();
  return pixels_->data() + static_cast<std::size_t>(y) * width_;
}

PixelBounds Raster::takeChanges() {
  return std::exchange(changes_, PixelBounds{});
}

void Raster::detach() {
  if (pixels_ && pixels_.use_count() > 1) pixels_ = std::make_shared<std::vector<Colour>>(*pixels_);
}

bool Raster::sharesPixelsWith(const Raster& other) const {
  return pixels_ != nullptr && pixels_ == other.pixels_;
}

void Raster::fillRect(int left, int top, int right, int bottom) {
  const int l = std::clamp(left, 0, width_);
  const int r = std::clamp(right, 0, width_);
  const int t = std::clamp(top, 0, height_);
  const int b = std::clamp(bottom, 0, height_);
  if (l >= r || t >= b) return;
  const Colour colour = PaintableColour(brush.colour);
  for (int y = t; y < b; ++y) {
    Colour* line = rowToWrite(y);
    std::fill(line + l, line + r, colour);
  }
  changed(l, t, r, b);
}

void Raster::moveTo(int x, int y) {
  penX_ = x;
  penY_ = y;
}

void Raster::lineTo(int x, int y) {
  const int x0 = penX_;
  const int y0 = penY_;
  // The pen moves before any early return, so the next line starts at (x, y) even when nothing is
  // painted.
  moveTo(x, y);
  if (pen.width > 1) {
    strokePath({{double(x0), double(y0), double(x), double(y)}});
    return;
  }
  // A 1-pixel line: one pixel per step along the longer axis, the end point left out. Only the
  // steps that land inside the raster are walked, so far-away end points cost nothing.
  const std::int64_t dx = std::int64_t{x} - x0;
  // The differences are taken in 64 bits because two far-apart int coordinates can overflow an
  // int.
  const std::int64_t dy = std::int64_t{y} - y0;
  const bool alongX = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t major = alongX ? std::llabs(dx) : std::llabs(dy);
  if (major == 0) return;
  const std::int64_t minor = alongX ? dy : dx;
  const int majorStart = alongX ? x0 : y0;
  const int majorSign = (alongX ? dx : dy) > 0 ? 1 : -1;
  const int majorLimit = alongX ? width_ : height_;
  // Steps k = 0 .. major-1 visit majorStart + k·majorSign; keep those within [0, majorLimit).
  std::int64_t firstStep = 0;
  std::int64_t lastStep = major - 1;
  if (majorSign > 0) {
    // From -5 rightwards on a raster 10 wide, steps 5 to 14 remain, which are columns 0 to 9.
    firstStep = std::max<std::int64_t>(firstStep, -std::int64_t{majorStart});
    lastStep = std::min<std::int64_t>(lastStep, std::int64_t{majorLimit} - 1 - majorStart);
  } else {
    // From 12 leftwards on the same raster, steps 3 to 12 remain, which are columns 9 down to 0.
    firstStep = std::max<std::int64_t>(firstStep, std::int64_t{majorStart} - (majorLimit - 1));
    lastStep = std::min<std::int64_t>(lastStep, majorStart);
  }
  const Colour colour = PaintableColour(pen.colour);
  for (std::int64_t k = firstStep; k <= lastStep; ++k) {
    // Minor offset rounded to nearest, halves away from the start.
    const std::int64_t scaled = 2 * k * std::llabs(minor) + major;
    const std::int64_t offset = (scaled / (2 * major)) * (minor < 0 ? -1 : 1);
    const std::int64_t m = majorStart + k * majorSign;
    const std::int64_t n = (alongX ? y0 : x0) + offset;
    const std::int64_t px = alongX ? m : n;
    const std::int64_t py = alongX ? n : m;
    // The step range clips the longer axis alone; the shorter one can still leave the raster.
    if (px >= 0 && py >= 0 && px < width_ && py < height_) setPixel(int(px), int(py), colour);
  }
}

// The pixels of one row within the radius of a segment form one run, since the stroke of a
// segment is convex. Each row is walked from the pixel nearest the segment outwards, so the cost
// follows the pixels painted rather than the segment's bounding box.
void Raster::strokePath(const std::vector<Segment>& path) {
  if (isEmpty()) return;
  const double radius = std::max(pen.width, 1) / 2.0;
  const double radiusSquared = radius * radius;
  const Colour colour = PaintableColour(pen.colour);
  for (const Segment& s : path) {
    const int left = ClampTo(std::int64_t(std::floor(std::min(s.x1, s.x2) - radius)), 0, width_);
    const int right =
        ClampTo(std::int64_t(std::ceil(std::max(s.x1, s.x2) + radius)) + 1, 0, width_);
    const int top = ClampTo(std::int64_t(std::floor(std::min(s.y1, s.y2) - radius)), 0, height_);
    const int bottom =
        ClampTo(std::int64_t(std::ceil(std::max(s.y1, s.y2) + radius)) + 1, 0, height_);
    // Also guarantees that right - 1 is not below left, which the clamp further down requires.
    if (left >= right) continue;
    for (int y = top; y < bottom; ++y) {
      auto covered = [&](int x) {
        return SquaredDistanceToSegment(x, y, s.x1, s.y1, s.x2, s.y2) <= radiusSquared;
      };
      // Where the row comes nearest the segment: where the segment crosses it, or below the end
      // nearer to it.
      double nearest = s.x1;
      // A horizontal segment has no single crossing and would divide by zero here; its first end
      // serves as the starting point.
      if (s.y1 != s.y2) {
        const double t = std::clamp((y - s.y1) / (s.y2 - s.y1), 0.0, 1.0);
        nearest = s.x1 + t * (s.x2 - s.x1);
      }
      const auto clampX = [&](double x) {
        return static_cast<int>(std::clamp(x, double(left), double(right - 1)));
      };
      int first = clampX(std::floor(nearest));
      // The nearest point usually lies between two pixels, so both are tried: at 3.7 with radius
      // 0.5, pixel 3 is too far away but pixel 4 is covered. If neither is, the row is skipped.
      if (!covered(first)) first = clampX(std::ceil(nearest));
      if (!covered(first)) continue;
      int last = first;
      while (first > left && covered(first - 1))
        --first;
      while (last + 1 < right && covered(last + 1))
        ++last;
      Colour* line = rowToWrite(y);
      std::fill(line + first, line + last + 1, colour);
      changed(first, y, last + 1, y + 1);
    }
  }
}

void Raster::rectangle(int x1, int y1, int x2, int y2) {
  const int left = std::min(x1, x2);
  const int right = std::max(x1, x2);
  const int top = std::min(y1, y2);
  const int bottom = std::max(y1, y2);
  // Interior: strictly inside the path.
  fillRect(ClampTo(std::int64_t{left} + 1, 0, width_), ClampTo(std::int64_t{top} + 1, 0, height_),
           right, bottom);
  const double l = left, r = right, t = top, b = bottom;
  strokePath({{l, t, r, t}, {r, t, r, b}, {r, b, l, b}, {l, b, l, t}});
}

void Raster::ellipse(int x1, int y1, int x2, int y2) {
  const double cx = (double(x1) + double(x2)) / 2;
  const double cy = (double(y1) + double(y2)) / 2;
  const double a = std::abs(double(x2) - double(x1)) / 2;
  const double b = std::abs(double(y2) - double(y1)) / 2;
  // A flat ellipse has no interior and would divide by zero; its outline is still stroked below.
  if (a > 0 && b > 0 && !isEmpty()) {
    const Colour colour = PaintableColour(brush.colour);
    const int top = ClampTo(std::int64_t(std::floor(cy - b)), 0, height_);
    const int bottom = ClampTo(std::int64_t(std::ceil(cy + b)) + 1, 0, height_);
    for (int y = top; y < bottom; ++y) {
      const double v = (y - cy) / b;
      if (v * v >= 1) continue;
      // Inside when ((x-cx)/a)² + v² < 1: |x - cx| < a·sqrt(1 - v²).
      const double half = a * std::sqrt(1 - v * v);
      // The range is rounded outwards and the exact test in the loop decides each pixel, so the
      // recorded change may be slightly wider than the paint.
      int left = ClampTo(std::int64_t(std::floor(cx - half)), 0, width_);
      int right = ClampTo(std::int64_t(std::ceil(cx + half)) + 1, 0, width_);
      Colour* line = rowToWrite(y);
      for (int x = left; x < right; ++x) {
        const double u = (x - cx) / a;
        if (u * u + v * v < 1) line[x] = colour;
      }
      changed(left, y, right, y + 1);
    }
  }
  const int n = EllipseSegments(a, b);
  std::vector<Segment> path;
  path.reserve(n);
  double px = cx + a, py = cy;
  for (int i = 1; i <= n; ++i) {
    const double angle = 2 * std::numbers::pi * i / n;
    const double qx = cx + a * std::cos(angle);
    const double qy = cy + b * std::sin(angle);
    path.push_back({px, py, qx, qy});
    px = qx;
    py = qy;
  }
  strokePath(path);
}

void Raster::floodFillSurface(int x, int y, Colour colour) {
  const Colour paint = PaintableColour(brush.colour);
  // Painting a region in its own colour must stop here: filled pixels would still match and be
  // seeded again without end.
  if (pixel(x, y) != colour || paint == colour) return;
  // Scanline fill with an explicit stack of seed points.
  std::vector<std::pair<int, int>> seeds{{x, y}};
  while (!seeds.empty()) {
    auto [sx, sy] = seeds.back();
    seeds.pop_back();
    Colour* line = rowToWrite(sy);
    // An earlier run may have painted this seed since it was pushed.
    if (line[sx] != colour) continue;
    int left = sx;
    while (left > 0 && line[left - 1] == colour)
      --left;
    int right = sx;
    while (right + 1 < width_ && line[right + 1] == colour)
      ++right;
    std::fill(line + left, line + right + 1, paint);
    changed(left, sy, right + 1, sy + 1);
    // Just the pixels straight above and below the run are looked at, so the fill does not leak
    // through diagonal gaps.
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= height_) continue;
      const Colour* next = row(ny);
      for (int nx = left; nx <= right; ++nx) {
        // One seed per run of matching pixels.
        if (next[nx] == colour && (nx == left || next[nx - 1] != colour)) seeds.push_back({nx, ny});
      }
    }
  }
}

void Raster::draw(int x, int y, const Raster& source) {
  if (source.isEmpty() || isEmpty()) return;
  // At x = -3 the first three source columns are cut off; at x = 8 on a raster 10 wide, at most
  // columns 0 and 1 are drawn.
  const int firstColumn = ClampTo(-std::int64_t{x}, 0, source.width_);
  const int lastColumn = ClampTo(std::int64_t{width_} - x, 0, source.width_);
  const int firstRow = ClampTo(-std::int64_t{y}, 0, source.height_);
  const int lastRow = ClampTo(std::int64_t{height_} - y, 0, source.height_);
  // Reversed column bounds would send the comparison past its end; reversed row bounds merely
  // leave the loop without a pass.
  if (firstColumn >= lastColumn) return;
  // Only the columns and rows that change are recorded: restoring a picture that differs in a
  // few pixels marks only those.
  for (int sy = firstRow; sy < lastRow; ++sy) {
    const Colour* from = source.row(sy) + firstColumn;
    const Colour* end = source.row(sy) + lastColumn;
    const Colour* to = row(y + sy) + x + firstColumn;
    const auto [fromFirst, toFirst] = std::mismatch(from, end, to);
    if (fromFirst == end) continue;
    const int first = static_cast<int>(fromFirst - from);
    int last = static_cast<int>(end - from);
    // Needs no lower bound, because the differing pixel at first stops it.
    while (from[last - 1] == to[last - 1])
      --last;
    // The writable row is requested after the comparison, so drawing an identical picture never
    // copies a shared buffer.
    std::copy(from + first, from + last, rowToWrite(y + sy) + x + firstColumn + first);
    changed(x + firstColumn + first, y + sy, x + firstColumn + last, y + sy + 1);
  }
}

bool SamePixels(const Raster& a, const Raster& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int y = 0; y < a.height(); ++y) {
    if (!std::equal(a.row(y), a.row(y) + a.width(), b.row(y))) return false;
  }
  return true;
}
