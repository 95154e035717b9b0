#include "picture/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <utility>

namespace {

// Clamps a 64-bit coordinate into [lo, hi].
int ClampTo(std::int64_t v, int lo, int hi) {
  return static_cast<int>(std::clamp<std::int64_t>(v, lo, hi));
}

// Number of segments for an ellipse outline: chords short enough that none strays more than
// 1/64 pixel from the ellipse. A chord spanning an angle step d lies within d²·max(a, b)/8 of it.
int EllipseSegments(double a, double b) {
  const double segments = 2 * std::numbers::pi * std::sqrt(8 * std::max(a, b));
  return static_cast<int>(std::clamp(std::ceil(segments), 16.0, 4096.0));
}

// The lines x = slope·y + offset of a family of bounds, asked for their largest value at rows
// that only increase: the lines no row takes the largest from are dropped once, and the line
// that gives it moves one way only, so that each query costs O(1) amortised.
class HighestLine {
 public:
  struct Line {
    double slope, offset;
    std::size_t edge;  // what the line came from
    double at(double y) const { return slope * y + offset; }
  };
  explicit HighestLine(std::vector<Line> lines) {
    SortBySlope(lines);
    hull_.reserve(lines.size());
    for (const Line& line : lines) {
      if (!hull_.empty() && hull_.back().slope == line.slope) hull_.pop_back();
      // The middle of three lines is never the highest when the outer two cross before it
      // rises above the first.
      while (hull_.size() >= 2) {
        const Line& first = hull_[hull_.size() - 2];
        const Line& middle = hull_.back();
        if ((line.offset - first.offset) * (middle.slope - first.slope) <
            (middle.offset - first.offset) * (line.slope - first.slope))
          break;
        hull_.pop_back();
      }
      hull_.push_back(line);
    }
  }
  bool empty() const { return hull_.empty(); }
  // The line that is highest at y.
  const Line& at(double y) {
    while (next_ + 1 < hull_.size() && hull_[next_ + 1].at(y) >= hull_[next_].at(y))
      ++next_;
    return hull_[next_];
  }

 private:
  static bool Less(const Line& l, const Line& m) {
    return l.slope < m.slope || (l.slope == m.slope && l.offset < m.offset);
  }
  // True, with the lines rotated into order, when they are in a rotation of it with none equal;
  // false, leaving them as they are, otherwise.
  static bool RotateIntoOrder(std::vector<Line>& lines) {
    std::size_t descents = 0;
    std::size_t start = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      if (Less(lines[i - 1], lines[i])) continue;
      ++descents;
      start = i;
    }
    if (descents == 0) return true;
    if (descents > 1 || !Less(lines.back(), lines.front())) return false;
    std::rotate(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(start), lines.end());
    return true;
  }
  // By slope, then offset. The lines of an ellipse's edges, which run round it, come in a
  // rotation of that order or of its reverse, none equal: they are only rotated, which gives the
  // one order the sort would.
  static void SortBySlope(std::vector<Line>& lines) {
    if (RotateIntoOrder(lines)) return;
    std::reverse(lines.begin(), lines.end());
    if (RotateIntoOrder(lines)) return;
    std::reverse(lines.begin(), lines.end());  // the sort's order of equal lines follows the given
    std::sort(lines.begin(), lines.end(), Less);
  }

  std::vector<Line> hull_;
  std::size_t next_ = 0;
};

}  // namespace

Raster::Raster(int width, int height, Colour fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
  if (width_ == 0 || height_ == 0) {
    width_ = height_ = 0;
    return;
  }
  pixels_ = std::make_shared<std::vector<Colour>>(
      static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), PaintableColour(fill));
}

PixelBounds Raster::takeChanges() {
  return std::exchange(changes_, PixelBounds{});
}

void Raster::copyPixels() {
  pixels_ = std::make_shared<std::vector<Colour>>(*pixels_);
}

bool Raster::sharesPixelsWith(const Raster& other) const {
  return pixels_ != nullptr && pixels_ == other.pixels_;
}

