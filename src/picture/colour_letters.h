// The 16 standard colours by one letter each: the letters the button glyphs are drawn with, and
// those of every picture the tests write as characters.
#pragma once

#include <array>

#include "picture/colour.h"

struct ColourLetter {
  char letter;
  Colour colour;
};

inline constexpr std::array<ColourLetter, 16> kColourLetters{{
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

// The colour of a letter; NoColour for a character that names none.
constexpr Colour ColourOfLetter(char letter) {
  for (const ColourLetter& entry : kColourLetters)
    if (entry.letter == letter) return entry.colour;
  return NoColour;
}

// The letter of one of the 16 colours; '?' for any other colour.
constexpr char LetterOfColour(Colour colour) {
  for (const ColourLetter& entry : kColourLetters)
    if (entry.colour == colour) return entry.letter;
  return '?';
}

// The letters name each of the 16 standard colours once, so a picture holds no other.
constexpr bool LettersNameTheStandardPalette() {
  for (Colour colour : kStandardPalette) {
    int entries = 0;
    for (const ColourLetter& entry : kColourLetters)
      entries += entry.colour == colour;
    if (entries != 1) return false;
  }
  return true;
}
static_assert(LettersNameTheStandardPalette());
