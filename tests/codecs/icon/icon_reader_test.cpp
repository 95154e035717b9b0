#include "codecs/icon/icon_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codecs/dib/dib.h"
#include "codecs/reader_test_support.h"
#include "support/file_builders.h"
#include "support/picture_rows.h"
#include "support/temporary_folder.h"

using namespace file_builders;
using reader_test::CountingSource;
using reader_test::MessageOf;

namespace {

using Rows = std::vector<std::vector<std::uint32_t>>;
using Bytes8 = std::vector<std::uint8_t>;

const std::vector<Colour> kPalette(kStandardPalette.begin(), kStandardPalette.end());

std::uint32_t IndexOf(Colour c) {
  for (std::uint32_t i = 0; i < kPalette.size(); ++i)
    if (kPalette[i] == c) return i;
  return 0;
}

// Table indexes from a picture drawn with the legend's letters.
Rows Indexes(const std::vector<std::string>& picture) {
  Rows rows;
  for (const std::string& line : picture) {
    rows.emplace_back();
    for (char c : line)
      rows.back().push_back(IndexOf(LegendColour(c)));
  }
  return rows;
}

std::vector<const char*> MaskOf(const std::vector<std::string>& mask) {
  std::vector<const char*> rows;
  for (const std::string& line : mask)
    rows.push_back(line.c_str());
  return rows;
}

// A one-image icon file of a 4-bit picture and its mask ('k' opaque, '.' transparent).
Bytes8 FourBitIcon(const std::vector<std::string>& picture, const std::vector<std::string>& mask,
                   std::uint16_t colourCount = 16) {
  const std::uint8_t size = static_cast<std::uint8_t>(picture.size());
  return BuildIco(
      {Entry(FourBitIconImage(Indexes(picture), MaskOf(mask), kPalette), colourCount, size)});
}

// A square picture of `size` filled with one letter.
std::vector<std::string> Filled(int size, char letter) {
  return std::vector<std::string>(size, std::string(size, letter));
}

// Read for a system with icons of `size` and a display of `displayColourCount` colours.
Icon Read(const Bytes8& bytes, IconSize size = {},
          std::uint16_t displayColourCount = kTrueColourDisplay) {
  MemorySource source(bytes);
  return ReadIcon(source, size, displayColourCount);
}

std::string ReadMessage(const Bytes8& bytes) {
  return MessageOf([&] { Read(bytes); });
}

TEST(IconReader, HeaderChecks) {
  const Bytes8 valid = FourBitIcon(Filled(32, 'r'), Filled(32, 'k'));
  EXPECT_EQ(ReadMessage({}), "Stream read error");
  EXPECT_EQ(ReadMessage(Bytes8(valid.begin(), valid.begin() + 5)), "Stream read error");
  for (std::uint16_t type : {2, 3, 0xFFFF}) {
    Bytes8 other = valid;
    other[2] = type & 0xFF;
    other[3] = type >> 8;
    EXPECT_EQ(ReadMessage(other), "Icon image is not valid") << type;
  }
  // Nothing but the type is checked in the header: a reserved word of 0xFFFF is fine.
  Bytes8 reserved = valid;
  reserved[0] = reserved[1] = 0xFF;
  EXPECT_EQ(Picture(Read(reserved).image().colour, kNoBackground), Filled(32, 'r'));
}

TEST(IconReader, TypeZeroIsTheStockApplicationIconWhateverFollows) {
  const Icon stock = StockApplicationIcon({});
  ASSERT_EQ(stock.width(), 32);
  ASSERT_EQ(stock.height(), 32);
  for (const Bytes8& file : {Bytes8{0, 0, 0, 0, 0, 0}, Bytes8{9, 9, 0, 0, 0xFF, 0xFF, 1, 2, 3}}) {
    const Icon icon = Read(file);
    EXPECT_TRUE(SamePixels(icon.image().colour, stock.image().colour));
    EXPECT_TRUE(SamePixels(icon.image().mask, stock.image().mask));
  }
  // Its picture: a window on a transparent ground, white inside, a dark title bar.
  Raster ground(32, 32, clGreen);
  DrawIconAt(ground, 0, 0, stock);
  EXPECT_EQ(ground.pixel(0, 0), clGreen);
  EXPECT_EQ(ground.pixel(16, 20), clWhite);
  EXPECT_EQ(ground.pixel(16, 7), clNavy);
  EXPECT_EQ(ground.pixel(2, 16), clBlack);

  EXPECT_EQ(Read({0, 0, 0, 0, 0, 0}, {48, 48}).width(), 48);
}

TEST(IconReader, ChoiceWalk) {
  struct Case {
    std::vector<std::uint16_t> counts;
    std::uint16_t display;
    std::size_t chosen;
  };
  const Case cases[] = {
      {{16, 16, 0, 0}, 1, 2},  // no count equals 1; the first at most 1 is the third
      {{0, 16}, 1, 1},         // 0 is taken first, then 16 is greater than it
      {{16, 16}, 1, 0},        // no count at most 1: the first entry
      {{2, 16, 0}, 16, 1},     // equal to D: the walk stops there
      {{16, 0}, 256, 0},       // 0 is not greater than R = 16
      {{2, 0, 256, 16}, 256, 2},
      {{16, 2, 0}, 2, 1},
      {{256, 16, 0}, 0, 2},       // D = 0 (a 16-bit display): only 0 is at most D, and equals it
      {{4, 8, 2, 16}, 32768, 3},  // 4 taken first; 8 and then 16 are greater than R = 4
      {{4, 16, 8}, 32768, 2},     // R stays 4: 8 is greater than it, though less than 16
      {{2, 256}, 16, 1},          // a later count greater than R is taken even above D
      {{4}, 1, 0},
      {{}, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseIconEntry(c.counts, c.display), c.chosen)
        << "D = " << c.display << ", " << c.counts.size() << " entries";
}

TEST(IconReader, TakesTheEntryTheWalkChoosesForTheDisplay) {
  // Three 32 × 32 images, red, lime and blue, with the colour counts 2, 16 and 0.
  std::vector<IcoEntryLayout> entries;
  const std::pair<std::uint16_t, char> images[] = {{2, 'r'}, {16, 'l'}, {0, 'b'}};
  for (auto [count, letter] : images)
    entries.push_back(Entry(
        FourBitIconImage(Indexes(Filled(32, letter)), MaskOf(Filled(32, 'k')), kPalette), count));
  const Bytes8 file = BuildIco(entries);
  const std::pair<std::uint16_t, char> choices[] = {{1, 'b'}, {2, 'r'}, {16, 'l'}, {256, 'l'}};
  for (auto [display, letter] : choices) {
    EXPECT_EQ(Read(file, {}, display).image().colour.pixel(5, 5), LegendColour(letter)) << display;
  }
}

TEST(IconReader, AFileInTheWritersLayoutReadsBackToExactlyItsPicture) {
  // Every palette colour on the top row, transparent pixels in the corner, a red bottom row.
  Rows indexes(32, std::vector<std::uint32_t>(32, IndexOf(clWhite)));
  std::vector<std::string> mask(32, std::string(32, 'k'));
  for (int x = 0; x < 16; ++x)
    indexes[0][x] = x;
  for (int x = 0; x < 32; ++x)
    indexes[31][x] = IndexOf(clRed);
  for (int y = 10; y < 14; ++y)
    for (int x = 20; x < 24; ++x)
      indexes[y][x] = 0, mask[y][x] = '.';
  const Bytes8 file = BuildIco({Entry(FourBitIconImage(indexes, MaskOf(mask), kPalette), 4)});
  // The fixture is the writer's layout: 766 bytes and its documented first 46 bytes.
  ASSERT_EQ(file.size(), 766u);
  const Bytes8 head{0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x20, 0x20, 0x04, 0x00, 0x00, 0x00,
                    0x00, 0x00, 0xE8, 0x02, 0x00, 0x00, 0x16, 0x00, 0x00, 0x00, 0x28, 0x00,
                    0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x01, 0x00,
                    0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00};
  ASSERT_TRUE(std::equal(head.begin(), head.end(), file.begin()));

  for (std::uint16_t display : {1, 2, 16, 256, 0}) {
    const Icon icon = Read(file, {}, display);
    ASSERT_EQ(icon.width(), 32);
    ASSERT_EQ(icon.height(), 32);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        EXPECT_EQ(icon.image().colour.pixel(x, y), kPalette[indexes[y][x]]) << x << "," << y;
        EXPECT_EQ(icon.image().mask.pixel(x, y), mask[y][x] == '.' ? clWhite : clBlack);
      }
    }
  }
}