// Only the part of a row that differs is written: pixels that have the colour already are not
// recorded as changed, and a raster whose pixels all match stays shared with its copies.
inline void Raster::fillDiffering(int y, int left, int right, Colour colour) {
  const auto other = [colour](Colour c) { return c != colour; };
  const Colour* current = row(y);
  const Colour* first = std::find_if(current + left, current + right, other);
  if (first == current + right) return;
  const Colour* end = std::find_if(std::make_reverse_iterator(current + right),
                                   std::make_reverse_iterator(first), other)
                          .base();
  Colour* line = rowToWrite(y);
  std::fill(line + (first - current), line + (end - current), colour);
  changed(static_cast<int>(first - current), y, static_cast<int>(end - current), y + 1);
}

void Raster::fillRect(int left, int top, int right, int bottom) {
  const int l = std::clamp(left, 0, width_);
  const int r = std::clamp(right, 0, width_);
  const int t = std::clamp(top, 0, height_);
  const int b = std::clamp(bottom, 0, height_);
  if (l >= r || t >= b) return;
  const Colour colour = PaintableColour(brush.colour);
  for (int y = t; y < b; ++y)
    fillDiffering(y, l, r, colour);
}

void Raster::moveTo(int x, int y) {
  penX_ = x;
  penY_ = y;
}

void Raster::lineTo(int x, int y) {
  const int x0 = penX_;
  const int y0 = penY_;
  moveTo(x, y);
  if (pen.width > 1) {
    strokePath({{double(x0), double(y0)}, {double(x), double(y)}}, false);
    return;
  }
  // A 1-pixel line: one pixel per step along the longer axis, the end point left out. Only the
  // steps that land inside the raster are walked, so far-away end points cost nothing.
  const std::int64_t dx = std::int64_t{x} - x0;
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
    firstStep = std::max<std::int64_t>(firstStep, -std::int64_t{majorStart});
    lastStep = std::min<std::int64_t>(lastStep, std::int64_t{majorLimit} - 1 - majorStart);
  } else {
    firstStep = std::max<std::int64_t>(firstStep, std::int64_t{majorStart} - (majorLimit - 1));
    lastStep = std::min<std::int64_t>(lastStep, majorStart);
  }
  const Colour colour = PaintableColour(pen.colour);
  const std::uint64_t slope = static_cast<std::uint64_t>(std::llabs(minor));
  const std::uint64_t run = static_cast<std::uint64_t>(major);
  for (std::int64_t k = firstStep; k <= lastStep; ++k) {
    // Minor offset k·|minor|/major rounded to nearest, halves away from the start. Both factors
    // are below 2^32, so their product fits 64 unsigned bits; the rounding works on the
    // remainder, so that nothing larger is formed.
    const std::uint64_t product = static_cast<std::uint64_t>(k) * slope;
    const std::uint64_t rounded = product / run + (2 * (product % run) >= run ? 1 : 0);
    const std::int64_t offset = static_cast<std::int64_t>(rounded) * (minor < 0 ? -1 : 1);
    const std::int64_t m = majorStart + k * majorSign;
    const std::int64_t n = (alongX ? y0 : x0) + offset;
    const std::int64_t px = alongX ? m : n;
    const std::int64_t py = alongX ? n : m;
    if (px >= 0 && py >= 0 && px < width_ && py < height_) setPixel(int(px), int(py), colour);
  }
}

