// The pictures the PNG benchmarks read, made with libpng's own writer.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "support/png_builder.h"

// A 256 × 256 picture as PNG: a shaded disc with a soft edge of partial alpha, written by libpng
// at its default compression; `grain` adds up to that much noise to every channel, as a textured
// picture has.
inline std::vector<std::uint8_t> ShadedPng(int grain) {
  png_builder::PngFields png;
  png.width = png.height = 256;
  std::uint32_t random = 12345;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      random = random * 1103515245 + 12345;
      const int noise = static_cast<int>((random >> 16) % (2 * grain + 1)) - grain;
      const int dx = x - 128, dy = y - 128;
      const int distance = static_cast<int>(std::sqrt(double(dx * dx + dy * dy)));
      const int alpha = std::clamp((120 - distance) * 32, 0, 255);
      const auto channel = [&](int v) { return std::uint16_t(std::clamp(v + noise, 0, 255)); };
      png.samples.insert(png.samples.end(), {channel(60 + x / 2), channel(200 - distance),
                                             channel(90 + y / 3), std::uint16_t(alpha)});
    }
  }
  return png_builder::BuildPng(png);
}