TEST(IconReader, ReadsEveryDepth) {
  // A 3 × 2 picture: red, lime, blue over yellow, white, black; the middle of the top row
  // transparent. 1 bit has a two-colour table of red and lime.
  const std::vector<std::string> picture{"rlb", "ywk"};
  const std::vector<Colour> colours{clRed, clLime, clBlue, clYellow, clWhite, clBlack};
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    IconImageFields s;
    s.width = 3;
    s.height = 2;
    s.bitsPerPixel = static_cast<std::uint16_t>(bits);
    Rows values(2, std::vector<std::uint32_t>(3));
    for (int i = 0; i < 6; ++i) {
      const Colour c = colours[i];
      std::uint32_t& v = values[i / 3][i % 3];
      if (bits == 1) v = i % 2;
      if (bits == 4 || bits == 8) v = static_cast<std::uint32_t>(i);
      if (bits == 16) v = ((RedOf(c) >> 3) << 10) | ((GreenOf(c) >> 3) << 5) | (BlueOf(c) >> 3);
      if (bits == 24) v = Bgr(c);
      if (bits == 32) v = Bgr(c) | 0x5A000000;  // the fourth byte plays no part
    }
    if (bits == 1) s.palette = {clRed, clLime};
    if (bits == 4 || bits == 8) {
      s.palette = colours;
      s.palette.resize(std::size_t{1} << bits, clGray);
    }
    s.colourRows = PackRows(values, bits);
    s.maskRows = PackRows({{0, 1, 0}, {0, 0, 0}}, 1);
    const Icon icon = Read(BuildIco({Entry(BuildIconImage(s))}), {3, 2});
    const std::vector<std::string> want =
        bits == 1 ? std::vector<std::string>{"rlr", "lrl"} : picture;
    EXPECT_EQ(Picture(icon.image().colour, kNoBackground), want) << bits << " bits";
    EXPECT_EQ(Picture(icon.image().mask), (std::vector<std::string>{"k.k", "kkk"}))
        << bits << " bits";
  }
}

