// One image of an icon file: its directory entry and its conversion.
#pragma once

#include <cstdint>

#include "codecs/bytes/byte_cursor.h"
#include "codecs/bytes/byte_source.h"
#include "picture/icon.h"

struct IconDirEntry {
  static constexpr std::uint64_t kSize = 16;

  std::uint8_t width = 0;           // a PNG image's width (0: 256); a bitmap header gives its own
  std::uint8_t height = 0;          // a PNG image's height (0: 256)
  std::uint16_t colourCount = 0;    // the count byte and the reserved byte as one number
  std::uint32_t planesAndBits = 0;  // not used
  std::uint32_t imageSize = 0;      // bytes of the image at most
  std::uint32_t imageOffset = 0;    // from the start of the file
};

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

// The entry's image as a mask and colour image of `size`. Throws FileError("Icon image is
// not valid") for an image this reader does not take.
IconImage ReadIconEntryImage(ByteSource& source, const IconDirEntry& entry, IconSize size);
