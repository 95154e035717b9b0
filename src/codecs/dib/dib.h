// Shared facts of the device-independent bitmap layout used by icon and bitmap files.
#pragma once

#include <cstdint>

#include "picture/colour.h"

// Bytes in one stored row of `width` pixels at `bitsPerPixel`: rows are padded to 4 bytes.
// Computed in 64 bits so that any declared width is safe.
constexpr std::uint64_t DibRowStride(std::uint64_t width, std::uint64_t bitsPerPixel) {
  return ((width * bitsPerPixel + 31) / 32) * 4;
}