// Scaling runs along each axis on its own: a picture whose colours change only from column to
// column and whose mask changes only from row to row shows the horizontal scaling in every row
// of its colour image and the vertical one in every column of its mask. Enlarging repeats
// source pixels (never merging neighbours, also at ratios that are not whole numbers); reducing
// merges them by AND, so that black and opaque win and red over white stays red.
TEST(IconReader, ScalesEachAxisByRepeatingOrMergingPixels) {
  struct Case {
    const char* what;
    std::string columns;  // the source's colour columns, left to right
    std::string rows;     // the source's mask rows, top to bottom
    IconSize size;
    std::string colourRow;   // every row of the colour image read
    std::string maskColumn;  // every column of the mask read
  };
  const auto times = [](const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
      out += piece;
    return out;
  };
  const Case cases[] = {
      {"16 to 32: each pixel twice",
       "rkwlwbkkrwwwlbyk",
       "k.k..kk.k.kkkkk.",
       {32, 32},
       "rrkkwwllwwbbkkkkrrwwwwwwllbbyykk",
       "kk..kk....kkkk..kk..kkkkkkkkkk.."},
      {"24 to 32: three pixels to four",
       times("wk", 12),
       times("k.", 12),
       {32, 32},
       times("wwkwkkwk", 4),
       times("kk.k..k.", 4)},
      {"20 to 32: five pixels to eight",
       times("wk", 10),
       times("k.", 10),
       {32, 32},
       times("wwkkwkkwkkwwkwwk", 2),
       times("kk..k..k..kk.kk.", 2)},
      {"32 to 48: two pixels to three",
       times("kw", 16),
       times("k.", 16),
       {48, 48},
       times("kkw", 16),
       times("kk.", 16)},
      {"64 to 32: each pair merged",
       times("wwwkkwrwyrylbbkk", 4),
       times("...kk.kk", 8),
       {32, 32},
       times("wkkrrlbk", 4),
       times(".kkk", 8)},
      {"48 to 32: two pixels, then one",
       times("wkr", 16),
       times(".k.", 16),
       {32, 32},
       times("kr", 16),
       times("k.", 16)},
  };
  for (const Case& c : cases) {
    const int sourceSize = static_cast<int>(c.columns.size());
    ASSERT_EQ(c.rows.size(), c.columns.size()) << c.what;
    const std::vector<std::string> picture(sourceSize, c.columns);
    std::vector<std::string> mask;
    for (const char m : c.rows)
      mask.push_back(std::string(sourceSize, m));
    const Icon icon = Read(FourBitIcon(picture, mask), c.size);
    ASSERT_EQ(icon.width(), c.size.width) << c.what;
    ASSERT_EQ(icon.height(), c.size.height) << c.what;
    EXPECT_EQ(Picture(icon.image().colour, kNoBackground),
              std::vector<std::string>(c.size.height, c.colourRow))
        << c.what;
    std::vector<std::string> maskRead;
    for (const char m : c.maskColumn)
      maskRead.push_back(std::string(c.size.width, m));
    EXPECT_EQ(Picture(icon.image().mask), maskRead) << c.what;
  }
}

