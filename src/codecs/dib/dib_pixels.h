// Turning stored rows of a device-independent bitmap into colours: 1, 4 and 8 bits index a
// colour table (most significant bits first), 16 and 32 bits hold bit fields, 24 bits hold
// blue, green, red. Shared by the bitmap and the icon reader.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "picture/colour.h"

struct ColourMasks {
  std::uint32_t red = 0;
  std::uint32_t green = 0;
  std::uint32_t blue = 0;
};

// The depths a stored row can have, the ones DibRowUnpacker takes.
constexpr bool IsDibDepth(int bitsPerPixel) {
  return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 16 ||
         bitsPerPixel == 24 || bitsPerPixel == 32;
}

// The masks a 16-bit (5-5-5) or 32-bit (8-8-8) row has when the file gives none.
ColourMasks DefaultColourMasks(int bitsPerPixel);
bool MasksOverlap(const ColourMasks& masks);

// Bytes that hold the first `pixels` pixels of a row (without the padding to 4 bytes).
constexpr std::uint64_t DibRowBytes(std::uint64_t pixels, std::uint64_t bitsPerPixel) {
  return (pixels * bitsPerPixel + 7) / 8;
}

class DibRowUnpacker {
 public:
  // bitsPerPixel is one of 1, 4, 8, 16, 24, 32 (IsDibDepth). The palette serves 1, 4 and 8 bits,
  // the masks 16 and 32 bits; the other is ignored.
  DibRowUnpacker(int bitsPerPixel, std::vector<Colour> palette, ColourMasks masks = {});

  // Fills `out` with the first out.size() pixels of the row in `bytes`, which holds at least
  // DibRowBytes(out.size(), bitsPerPixel) bytes.
  void unpack(std::span<const std::uint8_t> bytes, std::span<Colour> out) const;

  // The colour of a table index; black past the end of the table, and for direct colours.
  Colour paletteColour(std::uint32_t index) const {
    return index < palette_.size() ? palette_[index] : clBlack;
  }

 private:
  // One bit field scaled to 8 bits over its full range, rounding to nearest. A zero mask gives 0.
  struct Field {
    explicit Field(std::uint32_t mask);
    std::uint8_t operator()(std::uint32_t pixel) const;
    std::uint32_t mask;
    int shift;
    std::uint32_t largest;
  };
  Colour fieldsColour(std::uint32_t pixel) const {
    return RGBColour(red_(pixel), green_(pixel), blue_(pixel));
  }

  int bitsPerPixel_;
  std::vector<Colour> palette_;
  Field red_;
  Field green_;
  Field blue_;
};
