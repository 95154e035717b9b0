// A picture written as characters, one a pixel (or a cell), so that an expected picture reads
// like what it checks. One legend for every test: the 16 standard colours by the letters the
// button glyphs are drawn with (src/window/glyphs.cpp), '.' for the picture's background colour
// (as '.' is a glyph's transparent colour), '?' for any colour outside the legend.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "picture/colour.h"
#include "picture/raster.h"

inline constexpr std::array<std::pair<char, Colour>, 16> kPictureLegend{{
    {'k', clBlack},
    {'m', clMaroon},
    {'g', clGreen},
    {'o', clOlive},
    {'n', clNavy},
    {'p', clPurple},
    {'t', clTeal},
    {'s', clSilver},
    {'d', clGray},
    {'r', clRed},
    {'l', clLime},
    {'y', clYellow},
    {'b', clBlue},
    {'f', clFuchsia},
    {'a', clAqua},
    {'w', clWhite},
}};

// A picture without a background colour: every colour by its letter, white 'w' included.
constexpr Colour kNoBackground = NoColour;

inline char PictureChar(Colour colour, Colour background = clWhite) {
  if (colour == background) return '.';
  for (const auto& [letter, legendColour] : kPictureLegend)
    if (legendColour == colour) return letter;
  return '?';
}

// The colour of a legend letter; `background` for '.', NoColour for a character outside it.
inline Colour LegendColour(char letter, Colour background = clWhite) {
  if (letter == '.') return background;
  for (const auto& [legendLetter, colour] : kPictureLegend)
    if (legendLetter == letter) return colour;
  return NoColour;
}

inline std::vector<std::string> Picture(const Raster& r, Colour background = clWhite) {
  std::vector<std::string> rows;
  for (int y = 0; y < r.height(); ++y) {
    std::string line;
    for (int x = 0; x < r.width(); ++x)
      line += PictureChar(r.pixel(x, y), background);
    rows.push_back(line);
  }
  return rows;
}