TEST(IconReader, DrawsByMaskAndColour) {
  // Opaque red; transparent black; transparent lime, which inverts the lime bits beneath.
  const Icon exact = Read(FourBitIcon({"rkl", "kkk", "kkk"}, {"k..", "kkk", "kkk"}), {3, 3});
  Raster white(4, 4, clWhite);
  DrawIconAt(white, 1, 1, exact);
  EXPECT_EQ(white.pixel(0, 0), clWhite);
  EXPECT_EQ(white.pixel(1, 1), clRed);
  EXPECT_EQ(white.pixel(2, 1), clWhite);
  EXPECT_EQ(white.pixel(3, 1), clWhite ^ clLime);  // fuchsia
  EXPECT_EQ(white.pixel(3, 3), clBlack);
  Raster yellow(2, 2, clYellow);
  DrawIconAt(yellow, -2, 0, exact);  // only the last column lands
  EXPECT_EQ(yellow.pixel(0, 0), clYellow ^ clLime);
  EXPECT_EQ(yellow.pixel(1, 0), clYellow);
}

template <typename Change>
Bytes8 IconWith(Change change) {
  IconImageFields s;
  s.width = s.height = 2;
  s.palette = kPalette;
  s.colourRows = PackRows(Indexes({"rl", "bw"}), 4);
  s.maskRows = PackRows({{0, 0}, {0, 0}}, 1);
  IcoEntryLayout entry = Entry({}, 16, 2);
  change(s, entry);
  entry.image = BuildIconImage(s);
  return BuildIco({entry});
}

