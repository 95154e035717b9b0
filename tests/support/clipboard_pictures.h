// Pictures as another program offers them on the clipboard, for the tests of Paste: bitmaps,
// PPMs (which the toolkit reads) and a GIF, each well made or claiming a huge size.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/file_builders.h"

namespace clipboard_pictures {

// What a paste of a picture claiming a huge size may allocate beyond a paste of a 32 × 32
// bitmap: the toolkit's own work around the paste (its events, the error box's text), far below
// the 4 MB of one 1024 × 1024 picture decoded.
constexpr std::uint64_t kAllocationSlack = 128 * 1024;

// A bitmap's bytes, `width` × `height` pixels of 24 bits, each (4 x, 4 y, 100) up to 63, or only
// `dataBytes` of pixel data when given.
inline QByteArray Bitmap(int width, int height, std::optional<std::size_t> dataBytes = {}) {
  file_builders::BmpFields bmp;
  bmp.width = width;
  bmp.height = height;
  if (dataBytes) {
    bmp.pixels.assign(*dataBytes, 0x55);
  } else {
    std::vector<std::vector<std::uint32_t>> rows(height, std::vector<std::uint32_t>(width));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        rows[y][x] = file_builders::Bgr(RGBColour(4 * (x % 64), 4 * (y % 64), 100));
    bmp.pixels = file_builders::PackRows(rows, 24);
  }
  const std::vector<std::uint8_t> bytes = file_builders::BuildBmp(bmp);
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

// A PPM (read by the toolkit) of `width` × `height` pixels, each (x, y, 7) up to 255, or only
// `dataBytes` of pixel data when given.
inline QByteArray Pixmap(int width, int height, std::optional<std::size_t> dataBytes = {}) {
  QByteArray bytes =
      QByteArray("P6\n") + QByteArray::number(width) + " " + QByteArray::number(height) + "\n255\n";
  if (dataBytes) return bytes + QByteArray(static_cast<qsizetype>(*dataBytes), char(0x55));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bytes.append(char(x % 256)).append(char(y % 256)).append(char(7));
  return bytes;
}

// A GIF whose screen and image claim `side` × `side` pixels, with one code behind the claim.
inline QByteArray GifClaiming(int side) {
  file_builders::Bytes b;
  for (char c : std::string("GIF89a"))
    b.u8(static_cast<std::uint8_t>(c));
  b.u16(side).u16(side).u8(0x80).u8(0).u8(0);  // a global table of two colours
  b.u8(0).u8(0).u8(0).u8(255).u8(255).u8(255);
  b.u8(0x2C).u16(0).u16(0).u16(side).u16(side).u8(0);  // the image
  b.u8(2).u8(2).u8(0x44).u8(0x01).u8(0);               // LZW: clear, 0, end
  b.u8(0x3B);
  return QByteArray(reinterpret_cast<const char*>(b.bytes().data()),
                    static_cast<qsizetype>(b.size()));
}

}  // namespace clipboard_pictures
