// A picture written as characters, one a pixel (or a cell), so that an expected picture reads
// like what it checks. One legend for every test: the 16 standard colours by the letters the
// button glyphs are drawn with (picture/colour_letters.h), '.' for the picture's background colour
// (as '.' is a glyph's transparent colour), '?' for any colour outside the legend.
#pragma once

#include <string>
#include <vector>

#include "picture/colour.h"
#include "picture/colour_letters.h"
#include "picture/raster.h"

// A picture without a background colour: every colour by its letter, white 'w' included.
constexpr Colour kNoBackground = NoColour;

inline char PictureChar(Colour colour, Colour background = clWhite) {
  return colour == background ? '.' : LetterOfColour(colour);
}

// The colour of a legend letter; `background` for '.', NoColour for a character outside it.
inline Colour LegendColour(char letter, Colour background = clWhite) {
  return letter == '.' ? background : ColourOfLetter(letter);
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