TEST(IconReader, RejectsEntriesItCannotTakeSafely) {
  const Bytes8 valid = IconWith([](IconImageFields&, IcoEntryLayout&) {});
  ASSERT_EQ(ReadMessage(valid), "no error");
  Bytes8 noImages = valid;
  noImages[4] = 0;
  Bytes8 directoryCut(valid.begin(), valid.begin() + 6 + 15);
  Bytes8 moreEntriesThanTheFileHolds = valid;
  moreEntriesThanTheFileHolds[4] = 200;
  Bytes8 entryCut(valid.begin(), valid.end() - 1);
  const Bytes8 png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0,    0, 0, 0x0D, 'I', 'H', 'D',
                   'R',  0,   0,   0,   0x20, 0,    0,    0,    0x20, 8, 6, 0,    0,   0};
  const Bytes8 pngInside = [&] {
    Bytes8 padded = png;
    padded.resize(200, 0);
    return BuildIco({Entry(padded)});
  }();

  const std::pair<const char*, Bytes8> cases[] = {
      {"no images", noImages},
      {"directory cut short", directoryCut},
      {"more entries than the file holds", moreEntriesThanTheFileHolds},
      {"image data cut short", entryCut},
      {"a PNG image", pngInside},
      {"empty image", IconWith([](IconImageFields&, IcoEntryLayout& e) { e.imageSize = 0; })},
      {"declared size below the header",
       IconWith([](IconImageFields&, IcoEntryLayout& e) { e.imageSize = 39; })},
      {"declared size below what the header implies",
       IconWith([](IconImageFields&, IcoEntryLayout& e) { e.imageSize = 40 + 64 + 8 + 7; })},
      {"offset past the end",
       IconWith([](IconImageFields&, IcoEntryLayout& e) { e.imageOffset = 9999; })},
      {"offset 4 GB",
       IconWith([](IconImageFields&, IcoEntryLayout& e) { e.imageOffset = 0xFFFFFFFF; })},
      {"header of 12 bytes",
       IconWith([](IconImageFields& s, IcoEntryLayout&) { s.headerSize = 12; })},
      {"header of 108 bytes",
       IconWith([](IconImageFields& s, IcoEntryLayout&) { s.headerSize = 108; })},
      {"used colours 5", IconWith([](IconImageFields& s, IcoEntryLayout&) { s.coloursUsed = 5; })},
      {"RLE4", IconWith([](IconImageFields& s, IcoEntryLayout&) { s.compression = 2; })},
      {"bit fields", IconWith([](IconImageFields& s, IcoEntryLayout&) { s.compression = 3; })},
      {"planes 2", IconWith([](IconImageFields& s, IcoEntryLayout&) { s.planes = 2; })},
      {"2 bits per pixel",
       IconWith([](IconImageFields& s, IcoEntryLayout&) { s.bitsPerPixel = 2; })},
      {"width 0", IconWith([](IconImageFields& s, IcoEntryLayout&) { s.width = 0; })},
      {"negative width", IconWith([](IconImageFields& s, IcoEntryLayout&) { s.width = -2; })},
      {"width 1025", IconWith([](IconImageFields& s, IcoEntryLayout&) { s.width = 1025; })},
      {"height field 1 (no rows)",
       IconWith([](IconImageFields& s, IcoEntryLayout&) { s.heightField = 1; })},
      {"negative height field",
       IconWith([](IconImageFields& s, IcoEntryLayout&) { s.heightField = -4; })},
      {"height 1025", IconWith([](IconImageFields& s, IcoEntryLayout&) { s.heightField = 2050; })},
  };
  for (const auto& [what, bytes] : cases)
    EXPECT_EQ(ReadMessage(bytes), "Icon image is not valid") << what;

  // Accepted: a used-colours field equal to the full table, a declared size beyond the file,
  // and an unsafe entry that is not the one chosen.
  EXPECT_EQ(ReadMessage(IconWith([](IconImageFields& s, IcoEntryLayout&) { s.coloursUsed = 16; })),
            "no error");
  EXPECT_EQ(
      ReadMessage(IconWith([](IconImageFields&, IcoEntryLayout& e) { e.imageSize = 0xFFFFFFFF; })),
      "no error");
  const Bytes8 good = FourBitIconImage(Indexes({"rl", "bw"}), {"kk", "kk"}, kPalette);
  EXPECT_EQ(ReadMessage(BuildIco({Entry(good, 16), Entry({1, 2, 3}, 2)})), "no error");
  EXPECT_EQ(ReadMessage(BuildIco({Entry({1, 2, 3}, 2), Entry(good, 16)})),
            "Icon image is not valid");
}

TEST(IconReader, ReadsOnlyTheHeaderTheDirectoryAndTheChosenEntry) {
  // A large 1024 × 1024 entry that is not chosen, then a small chosen one declaring 4 GB.
  IconImageFields big;
  big.width = big.height = 1024;
  big.bitsPerPixel = 32;
  big.colourRows.assign(1024 * 1024 * 4, 0x40);
  big.maskRows.assign(1024 * 128, 0);
  const Bytes8 small =
      FourBitIconImage(Indexes(Filled(32, 'y')), MaskOf(Filled(32, 'k')), kPalette);
  IcoEntryLayout chosen = Entry(small, 1);
  chosen.imageSize = 0xFFFFFFFF;
  const Bytes8 file = BuildIco({Entry(BuildIconImage(big), 0), chosen});
  CountingSource source(file);
  const Icon icon = ReadIcon(source, {}, kTrueColourDisplay);
  EXPECT_EQ(icon.image().colour.pixel(31, 31), clYellow);
  EXPECT_LE(source.requested, 6 + 2 * 16 + small.size());
}

}  // namespace