// The pixels of one row within the radius of a segment form one run, since the stroke of a
// segment is convex: the hull of the row's chords through the discs around its ends and through
// the band beside it. Each row's run is found from those chords, so the cost is a few operations
// per row of a segment, not per pixel. A vertex's disc is taken once, with the segment that
// starts there (and the open path's end with the last segment).
void Raster::strokePath(const std::vector<Point>& points, bool closed) {
  if (isEmpty() || points.empty()) return;
  const double radius = std::max(pen.width, 1) / 2.0;
  const Colour colour = PaintableColour(pen.colour);
  constexpr double kNone = std::numeric_limits<double>::infinity();
  const std::size_t segments = closed ? points.size() : std::max<std::size_t>(points.size() - 1, 1);
  for (std::size_t i = 0; i < segments; ++i) {
    const Point p = points[i];
    const Point q = points[(i + 1) % points.size()];
    const bool endDisc = !closed && i + 1 == segments;
    const int top = ClampTo(std::int64_t(std::floor(std::min(p.y, q.y) - radius)), 0, height_);
    const int bottom =
        ClampTo(std::int64_t(std::ceil(std::max(p.y, q.y) + radius)) + 1, 0, height_);
    // The band: 0 <= along(x) <= length² and |across(x)| <= radius·length, where along and
    // across are linear in x along a row.
    const double dx = q.x - p.x;
    const double dy = q.y - p.y;
    const double lengthSquared = dx * dx + dy * dy;
    const double reach = radius * std::sqrt(lengthSquared);
    const double inverseDx = 1 / dx;
    const double inverseDy = 1 / dy;
    for (int y = top; y < bottom; ++y) {
      double low = kNone;
      double high = -kNone;
      const auto disc = [&](Point centre) {
        const double h = radius * radius - (y - centre.y) * (y - centre.y);
        if (h < 0) return;
        const double halfChord = std::sqrt(h);
        low = std::min(low, centre.x - halfChord);
        high = std::max(high, centre.x + halfChord);
      };
      disc(p);
      if (endDisc) disc(q);
      if (lengthSquared > 0) {
        double bandLow = -kNone;
        double bandHigh = kNone;
        // Narrows the band to the x where lowest <= slope·x + offset <= highest.
        const auto narrow = [&](double slope, double inverse, double offset, double lowest,
                                double highest) {
          if (slope == 0) {
            if (offset < lowest || offset > highest) bandLow = kNone;
            return;
          }
          const double a = (lowest - offset) * inverse;
          const double b = (highest - offset) * inverse;
          bandLow = std::max(bandLow, std::min(a, b));
          bandHigh = std::min(bandHigh, std::max(a, b));
        };
        narrow(dx, inverseDx, dy * (y - p.y) - dx * p.x, 0, lengthSquared);
        narrow(-dy, -inverseDy, dx * (y - p.y) + dy * p.x, -reach, reach);
        if (bandLow <= bandHigh) {
          low = std::min(low, bandLow);
          high = std::max(high, bandHigh);
        }
      }
      if (low > high) continue;
      const int first = static_cast<int>(std::clamp(std::ceil(low), 0.0, double(width_)));
      const int last = static_cast<int>(std::clamp(std::floor(high), -1.0, double(width_ - 1)));
      if (first > last) continue;
      Colour* line = rowToWrite(y);
      std::fill(line + first, line + last + 1, colour);
      changed(first, y, last + 1, y + 1);
    }
  }
}

