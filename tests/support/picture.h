// A raster as rows of characters, so that an expected picture reads like what it checks.
#pragma once

#include <string>
#include <vector>

#include "picture/raster.h"

// '#' where the raster holds `ink`, '.' elsewhere.
inline std::vector<std::string> Picture(const Raster& r, Colour ink = clBlack) {
  std::vector<std::string> rows;
  for (int y = 0; y < r.height(); ++y) {
    std::string line;
    for (int x = 0; x < r.width(); ++x)
      line += r.pixel(x, y) == ink ? '#' : '.';
    rows.push_back(line);
  }
  return rows;
}
