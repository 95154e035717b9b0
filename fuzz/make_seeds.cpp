// Writes the small seed files of the fuzz corpus (fuzz/corpus/icon, fuzz/corpus/bitmap,
// fuzz/corpus/png) from the tests' file builders: icons of every depth and size class the reader
// takes, PNG images inside icons (made with libpng's writer), directories to choose from, bitmaps
// of the layouts the BMP Suite does not cover in a few bytes, and PNG pictures of every colour
// type, smaller, equal to and larger than the drawing.
//
//   make_seeds <folder>   writes <folder>/icon/*.ico, <folder>/bitmap/*.bmp, <folder>/png/*.png
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/support/file_builders.h"
#include "../tests/support/png_builder.h"
#include "codecs/dib/dib.h"

using namespace file_builders;

namespace {

using Rows = std::vector<std::vector<std::uint32_t>>;

// A diagonal pattern of values below `modulo`.
Rows Pattern(int width, int height, std::uint32_t modulo, std::uint32_t scale = 1) {
  Rows rows(height, std::vector<std::uint32_t>(width));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      rows[y][x] = ((x + 2 * y) % modulo) * scale;
  return rows;
}

std::vector<std::uint8_t> IconImage(int size, int bits) {
  IconImageFields s;
  s.width = s.height = size;
  s.bitsPerPixel = static_cast<std::uint16_t>(bits);
  if (bits <= 8)
    for (std::uint32_t i = 0; i < (1u << bits); ++i)
      s.palette.push_back(kStandardPalette[i % 16]);
  const std::uint32_t modulo = bits <= 8 ? (1u << bits) : 7;
  s.colourRows = PackRows(Pattern(size, size, modulo, bits <= 8 ? 1 : 0x242424), bits);
  s.maskRows = PackRows(Pattern(size, size, 2), 1);
  return BuildIconImage(s);
}

// A PNG of `size` × `size` pixels of the pattern, with alpha or a tRNS chunk where the type
// allows one.
std::vector<std::uint8_t> PngImage(int size, int colourType, int bitDepth, bool interlaced,
                                   int height = 0) {
  png_builder::PngFields png;
  png.width = static_cast<std::uint32_t>(size);
  png.height = static_cast<std::uint32_t>(height > 0 ? height : size);
  png.colourType = colourType;
  png.bitDepth = bitDepth;
  png.interlaced = interlaced;
  const int channels = png_builder::PngChannels(colourType);
  const std::uint32_t modulo = colourType == PNG_COLOR_TYPE_PALETTE ? 16 : 1u << bitDepth;
  for (const auto& row : Pattern(size * channels, png.height, modulo, bitDepth == 16 ? 0x0F0F : 1))
    png.samples.insert(png.samples.end(), row.begin(), row.end());
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    png.palette.assign(kStandardPalette.begin(), kStandardPalette.end());
    png.paletteAlpha = {0, 127, 128, 255};
  } else if (colourType == PNG_COLOR_TYPE_RGB) {
    png.transparentColour = {{1, 2, 3}};
  }
  return png_builder::BuildPng(png);
}