// A closed convex path, its vertices in counter-clockwise order (as x and y grow): the pixels
// within the radius of it are those of the polygon grown by the radius, less those inside the
// polygon farther than the radius from every edge. The second set is exactly the intersection of
// the edges' half-planes moved in by the radius. The first is nearly the intersection of the
// half-planes moved out, which has sharp corners where it is round: where a row's end falls
// beside an edge rather than across it, the end is taken from the disc around the vertex
// instead, as the stroke of the edges one by one would give it. Each row's bounds are the
// highest and lowest of the moved lines, found in O(1), so the cost is a few operations per row
// and per edge, not per row and edge. The shortcut is taken only where the sharp corners reach
// less than 1/256 pixel beyond the round ones, as with the ellipses' many short edges; where a
// row's end lies beyond both, the edges near it are stroked one by one for that row.
bool Raster::strokeConvexPath(const std::vector<Point>& points, std::vector<Run>& runs) const {
  constexpr double kLimit = 1 << 24;  // coordinates and radii beyond this take the slow way
  const double radius = std::max(pen.width, 1) / 2.0;
  const std::size_t n = points.size();
  if (n < 3 || radius > kLimit) return false;
  struct Edge {
    Point p, q;
    double nx, ny, c;  // the outward unit normal, and its product with the edge's points
  };
  std::vector<Edge> edges;
  edges.reserve(n);
  double top = kLimit;
  double bottom = -kLimit;
  for (std::size_t i = 0; i < n; ++i) {
    const Point p = points[i];
    const Point q = points[(i + 1) % n];
    if (std::abs(p.x) > kLimit || std::abs(p.y) > kLimit) return false;
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
    const double length = std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y));
    if (length == 0) continue;
    const double nx = (q.y - p.y) / length;
    const double ny = (p.x - q.x) / length;
    edges.push_back({p, q, nx, ny, nx * p.x + ny * p.y});
  }
  const std::size_t count = edges.size();
  if (count < 3) return false;
  // Every turn outwards, and small enough for the sharp corner.
  const double halfTurnCosine = 1 / (1 + 1 / (256 * radius));  // cos(turn / 2) at the limit
  const double turnCosine = 2 * halfTurnCosine * halfTurnCosine - 1;
  for (std::size_t i = 0; i < count; ++i) {
    const Edge& e = edges[i];
    const Edge& f = edges[(i + 1) % count];
    if (e.nx * f.ny - e.ny * f.nx < 0) return false;
    if (e.nx * f.nx + e.ny * f.ny < turnCosine) return false;
  }
  // Each edge bounds x on one side: outwards nx·x + ny·y <= c + radius, inwards (the hole)
  // nx·x + ny·y < c - radius. A bound from above is kept as the negated bound from below, so that
  // both take the highest. An edge whose normal has no x part bounds the row instead.
  std::vector<HighestLine::Line> outerLeft, outerRight, holeLeft, holeRight;
  for (auto* lines : {&outerLeft, &outerRight, &holeLeft, &holeRight})
    lines->reserve(count);
  std::vector<const Edge*> level;
  for (std::size_t i = 0; i < count; ++i) {
    const Edge& e = edges[i];
    if (std::abs(e.nx) <= 1e-12) {
      level.push_back(&e);
      continue;
    }
    const double slope = -e.ny / e.nx;
    const double out = (e.c + radius) / e.nx;
    const double in = (e.c - radius) / e.nx;
    if (e.nx < 0) {
      outerLeft.push_back({slope, out, i});
      holeLeft.push_back({slope, in, i});
    } else {
      outerRight.push_back({-slope, -out, i});
      holeRight.push_back({-slope, -in, i});
    }
  }
  HighestLine left(std::move(outerLeft)), right(std::move(outerRight));
  HighestLine holeFrom(std::move(holeLeft)), holeTo(std::move(holeRight));
  if (left.empty() || right.empty() || holeFrom.empty() || holeTo.empty()) return false;

  // The row's end on one side (-1 left, +1 right) next to edge i: across the edge where the
  // moved line meets the row beside the edge, else on the disc around the vertex it passed; when
  // the row misses that disc, the extreme of the strokes of the edges around i, as strokePath
  // finds them.
  const auto rowEnd = [&](int y, double x, std::size_t i, int side) {
    const Edge& e = edges[i];
    const double dx = e.q.x - e.p.x;
    const double dy = e.q.y - e.p.y;
    const double along = (x - e.p.x) * dx + (y - e.p.y) * dy;
    if (along >= 0 && along <= dx * dx + dy * dy) return x;
    const Point v = along < 0 ? e.p : e.q;
    const double h = radius * radius - (y - v.y) * (y - v.y);
    if (h >= 0) return v.x + side * std::sqrt(h);
    double extreme = side * -std::numeric_limits<double>::infinity();
    for (std::size_t k = i + count - 2; k <= i + count + 2; ++k) {
      const Edge& near = edges[k % count];
      for (const Point c : {near.p, near.q}) {
        const double hc = radius * radius - (y - c.y) * (y - c.y);
        if (hc >= 0)
          extreme = side < 0 ? std::min(extreme, c.x - std::sqrt(hc))
                             : std::max(extreme, c.x + std::sqrt(hc));
      }
    }
    return extreme;
  };
  const int firstRow = ClampTo(std::int64_t(std::floor(top - radius)), 0, height_);
  const int endRow = ClampTo(std::int64_t(std::ceil(bottom + radius)) + 1, 0, height_);
  runs.reserve(runs.size() + 2 * static_cast<std::size_t>(std::max(endRow - firstRow, 0)));
  const auto fill = [&](int y, int first, int last) {
    if (first <= last) runs.push_back({y, first, last + 1});
  };
  for (int y = firstRow; y < endRow; ++y) {
    bool inside = true;
    bool inHole = true;
    for (const Edge* e : level) {
      inside = inside && e->ny * y <= e->c + radius;
      inHole = inHole && e->ny * y < e->c - radius;
    }
    const HighestLine::Line& lowLine = left.at(y);
    const HighestLine::Line& highLine = right.at(y);
    const double holeLow = holeFrom.at(y).at(y);
    const double holeHigh = -holeTo.at(y).at(y);
    if (!inside) continue;
    const double low = rowEnd(y, lowLine.at(y), lowLine.edge, -1);
    const double high = rowEnd(y, -highLine.at(y), highLine.edge, 1);
    if (low > high) continue;
    const int first = static_cast<int>(std::clamp(std::ceil(low), 0.0, double(width_)));
    const int last = static_cast<int>(std::clamp(std::floor(high), -1.0, double(width_ - 1)));
    if (!inHole || holeLow >= holeHigh) {
      fill(y, first, last);
      continue;
    }
    // The hole leaves out the pixels strictly between its bounds.
    const double holeLast = std::clamp(std::floor(holeLow), -1.0, double(width_ - 1));
    const double holeFirst = std::clamp(std::ceil(holeHigh), 0.0, double(width_));
    fill(y, first, std::min(last, static_cast<int>(holeLast)));
    fill(y, std::max(first, static_cast<int>(holeFirst)), last);
  }
  return true;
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
  strokePath({{l, t}, {r, t}, {r, b}, {l, b}}, true);
}

