// The 40-byte info header (BITMAPINFOHEADER) that bitmap files and icon images share, read by
// both readers and written by both writers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "codecs/bytes/byte_cursor.h"
#include "codecs/bytes/little_endian_writer.h"

enum DibCompression : std::uint32_t {
  kCompressionNone = 0,
  kCompressionRle8 = 1,
  kCompressionRle4 = 2,
  kCompressionBitFields = 3,
};

struct DibInfoHeader {
  static constexpr std::size_t kSize = 40;

  std::uint32_t headerSize = 0;  // bytes of this header and of any extension after its 40
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative: rows stored top-down (in icons: twice the image height)
  std::uint16_t planes = 0;
  std::uint16_t bitsPerPixel = 0;
  std::uint32_t compression = 0;
  std::uint32_t imageSize = 0;  // bytes of pixel data; 0 lets the reader compute it
  std::int32_t xPixelsPerMetre = 0;
  std::int32_t yPixelsPerMetre = 0;
  std::uint32_t coloursUsed = 0;  // colour-table entries; 0 means the full table
  std::uint32_t coloursImportant = 0;
};

// Reads the 40 bytes in file order; the cursor's message reports a short header.
inline DibInfoHeader ReadDibInfoHeader(ByteCursor& in) {
  DibInfoHeader h;
  h.headerSize = in.u32();
  h.width = in.i32();
  h.height = in.i32();
  h.planes = in.u16();
  h.bitsPerPixel = in.u16();
  h.compression = in.u32();
  h.imageSize = in.u32();
  h.xPixelsPerMetre = in.i32();
  h.yPixelsPerMetre = in.i32();
  h.coloursUsed = in.u32();
  h.coloursImportant = in.u32();
  return h;
}

inline void WriteDibInfoHeader(LittleEndianWriter& out, const DibInfoHeader& h) {
  out.u32(h.headerSize);
  out.u32(static_cast<std::uint32_t>(h.width));
  out.u32(static_cast<std::uint32_t>(h.height));
  out.u16(h.planes);
  out.u16(h.bitsPerPixel);
  out.u32(h.compression);
  out.u32(h.imageSize);
  out.u32(static_cast<std::uint32_t>(h.xPixelsPerMetre));
  out.u32(static_cast<std::uint32_t>(h.yPixelsPerMetre));
  out.u32(h.coloursUsed);
  out.u32(h.coloursImportant);
}

// The colour-table size of a full table: 2, 16 or 256 for 1, 4 or 8 bits per pixel, else none.
constexpr std::uint32_t FullColourTableSize(int bitsPerPixel) {
  return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 ? 1u << bitsPerPixel : 0;
}