void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path icons = std::filesystem::path(argv[1]) / "icon";
  const std::filesystem::path bitmaps = std::filesystem::path(argv[1]) / "bitmap";
  const std::filesystem::path pngs = std::filesystem::path(argv[1]) / "png";
  std::filesystem::create_directories(icons);
  std::filesystem::create_directories(bitmaps);
  std::filesystem::create_directories(pngs);

  Write(pngs / "rgba-32x32.png", PngImage(32, PNG_COLOR_TYPE_RGB_ALPHA, 8, false));
  Write(pngs / "rgba-1x1.png", PngImage(1, PNG_COLOR_TYPE_RGB_ALPHA, 8, false));
  Write(pngs / "rgb-trns-48x48.png", PngImage(48, PNG_COLOR_TYPE_RGB, 8, false));
  Write(pngs / "palette-interlaced-40x40.png", PngImage(40, PNG_COLOR_TYPE_PALETTE, 8, true));
  Write(pngs / "palette-4-16x16.png", PngImage(16, PNG_COLOR_TYPE_PALETTE, 4, false));
  Write(pngs / "grey-alpha-16-70x20.png", PngImage(70, PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, 20));
  Write(pngs / "grey-1-9x33.png", PngImage(9, PNG_COLOR_TYPE_GRAY, 1, false, 33));
  Write(pngs / "rgba-16-interlaced-100x100.png", PngImage(100, PNG_COLOR_TYPE_RGB_ALPHA, 16, true));

  Write(icons / "written-32x32x4.ico", BuildIco({Entry(IconImage(32, 4), 4)}));
  for (int bits : {1, 8, 16, 24, 32})
    Write(icons / ("16x16x" + std::to_string(bits) + ".ico"),
          BuildIco({Entry(IconImage(16, bits), 0, 16)}));
  Write(icons / "48x48x4.ico", BuildIco({Entry(IconImage(48, 4), 16, 48)}));
  Write(icons / "64x64x1.ico", BuildIco({Entry(IconImage(64, 1), 2, 64)}));
  Write(icons / "three-entries.ico",
        BuildIco({Entry(IconImage(32, 4), 16), Entry(IconImage(32, 1), 2),
                  Entry(IconImage(32, 24), 0)}));
  Write(icons / "png-32x32-rgba.ico",
        BuildIco({Entry(PngImage(32, PNG_COLOR_TYPE_RGB_ALPHA, 8, false), 0)}));
  Write(icons / "png-16x16-palette-interlaced.ico",
        BuildIco({Entry(PngImage(16, PNG_COLOR_TYPE_PALETTE, 4, true), 0, 16)}));
  Write(icons / "png-8x8-grey-alpha-16.ico",
        BuildIco({Entry(PngImage(8, PNG_COLOR_TYPE_GRAY_ALPHA, 16, false), 0, 8)}));
  Write(icons / "png-beside-bitmaps.ico",
        BuildIco({Entry(IconImage(32, 4), 16), Entry(IconImage(16, 8), 2, 16),
                  Entry(PngImage(24, PNG_COLOR_TYPE_RGB, 8, false), 0, 24)}));
  Write(icons / "stock.ico", BuildIco({}, 0));
  Write(icons / "cursor.ico", BuildIco({Entry(IconImage(32, 4))}, 2));

  BmpFields rle8;
  rle8.width = 12;
  rle8.height = 4;
  rle8.bitsPerPixel = 8;
  rle8.compression = 1;
  rle8.palette = {clBlack, clRed, clLime, clBlue};
  // run, end of line, absolute of 3 (padded), delta, run past the row's end, end of bitmap
  rle8.pixels = {4, 1, 0, 0, 0, 3, 2, 3, 1, 0, 0, 2, 2, 1, 20, 3, 0, 1};
  Write(bitmaps / "rle8.bmp", BuildBmp(rle8));

  BmpFields rle4 = rle8;
  rle4.bitsPerPixel = 4;
  rle4.compression = 2;
  // run of two alternating, end of line, absolute of 5 (3 bytes, padded), delta, end of bitmap
  rle4.pixels = {5, 0x12, 0, 0, 0, 5, 0x12, 0x30, 0x10, 0, 0, 2, 1, 1, 3, 0x33, 0, 1};
  Write(bitmaps / "rle4.bmp", BuildBmp(rle4));

  BmpFields core;
  core.headerSize = 12;
  core.width = 5;
  core.height = 3;
  core.bitsPerPixel = 24;
  core.pixels = PackRows(Pattern(5, 3, 5, 0x331100), 24);
  Write(bitmaps / "core24.bmp", BuildBmp(core));

  BmpFields fields;
  fields.width = 6;
  fields.height = -3;
  fields.bitsPerPixel = 16;
  fields.compression = 3;
  fields.masks = {{0xF800, 0x07E0, 0x001F}};
  fields.pixels = PackRows(Pattern(6, 3, 9, 0x1234), 16, false);
  Write(bitmaps / "fields565-topdown.bmp", BuildBmp(fields));

  BmpFields v3 = fields;
  v3.headerSize = 56;
  v3.bitsPerPixel = 32;
  v3.masks = {{0x000003FF, 0x000FFC00, 0x3FF00000}};
  v3.pixels = PackRows(Pattern(6, 3, 9, 0x01234567), 32, false);
  Write(bitmaps / "fields-header56.bmp", BuildBmp(v3));

  BmpFields gap;
  gap.width = 9;
  gap.height = 2;
  gap.bitsPerPixel = 1;
  gap.palette = {clNavy, clYellow};
  gap.gap = 6;
  gap.pixels = PackRows(Pattern(9, 2, 2), 1);
  Write(bitmaps / "pal1-gap.bmp", BuildBmp(gap));
  return 0;
}