std::vector<Raster::Point> Raster::ellipsePath(int x1, int y1, int x2, int y2) const {
  const double cx = (double(x1) + double(x2)) / 2;
  const double cy = (double(y1) + double(y2)) / 2;
  const double a = std::abs(double(x2) - double(x1)) / 2;
  const double b = std::abs(double(y2) - double(y1)) / 2;
  // n points on the ellipse at equal steps of the angle, the cosine and sine carried from step to
  // step by a rotation.
  const int n = EllipseSegments(a, b);
  const double step = 2 * std::numbers::pi / n;
  const double cosStep = std::cos(step);
  const double sinStep = std::sin(step);
  std::vector<Point> path(n);
  double cosine = 1;
  double sine = 0;
  for (Point& point : path) {
    point = {cx + a * cosine, cy + b * sine};
    const double nextCosine = cosine * cosStep - sine * sinStep;
    sine = sine * cosStep + cosine * sinStep;
    cosine = nextCosine;
  }
  return path;
}

std::shared_ptr<const Raster::EllipseRuns> Raster::ellipseRuns(int x1, int y1, int x2,
                                                               int y2) const {
  auto runs = std::make_shared<EllipseRuns>(
      EllipseRuns{x1, y1, x2, y2, std::max(pen.width, 1), width_, height_, {}, {}, false});
  const double cx = (double(x1) + double(x2)) / 2;
  const double cy = (double(y1) + double(y2)) / 2;
  const double a = std::abs(double(x2) - double(x1)) / 2;
  const double b = std::abs(double(y2) - double(y1)) / 2;
  if (a > 0 && b > 0 && !isEmpty()) {
    const int top = ClampTo(std::int64_t(std::floor(cy - b)), 0, height_);
    const int bottom = ClampTo(std::int64_t(std::ceil(cy + b)) + 1, 0, height_);
    runs->interior.reserve(static_cast<std::size_t>(std::max(bottom - top, 0)));
    for (int y = top; y < bottom; ++y) {
      const double v = (y - cy) / b;
      if (v * v >= 1) continue;
      // Inside when ((x-cx)/a)² + v² < 1: |x - cx| < a·sqrt(1 - v²).
      const double half = a * std::sqrt(1 - v * v);
      const auto inside = [&](int x) {
        const double u = (x - cx) / a;
        return u * u + v * v < 1;
      };
      // The estimate's ends are settled by the test itself, which grows with |x - cx|.
      int left = ClampTo(std::int64_t(std::floor(cx - half)), 0, width_);
      int right = ClampTo(std::int64_t(std::ceil(cx + half)), -1, width_ - 1);
      while (left <= right && !inside(left))
        ++left;
      while (right >= left && !inside(right))
        --right;
      if (left <= right) runs->interior.push_back({y, left, right + 1});
    }
  }
  runs->exact = a > 0 && b > 0 && strokeConvexPath(ellipsePath(x1, y1, x2, y2), runs->outline);
  return runs;
}

