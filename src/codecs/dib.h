// Shared facts of the device-independent bitmap layout used by icon and bitmap files.
#pragma once

#include <array>
#include <cstdint>

#include "picture/colour.h"

// Bytes in one stored row of `width` pixels at `bitsPerPixel`: rows are padded to 4 bytes.
// Computed in 64 bits so that any declared width is safe.
constexpr std::uint64_t DibRowStride(std::uint64_t width, std::uint64_t bitsPerPixel) {
  return ((width * bitsPerPixel + 31) / 32) * 4;
}

// The 16-colour table of every icon file the editor writes, in file order.
constexpr std::array<Colour, 16> kStandardPalette{
    clBlack, clMaroon, clGreen, clOlive,  clNavy, clPurple,  clTeal, clSilver,
    clGray,  clRed,    clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite,
};
