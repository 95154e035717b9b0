// The 6-byte file header and the 16-byte directory entries that open an icon file, read by the
// icon reader and written by the icon writer.
#pragma once

#include <cstdint>

#include "codecs/bytes/byte_cursor.h"
#include "codecs/bytes/little_endian_writer.h"

struct IconFileHeader {
  static constexpr std::uint64_t kSize = 6;
  static constexpr std::uint16_t kTypeStock = 0;  // the reader shows the stock application icon
  static constexpr std::uint16_t kTypeIcon = 1;   // 2 and more (cursors) are rejected

  std::uint16_t reserved = 0;  // not checked
  std::uint16_t type = 0;
  std::uint16_t imageCount = 0;
};

struct IconDirEntry {
  static constexpr std::uint64_t kSize = 16;

  std::uint8_t width = 0;           // a PNG image's width (0: 256); a bitmap header gives its own
  std::uint8_t height = 0;          // a PNG image's height (0: 256)
  std::uint16_t colourCount = 0;    // the count byte and the reserved byte as one number
  std::uint32_t planesAndBits = 0;  // not used
  std::uint32_t imageSize = 0;      // bytes of the image at most
  std::uint32_t imageOffset = 0;    // from the start of the file
};

inline IconFileHeader ReadIconFileHeader(ByteCursor& in) {
  IconFileHeader h;
  h.reserved = in.u16();
  h.type = in.u16();
  h.imageCount = in.u16();
  return h;
}

inline void WriteIconFileHeader(LittleEndianWriter& out, const IconFileHeader& h) {
  out.u16(h.reserved);
  out.u16(h.type);
  out.u16(h.imageCount);
}

inline IconDirEntry ReadIconDirEntry(ByteCursor& in) {
  IconDirEntry e;
  e.width = in.u8();
  e.height = in.u8();
  e.colourCount = in.u16();
  e.planesAndBits = in.u32();
  e.imageSize = in.u32();
  e.imageOffset = in.u32();
  return e;
}

inline void WriteIconDirEntry(LittleEndianWriter& out, const IconDirEntry& e) {
  out.u8(e.width);
  out.u8(e.height);
  out.u16(e.colourCount);
  out.u32(e.planesAndBits);
  out.u32(e.imageSize);
  out.u32(e.imageOffset);
}
