// The 14-byte file header (BITMAPFILEHEADER) that opens a bitmap file, read by the bitmap reader
// and written by the bitmap writer.
#pragma once

#include <cstdint>

#include "codecs/bytes/byte_cursor.h"
#include "codecs/bytes/little_endian_writer.h"

struct BitmapFileHeader {
  static constexpr std::uint64_t kSize = 14;
  static constexpr std::uint16_t kSignature = 0x4D42;  // "BM" in file order

  std::uint16_t signature = 0;
  std::uint32_t fileSize = 0;  // not used by the reader
  std::uint16_t reserved1 = 0;
  std::uint16_t reserved2 = 0;
  std::uint32_t pixelDataOffset = 0;  // from the start of the file
};

inline BitmapFileHeader ReadBitmapFileHeader(ByteCursor& in) {
  BitmapFileHeader h;
  h.signature = in.u16();
  h.fileSize = in.u32();
  h.reserved1 = in.u16();
  h.reserved2 = in.u16();
  h.pixelDataOffset = in.u32();
  return h;
}

inline void WriteBitmapFileHeader(LittleEndianWriter& out, const BitmapFileHeader& h) {
  out.u16(h.signature);
  out.u32(h.fileSize);
  out.u16(h.reserved1);
  out.u16(h.reserved2);
  out.u32(h.pixelDataOffset);
}
