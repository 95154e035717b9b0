// Builders of bitmap (.bmp) and icon (.ico) bytes with given fields, for tests that need real
// files: every field has the value a well-formed file would have unless a test sets another.
//
//   BmpFields bmp;                                   IconImageFields image;
//   bmp.width = 3; bmp.height = 2;                 image.width = image.height = 16;
//   bmp.bitsPerPixel = 24;                         image.colourRows = PackRows(indexes, 4);
//   bmp.pixels = PackRows(rgbRows, 24);            auto ico = BuildIco(
//   auto bytes = BuildBmp(bmp);                        {Entry(BuildIconImage(image), 16, 16)});
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "picture/colour.h"

namespace file_builders {

// Appends little-endian fields.
class Bytes {
 public:
  Bytes& u8(std::uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  Bytes& u16(std::uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
  Bytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  Bytes& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
  Bytes& raw(const std::vector<std::uint8_t>& more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return *this;
  }
  Bytes& zeros(std::size_t count) {
    bytes_.resize(bytes_.size() + count, 0);
    return *this;
  }
  std::size_t size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// A 24-bit pixel value as PackRows stores it (blue, green, red in file order).
inline std::uint32_t Bgr(Colour c) {
  return (RedOf(c) << 16) | (GreenOf(c) << 8) | BlueOf(c);
}

// Stores `rows` (rows[0] is the picture's top row) of raw pixel values (table indexes, or 16,
// 24 or 32-bit values) at `bitsPerPixel`, each row padded to 4 bytes with zeros; bottom-up puts
// the last row first. Sub-byte pixels go most significant bits first.
inline std::vector<std::uint8_t> PackRows(const std::vector<std::vector<std::uint32_t>>& rows,
                                          int bitsPerPixel, bool bottomUp = true) {
  std::vector<std::uint8_t> out;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto& row = rows[bottomUp ? rows.size() - 1 - r : r];
    const std::size_t stride = (row.size() * bitsPerPixel + 31) / 32 * 4;
    std::vector<std::uint8_t> bytes(stride, 0);
    for (std::size_t x = 0; x < row.size(); ++x) {
      const std::uint32_t v = row[x];
      if (bitsPerPixel < 8) {
        const std::size_t bit = x * bitsPerPixel;
        bytes[bit / 8] |= static_cast<std::uint8_t>(v << (8 - bitsPerPixel - bit % 8));
      } else {
        for (int b = 0; b < bitsPerPixel / 8; ++b)
          bytes[x * bitsPerPixel / 8 + b] = v >> (8 * b);
      }
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

struct BmpFields {
  std::array<char, 2> signature{'B', 'M'};
  std::uint32_t headerSize = 40;  // 12: the core header; 40 and more: the info header
  std::int32_t width = 1;         // a core header stores the low 16 bits of width and height
  std::int32_t height = 1;
  std::uint16_t planes = 1;
  std::uint16_t bitsPerPixel = 24;
  std::uint32_t compression = 0;
  std::optional<std::uint32_t> imageSize;  // default: the size of `pixels`
  std::uint32_t coloursUsed = 0;
  // Red, green, blue: after a 40-byte header, or at offset 40 inside a longer one.
  std::optional<std::array<std::uint32_t, 3>> masks;
  std::vector<Colour> palette;                   // 3 bytes an entry after a core header, else 4
  std::size_t gap = 0;                           // bytes of 0xEE between the table and the pixels
  std::optional<std::uint32_t> pixelDataOffset;  // default: where the pixels start
  std::vector<std::uint8_t> pixels;
};

inline std::vector<std::uint8_t> BuildBmp(const BmpFields& s) {
  const bool core = s.headerSize == 12;
  const bool masksAfterHeader = s.masks && s.headerSize == 40;
  const std::size_t tableBytes = s.palette.size() * (core ? 3 : 4);
  const std::uint32_t start = 14 + s.headerSize + (masksAfterHeader ? 12 : 0) + tableBytes + s.gap;
  Bytes b;
  b.u8(s.signature[0]).u8(s.signature[1]);
  b.u32(start + s.pixels.size()).u16(0).u16(0);  // file size, reserved
  b.u32(s.pixelDataOffset.value_or(start));
  b.u32(s.headerSize);
  if (core) {
    b.u16(s.width).u16(s.height).u16(s.planes).u16(s.bitsPerPixel);
  } else {
    b.i32(s.width).i32(s.height).u16(s.planes).u16(s.bitsPerPixel).u32(s.compression);
    b.u32(s.imageSize.value_or(s.pixels.size()));
    b.i32(2835).i32(2835).u32(s.coloursUsed).u32(0);  // resolution, used, important
    std::size_t written = 40;
    if (s.masks && s.headerSize >= 52) {
      for (std::uint32_t m : *s.masks)
        b.u32(m);
      written += 12;
    }
    if (s.headerSize > written) b.zeros(s.headerSize - written);
  }
  if (masksAfterHeader)
    for (std::uint32_t m : *s.masks)
      b.u32(m);
  for (Colour c : s.palette) {
    b.u8(BlueOf(c)).u8(GreenOf(c)).u8(RedOf(c));
    if (!core) b.u8(0);
  }
  for (std::size_t i = 0; i < s.gap; ++i)
    b.u8(0xEE);
  b.raw(s.pixels);
  return b.bytes();
}

// One image of an icon file: the 40-byte header, the colour table as given, the colour rows and
// the mask rows (both already packed, bottom-up, see PackRows).
struct IconImageFields {
  std::uint32_t headerSize = 40;
  std::int32_t width = 32;
  std::int32_t height = 32;                 // the image's height: the header stores twice it
  std::optional<std::int32_t> heightField;  // stored instead of 2 · height when set
  std::uint16_t planes = 1;
  std::uint16_t bitsPerPixel = 4;
  std::uint32_t compression = 0;
  std::uint32_t coloursUsed = 0;
  std::vector<Colour> palette;
  std::vector<std::uint8_t> colourRows;
  std::vector<std::uint8_t> maskRows;
};

inline std::vector<std::uint8_t> BuildIconImage(const IconImageFields& s) {
  Bytes b;
  b.u32(s.headerSize).i32(s.width).i32(s.heightField.value_or(2 * s.height));
  b.u16(s.planes).u16(s.bitsPerPixel).u32(s.compression);
  b.u32(static_cast<std::uint32_t>(s.colourRows.size()));
  b.u32(0).u32(0).u32(s.coloursUsed).u32(0);
  for (Colour c : s.palette)
    b.u8(BlueOf(c)).u8(GreenOf(c)).u8(RedOf(c)).u8(0);
  b.raw(s.colourRows).raw(s.maskRows);
  return b.bytes();
}

struct IcoEntryLayout {
  std::uint8_t width = 32;
  std::uint8_t height = 32;
  std::uint16_t colourCount = 16;  // the count byte and the reserved byte after it
  std::uint32_t planesAndBits = 0;
  std::vector<std::uint8_t> image;
  std::optional<std::uint32_t> imageSize;    // default: the size of `image`
  std::optional<std::uint32_t> imageOffset;  // default: where `image` is placed
};

// An entry for `image` with the given colour count and width and height bytes.
inline IcoEntryLayout Entry(std::vector<std::uint8_t> image, std::uint16_t colourCount = 16,
                            std::uint8_t size = 32) {
  IcoEntryLayout e;
  e.width = e.height = size;
  e.colourCount = colourCount;
  e.image = std::move(image);
  return e;
}

// The 6-byte header, the directory and the images in entry order. `imageCount` overrides the
// count in the header (the directory still holds `entries`).
inline std::vector<std::uint8_t> BuildIco(const std::vector<IcoEntryLayout>& entries,
                                          std::uint16_t type = 1,
                                          std::optional<std::uint16_t> imageCount = {}) {
  Bytes b;
  b.u16(0).u16(type).u16(imageCount.value_or(static_cast<std::uint16_t>(entries.size())));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(entries.size());
  for (const IcoEntryLayout& e : entries) {
    b.u8(e.width).u8(e.height).u16(e.colourCount).u32(e.planesAndBits);
    b.u32(e.imageSize.value_or(static_cast<std::uint32_t>(e.image.size())));
    b.u32(e.imageOffset.value_or(offset));
    offset += static_cast<std::uint32_t>(e.image.size());
  }
  for (const IcoEntryLayout& e : entries)
    b.raw(e.image);
  return b.bytes();
}

// A 4-bit icon image of the standard 16 colours from a picture of table indexes (rows[0] on top)
// and a mask of the same size ('k' or any character but '.' opaque, '.' transparent).
inline std::vector<std::uint8_t> FourBitIconImage(
    const std::vector<std::vector<std::uint32_t>>& indexes, const std::vector<const char*>& mask,
    const std::vector<Colour>& palette) {
  IconImageFields s;
  s.height = static_cast<std::int32_t>(indexes.size());
  s.width = static_cast<std::int32_t>(indexes.empty() ? 0 : indexes[0].size());
  s.palette = palette;
  s.colourRows = PackRows(indexes, 4);
  std::vector<std::vector<std::uint32_t>> bits;
  for (const char* row : mask) {
    bits.emplace_back();
    for (const char* c = row; *c; ++c)
      bits.back().push_back(*c == '.' ? 1 : 0);
  }
  s.maskRows = PackRows(bits, 1);
  return BuildIconImage(s);
}

}  // namespace file_builders