void Raster::ellipse(int x1, int y1, int x2, int y2) {
  const EllipseRuns* last = lastEllipse_.get();
  if (!last || last->x1 != x1 || last->y1 != y1 || last->x2 != x2 || last->y2 != y2 ||
      last->penWidth != std::max(pen.width, 1) || last->width != width_ || last->height != height_)
    lastEllipse_ = ellipseRuns(x1, y1, x2, y2);
  const EllipseRuns& runs = *lastEllipse_;
  const Colour fill = PaintableColour(brush.colour);
  for (const Run& run : runs.interior)
    fillDiffering(run.y, run.first, run.end, fill);
  if (!runs.exact) {
    strokePath(ellipsePath(x1, y1, x2, y2), true);
    return;
  }
  const Colour colour = PaintableColour(pen.colour);
  for (const Run& run : runs.outline) {
    Colour* line = rowToWrite(run.y);
    std::fill(line + run.first, line + run.end, colour);
    changed(run.first, run.y, run.end, run.y + 1);
  }
}

void Raster::floodFillSurface(int x, int y, Colour colour) {
  const Colour paint = PaintableColour(brush.colour);
  // pixel() gives NoColour outside, so a fill of NoColour must not start there.
  if (!contains(x, y) || pixel(x, y) != colour || paint == colour) return;
  // Scanline fill. A seed is a part start..end - 1 of a run of `colour`, found beside a run just
  // filled on row fromY; the whole run is filled at once, so a seed whose start is paint already
  // is done. Looking back at row fromY, the filled run's own pixels (fromLeft..fromRight) are
  // paint now and need no second look.
  struct Seed {
    int start, end, y, fromY, fromLeft, fromRight;
  };
  std::vector<Seed> seeds{{x, x + 1, y, y, 0, -1}};
  detach();
  Colour* const pixels = pixels_->data();
  while (!seeds.empty()) {
    const Seed seed = seeds.back();
    seeds.pop_back();
    Colour* line = pixels + static_cast<std::size_t>(seed.y) * width_;
    if (line[seed.start] != colour) continue;
    int left = seed.start;
    while (left > 0 && line[left - 1] == colour)
      --left;
    int right = seed.end - 1;
    while (right + 1 < width_ && line[right + 1] == colour)
      ++right;
    std::fill(line + left, line + right + 1, paint);
    changed(left, seed.y, right + 1, seed.y + 1);
    // One seed per run of `colour` among the pixels first..last of row `next`.
    const auto seedRuns = [&](int next, int first, int last) {
      const Colour* beside = pixels + static_cast<std::size_t>(next) * width_;
      for (int start = first; start <= last; ++start) {
        if (beside[start] != colour) continue;
        int end = start + 1;
        while (end <= last && beside[end] == colour)
          ++end;
        seeds.push_back({start, end, next, seed.y, left, right});
        start = end;
      }
    };
    for (const int next : {seed.y - 1, seed.y + 1}) {
      if (next < 0 || next >= height_) continue;
      if (next != seed.fromY) {
        seedRuns(next, left, right);
      } else {
        seedRuns(next, left, std::min(right, seed.fromLeft - 1));
        seedRuns(next, std::max(left, seed.fromRight + 1), right);
      }
    }
  }
}

void Raster::draw(int x, int y, const Raster& source) {
  if (source.isEmpty() || isEmpty()) return;
  const int firstColumn = ClampTo(-std::int64_t{x}, 0, source.width_);
  const int lastColumn = ClampTo(std::int64_t{width_} - x, 0, source.width_);
  const int firstRow = ClampTo(-std::int64_t{y}, 0, source.height_);
  const int lastRow = ClampTo(std::int64_t{height_} - y, 0, source.height_);
  if (firstColumn >= lastColumn) return;
  // Only the columns and rows that change are recorded: restoring a picture that differs in a
  // few pixels marks only those.
  for (int sy = firstRow; sy < lastRow; ++sy) {
    const Colour* from = source.row(sy) + firstColumn;
    const Colour* to = row(y + sy) + x + firstColumn;
    const int columns = lastColumn - firstColumn;
    if (std::memcmp(from, to, static_cast<std::size_t>(columns) * sizeof(Colour)) == 0) continue;
    const int first = static_cast<int>(std::mismatch(from, from + columns, to).first - from);
    if (first == columns) continue;
    int last = columns;
    while (last > first && from[last - 1] == to[last - 1])
      --last;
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
