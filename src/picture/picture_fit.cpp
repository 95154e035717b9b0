#include "picture/picture_fit.h"

#include <array>
#include <cstddef>
#include <stdexcept>

#include "picture/cell_geometry.h"

namespace {

// The pixels [first, end) of one axis that fall on a cell.
struct PixelRun {
  int first = 0;
  int end = 0;
};

using AxisRuns = std::array<PixelRun, kCellsPerSide>;

// For each cell along an axis of `size` pixels, the run of pixels falling on it. Pixel p's centre
// lies at (p + ½) · 32 / size in cells; with 32 or more pixels every cell gets at least one.
AxisRuns RunsAlong(int size) {
  AxisRuns runs{};
  const std::int64_t n = kCellsPerSide;
  if (size >= kCellsPerSide) {
    for (int p = 0; p < size; ++p) {
      const auto cell = static_cast<std::size_t>((2 * std::int64_t{p} + 1) * n / (2 * size));
      if (runs[cell].end == 0) runs[cell].first = p;
      runs[cell].end = p + 1;
    }
  } else {
    for (int cell = 0; cell < kCellsPerSide; ++cell) {
      const int p = static_cast<int>((2 * std::int64_t{cell} + 1) * size / (2 * n));
      runs[static_cast<std::size_t>(cell)] = {p, p + 1};
    }
  }
  return runs;
}

}  // namespace

Raster FitPictureToCells(int width, int height, std::span<const std::uint8_t> rgba,
                         Colour transparent) {
  const std::size_t stride = 4 * static_cast<std::size_t>(width);
  if (width < 1 || height < 1 || rgba.size() % stride != 0 ||
      rgba.size() / stride != static_cast<std::size_t>(height))
    throw std::invalid_argument("FitPictureToCells: the pixels do not match the size");
  const AxisRuns columns = RunsAlong(width);
  const AxisRuns rows = RunsAlong(height);
  Raster cells(kCellsPerSide, kCellsPerSide, transparent);
  for (int cy = 0; cy < kCellsPerSide; ++cy) {
    // The sums of the opaque pixels and the counts of all pixels falling on each cell of the row.
    struct Sums {
      std::uint64_t red = 0, green = 0, blue = 0, opaque = 0, all = 0;
    };
    std::array<Sums, kCellsPerSide> sums{};
    for (int y = rows[cy].first; y < rows[cy].end; ++y) {
      const std::uint8_t* line = rgba.data() + static_cast<std::size_t>(y) * stride;
      for (int cx = 0; cx < kCellsPerSide; ++cx) {
        Sums& s = sums[static_cast<std::size_t>(cx)];
        for (int x = columns[cx].first; x < columns[cx].end; ++x) {
          const std::uint8_t* p = line + 4 * static_cast<std::size_t>(x);
          ++s.all;
          if (p[3] < kOpaqueAlpha) continue;
          ++s.opaque;
          s.red += p[0];
          s.green += p[1];
          s.blue += p[2];
        }
      }
    }
    Colour* out = cells.mutableRow(cy);
    for (int cx = 0; cx < kCellsPerSide; ++cx) {
      const Sums& s = sums[static_cast<std::size_t>(cx)];
      if (2 * s.opaque < s.all) continue;  // fewer than half opaque: stays transparent
      const auto average = [&](std::uint64_t sum) {
        return static_cast<std::uint8_t>((2 * sum + s.opaque) / (2 * s.opaque));
      };
      out[cx] = RGBColour(average(s.red), average(s.green), average(s.blue));
    }
  }
  return cells;
}
