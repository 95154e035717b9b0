/*
 * Wraps the bytes in a MemorySource and passes them to the reading code that files use.
 */
#include "pipeline/picture_bytes.h"

#include "codecs/bytes/byte_source.h"
#include "codecs/png/png_codec.h"

// Changing either limit alone stops the build.
static_assert(kLargestPictureSide == kMaxPngSide);

OpenedPicture ReadPictureBytes(std::span<const std::uint8_t> bytes, PictureFormat format,
                               Colour transparentColour, const IconSystem& system) {
  MemorySource source(bytes);
  return ReadPictureFromSource(source, format, transparentColour, system);
}
