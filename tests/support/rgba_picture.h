// Pictures of 8-bit RGBA pixels for the tests of pictures coming in (a .png file, the
// clipboard), the PNG file of one (made with libpng's own writer), and the cells the fitting
// rule gives for one, worked out straight from the rule's words: a pixel falls on the cell that
// holds its centre; along a short axis a cell takes the pixel under its own centre; a cell is
// the rounded average of its opaque pixels (alpha 128 or more), or transparent when fewer than
// half of them are opaque.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "picture/colour.h"
#include "picture/raster.h"
#include "support/png_builder.h"

namespace rgba_picture {

struct Rgba {
  std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
};

struct RgbaPicture {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;  // rows top first
  const Rgba& at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }

  // The pixels as four bytes each, red first.
  std::vector<std::uint8_t> bytes() const {
    std::vector<std::uint8_t> out;
    for (const Rgba& p : pixels)
      out.insert(out.end(), {p.red, p.green, p.blue, p.alpha});
    return out;
  }
};

inline RgbaPicture Made(int width, int height, const std::function<Rgba(int x, int y)>& pixel) {
  RgbaPicture picture{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.pixels.push_back(pixel(x, y));
  return picture;
}

// An 8-bit RGBA PNG of the picture.
inline png_builder::Bytes PngOf(const RgbaPicture& picture) {
  png_builder::PngFields png;
  png.width = static_cast<std::uint32_t>(picture.width);
  png.height = static_cast<std::uint32_t>(picture.height);
  for (const Rgba& p : picture.pixels)
    png.samples.insert(png.samples.end(), {p.red, p.green, p.blue, p.alpha});
  return png_builder::BuildPng(png);
}

// The pixels of an axis of `size` pixels that fall on cell `cell`.
inline std::vector<int> PixelsOnCell(int size, int cell) {
  std::vector<int> pixels;
  if (size >= 32) {
    for (int p = 0; p < size; ++p)
      if (static_cast<int>(std::floor((2 * p + 1) * 16.0 / size)) == cell) pixels.push_back(p);
  } else {
    pixels.push_back(static_cast<int>(std::floor((2 * cell + 1) * size / 64.0)));
  }
  return pixels;
}

// The 32 × 32 cells of the rule for `picture`, the transparent ones in `transparent`.
inline Raster ExpectedCells(const RgbaPicture& picture, Colour transparent) {
  Raster cells(32, 32, transparent);
  for (int cy = 0; cy < 32; ++cy) {
    for (int cx = 0; cx < 32; ++cx) {
      double red = 0, green = 0, blue = 0;
      int opaque = 0, all = 0;
      for (int y : PixelsOnCell(picture.height, cy)) {
        for (int x : PixelsOnCell(picture.width, cx)) {
          const Rgba& p = picture.at(x, y);
          ++all;
          if (p.alpha < 128) continue;
          ++opaque;
          red += p.red;
          green += p.green;
          blue += p.blue;
        }
      }
      if (2 * opaque < all) continue;
      const auto mean = [&](double sum) {
        return static_cast<std::uint8_t>(std::floor(sum / opaque + 0.5));
      };
      cells.setPixel(cx, cy, RGBColour(mean(red), mean(green), mean(blue)));
    }
  }
  return cells;
}

}  // namespace rgba_picture
