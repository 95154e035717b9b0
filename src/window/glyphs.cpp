/*
 * Makes the button glyphs of the four commands and the seven tools from pictures written as text.
 * A glyph function picks a picture and its transparent colour, and FromPicture turns the
 * characters into a Raster pixel by pixel. Command glyphs then pass through CommandSheet, which
 * doubles the width to add the disabled look, giving 32 × 16 sheets; tool glyphs stay single 28 ×
 * 28 pictures. The pictures are checked while compiling, and each call builds a new Raster, so the
 * calls share no changing state.
 */
#include "window/glyphs.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "picture/colour.h"
#include "picture/colour_letters.h"

namespace {

// A picture is rows of characters, one a pixel, read through the colours' letters; '.' is the
// glyph's transparent colour.
constexpr Colour LegendColour(char symbol, Colour transparent) {
  // The same '.' becomes olive in one glyph and purple in another, so a picture has no fixed
  // background until a glyph function chooses one.
  return symbol == '.' ? transparent : ColourOfLetter(symbol);
}

// Height is part of the type: a row too many does not compile, and a row too few leaves an empty
// string at the end, which IsWellFormed rejects by its length.
template <std::size_t Height>
using Picture = std::array<std::string_view, Height>;

// Every row `width` characters long and every character in the legend.
template <std::size_t Height>
constexpr bool IsWellFormed(const Picture<Height>& rows, std::size_t width) {
  // White takes the transparent colour's place here only so that '.' passes as a real colour; a
  // wrong letter shows itself by coming back as NoColour.
  for (std::string_view row : rows) {
    // FromPicture takes the width from the first row and indexes the others without a check, so a
    // shorter row would be read past its end.
    if (row.size() != width) return false;
    for (char c : row)
      if (LegendColour(c, clWhite) == NoColour) return false;
  }
  return true;
}

// The first string is the top row and its first character the leftmost pixel: the two letters at
// positions 22 and 23 of row 5 in kLine become the pixels (22, 5) and (23, 5). The raster keeps no
// separate mask, so transparency is only the agreed colour in its pixels.
template <std::size_t Height>
Raster FromPicture(const Picture<Height>& rows, Colour transparent) {
  Raster raster(static_cast<int>(rows[0].size()), static_cast<int>(Height), transparent);
  for (int y = 0; y < raster.height(); ++y)
    for (int x = 0; x < raster.width(); ++x)
      raster.setPixel(x, y, LegendColour(rows[y][x], transparent));
  return raster;
}

// The disabled glyph: the dark parts of the picture in grey, with a white copy one pixel down
// and right showing through, as if pressed into the button. Light parts vanish.
Raster CommandSheet(const Raster& normal, Colour transparent) {
  // The width serves as the height too, so the picture must be square.
  const int size = normal.width();
  // For a 16-pixel picture the sheet is 32 × 16: columns 0 to 15 hold the normal glyph, columns 16
  // to 31 the disabled one. What neither loop below paints in the right half stays transparent.
  Raster sheet(2 * size, size, transparent);
  sheet.draw(0, 0, normal);
  auto isDark = [&](int x, int y) {
    const Colour c = normal.pixel(x, y);
    // Black, grey, red and the dark colours stay; white, silver, yellow and aqua vanish.
    const int luma = (299 * RedOf(c) + 587 * GreenOf(c) + 114 * BlueOf(c)) / 1000;
    // The background has to be excluded by its colour, not its brightness: olive (128, 128, 0) has
    // a luma of 113 and purple (128, 0, 128) one of 52, so both would count as dark and the whole
    // ground would turn grey. Among drawn colours, red (255, 0, 0) gives 76 and is kept, while
    // aqua (0, 255, 255) gives 178 and is dropped.
    return c != transparent && c != NoColour && luma < 160;
  };
  // The white copies go first so that the grey pass can cover them. With dark pixels at (3, 3) and
  // (4, 4), the first puts white at (20, 4) and the second then paints that grey; white survives
  // only where no dark pixel lies one down and right. The bounds drop copies that would leave the
  // sheet: kOpen reaches column 15 in row 8, and a copy from there would land in column 32.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (isDark(x, y) && x + 1 < size && y + 1 < size)
        sheet.setPixel(size + x + 1, y + 1, clWhite);
  // Reads the untouched normal picture, not the sheet, so the white pixels just set cannot affect
  // which ones turn grey.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (isDark(x, y)) sheet.setPixel(size + x, y, clGray);
  return sheet;
}

// The pictures, in the legend's letters.
// clang-format off
constexpr Picture<16> kSave{
    ".kkkkkkk...rr...",
    ".kwwwwwk...rr...",
    ".kwddddk...rr...",
    ".kwwwwwk.rrrrrr.",
    ".kwddddk..rrrr..",
    ".kwwwwwk...rr...",
    ".kwwwwkkkkkkkkk.",
    ".kwdddknsskssnk.",
    ".kwwwwknsskssnk.",
    ".kkkkkknnnnnnnk.",
    "......knwwwwwnk.",
    "......knwwwwwnk.",
    "......knwwwwwnk.",
    "......kkkkkkkkk.",
    "................",
    "................",
};

// The letter 'o' fills part of this folder, so its glyph's transparent colour must differ from
// that letter's colour, or those pixels would be lost in the background.
constexpr Picture<16> kOpen{
    "................",
    "................",
    "................",
    "................",
    "..kkkk..........",
    ".koooook........",
    ".kooooookkkkkk..",
    ".kooooooooooook.",
    ".koookkkkkkkkkkk",
    ".kookyyyyyyyyyk.",
    ".kokyyyyyyyyyk..",
    ".kkyyyyyyyyyk...",
    ".kkkkkkkkkkk....",
    "................",
    "................",
    "................",
};

// The ring and its bar look the same after a half turn: row y is row 15 − y read backwards, so an
// edit in one half needs its counterpart in the other. The inside is 'w', not '.', and so is drawn
// instead of left transparent.
constexpr Picture<16> kUndo{
    "................",
    ".....rrrrrr.....",
    "...rrrrrrrrrr...",
    "..rrrwwwwwwrrr..",
    "..rrrrwwwwwwrr..",
    ".rrwrrrwwwwwwrr.",
    ".rrwwrrrwwwwwrr.",
    ".rrwwwrrrwwwwrr.",
    ".rrwwwwrrrwwwrr.",
    ".rrwwwwwrrrwwrr.",
    ".rrwwwwwwrrrwrr.",
    "..rrwwwwwwrrrr..",
    "..rrrwwwwwwrrr..",
    "...rrrrrrrrrr...",
    ".....rrrrrr.....",
    "................",
};

constexpr Picture<16> kNew{
    "................",
    ".y....y.........",
    "..y...y...y.....",
    "...y..........y.",
    "....kkkkkkk..y..",
    "....kwwwwwkk....",
    "....kwwwwwkwk...",
    "yy..kwwwwwkkkk..",
    "....kwwwwwwwwk.y",
    "....kwwwwwwwwk..",
    "..y.kwwwwwwwwk..",
    ".y..kwwwwwwwwk..",
    "....kwwwwwwwwk..",
    "....kwwwwwwwwk..",
    "....kkkkkkkkkk..",
    "................",
};

// The pencil's shaft shifts one column left with each row down; the curve in 'b' begins at its
// tip, in row 22.
constexpr Picture<28> kDraw{
    "............................",
    "............................",
    ".......................k....",
    "......................kfk...",
    ".....................kfffk..",
    "....................ksfffk..",
    "...................ksssfk...",
    "..................kyysdk....",
    ".................kyyyok.....",
    "................kyyyok......",
    "...............kyyyok.......",
    "..............kyyyok........",
    ".............kyyyok.........",
    "............kyyyok..........",
    "...........kyyyok...........",
    "..........kyyyok............",
    ".........kyyyok.............",
    "........kyyyok..............",
    ".......kssssk...............",
    "......ksssk.................",
    "......kskk.........bbbb.....",
    ".....kkk..........bb..bb....",
    ".....kb..........bb....bb...",
    "......bb........bb......bb..",
    ".......bb......bb...........",
    "........bb....bb............",
    ".........bbbbbb.............",
    "............................",
};

constexpr Picture<28> kLine{
    "............................",
    "............................",
    "............................",
    "............................",
    "............................",
    "......................nn....",
    ".....................nn.....",
    "....................nn......",
    "...................nn.......",
    "..................nn........",
    ".................nn.........",
    "................nn..........",
    "...............nn...........",
    "..............nn............",
    ".............nn.............",
    "............nn..............",
    "...........nn...............",
    "..........nn................",
    ".........nn.................",
    "........nn..................",
    ".......nn...................",
    "......nn....................",
    ".....nn.....................",
    "............................",
    "............................",
    "............................",
    "............................",
    "............................",
};

// The frame is two pixels thick and covers columns and rows 5 to 22, the same 18 × 18 square that
// kBox fills and both ovals touch.
constexpr Picture<28> kRect{
    "............................",
    "............................",
    "............................",
    "............................",
    "............................",
    ".....nnnnnnnnnnnnnnnnnn.....",
    ".....nnnnnnnnnnnnnnnnnn.....",
    ".....nn..............nn.....",
    ".....nn..............nn.....",
    ".....nn..............nn.....",
    ".....nn..............nn.....",
    ".....nn..............nn.....",
    ".....nn..............nn.....",
    ".....nn..............nn.....",
    ".....nn..............nn.....",
    ".....nn..............nn.....",
    ".....nn..............nn.....",
    ".....nn..............nn.....",
    ".....nn..............nn.....",
    ".....nn..............nn.....",
    ".....nn..............nn.....",
    ".....nnnnnnnnnnnnnnnnnn.....",
    ".....nnnnnnnnnnnnnnnnnn.....",
    "............................",
    "............................",
    "............................",
    "............................",
    "............................",
};

constexpr Picture<28> kBox{
    "............................",
    "............................",
    "............................",
    "............................",
    "............................",
    ".....nnnnnnnnnnnnnnnnnn.....",
    ".....nnnnnnnnnnnnnnnnnn.....",
    ".....nnnnnnnnnnnnnnnnnn.....",
    ".....nnnnnnnnnnnnnnnnnn.....",
    ".....nnnnnnnnnnnnnnnnnn.....",
    ".....nnnnnnnnnnnnnnnnnn.....",
    ".....nnnnnnnnnnnnnnnnnn.....",
    ".....nnnnnnnnnnnnnnnnnn.....",
    ".....nnnnnnnnnnnnnnnnnn.....",
    ".....nnnnnnnnnnnnnnnnnn.....",
    ".....nnnnnnnnnnnnnnnnnn.....",
    ".....nnnnnnnnnnnnnnnnnn.....",
    ".....nnnnnnnnnnnnnnnnnn.....",
    ".....nnnnnnnnnnnnnnnnnn.....",
    ".....nnnnnnnnnnnnnnnnnn.....",
    ".....nnnnnnnnnnnnnnnnnn.....",
    ".....nnnnnnnnnnnnnnnnnn.....",
    ".....nnnnnnnnnnnnnnnnnn.....",
    "............................",
    "............................",
    "............................",
    "............................",
    "............................",
};

constexpr Picture<28> kOval{
    "............................",
    "............................",
    "............................",
    "............................",
    "............................",
    "...........nnnnnn...........",
    ".........nnnnnnnnnn.........",
    "........nnn......nnn........",
    ".......nnn........nnn.......",
    "......nnn..........nnn......",
    "......nn............nn......",
    ".....nn..............nn.....",
    ".....nn..............nn.....",
    ".....nn..............nn.....",
    ".....nn..............nn.....",
    ".....nn..............nn.....",
    ".....nn..............nn.....",
    "......nn............nn......",
    "......nnn..........nnn......",
    ".......nnn........nnn.......",
    "........nnn......nnn........",
    ".........nnnnnnnnnn.........",
    "...........nnnnnn...........",
    "............................",
    "............................",
    "............................",
    "............................",
    "............................",
};

// The outline is that of kOval row for row, with the inside filled; change the two together to
// keep them a pair.
constexpr Picture<28> kOval2{
    "............................",
    "............................",
    "............................",
    "............................",
    "............................",
    "...........nnnnnn...........",
    ".........nnnnnnnnnn.........",
    "........nnnnnnnnnnnn........",
    ".......nnnnnnnnnnnnnn.......",
    "......nnnnnnnnnnnnnnnn......",
    "......nnnnnnnnnnnnnnnn......",
    ".....nnnnnnnnnnnnnnnnnn.....",
    ".....nnnnnnnnnnnnnnnnnn.....",
    ".....nnnnnnnnnnnnnnnnnn.....",
    ".....nnnnnnnnnnnnnnnnnn.....",
    ".....nnnnnnnnnnnnnnnnnn.....",
    ".....nnnnnnnnnnnnnnnnnn.....",
    "......nnnnnnnnnnnnnnnn......",
    "......nnnnnnnnnnnnnnnn......",
    ".......nnnnnnnnnnnnnn.......",
    "........nnnnnnnnnnnn........",
    ".........nnnnnnnnnn.........",
    "...........nnnnnn...........",
    "............................",
    "............................",
    "............................",
    "............................",
    "............................",
};

// The 'r' runs from the can's opening down columns 6 and 7 into the pool in rows 24 to 26.
constexpr Picture<28> kFill{
    "............................",
    "..........kkkkk.............",
    "........kk....kkk...........",
    ".......kk.......k...........",
    "......kk.....kkkkk..........",
    "......k....kkrrrkk..........",
    "......k...krrrrkkdk.........",
    "......k..krrrrrkdddk........",
    "......k.krrrrkkddddk........",
    "......kkkrrrkdddddddk.......",
    "......rkkkkkdddddddddk......",
    "......rrkdsssddddddddk......",
    "......rr.ksssdddddddddk.....",
    "......rr.kdsssdddddddddk....",
    "......rr..kdsssddddddddk....",
    "......rr...kssssddddddk.....",
    "......rr...kdsssdddddk......",
    "......rr....kdsssdddk.......",
    "......rr.....kdssskk........",
    "......rr.....kkkkk..........",
    "......rr....................",
    "......rr....................",
    "......rr....................",
    "......rr....................",
    "....rrrrrrrrr...............",
    "...rrrrrrrrrrr..............",
    "....rrrrrrrrr...............",
    "............................",
};

// clang-format on

static_assert(IsWellFormed(kSave, 16) && IsWellFormed(kOpen, 16) && IsWellFormed(kUndo, 16) &&
              IsWellFormed(kNew, 16));
// These checks are what makes the plain indexing in FromPicture valid. A new picture needs its own
// entry here, as nothing checks it at run time.
static_assert(IsWellFormed(kDraw, 28) && IsWellFormed(kLine, 28) && IsWellFormed(kRect, 28) &&
              IsWellFormed(kBox, 28) && IsWellFormed(kOval, 28) && IsWellFormed(kOval2, 28) &&
              IsWellFormed(kFill, 28));

}  // namespace

// Both calls must get the same colour: FromPicture fills the ground with it, and CommandSheet
// recognises the ground by it.
Raster SaveGlyph() {
  return CommandSheet(FromPicture(kSave, clOlive), clOlive);
}
Raster OpenGlyph() {
  return CommandSheet(FromPicture(kOpen, clPurple), clPurple);
}
Raster UndoGlyph() {
  return CommandSheet(FromPicture(kUndo, clOlive), clOlive);
}
Raster NewGlyph() {
  return CommandSheet(FromPicture(kNew, clOlive), clOlive);
}

// The tool glyphs have white as their ground, so a pixel drawn in white could not be told from the
// background.
Raster DrawGlyph() {
  return FromPicture(kDraw, clWhite);
}
Raster LineGlyph() {
  return FromPicture(kLine, clWhite);
}
Raster RectGlyph() {
  return FromPicture(kRect, clWhite);
}
Raster BoxGlyph() {
  return FromPicture(kBox, clWhite);
}
Raster OvalGlyph() {
  return FromPicture(kOval, clWhite);
}
Raster Oval2Glyph() {
  return FromPicture(kOval2, clWhite);
}
Raster FillGlyph() {
  return FromPicture(kFill, clWhite);
}
