/*
 * Turns stored pixels into colours by depth: up to 8 bits through the palette, 16 and 32 bits
 * through three mask fields prepared once in the constructor, 24 bits directly.
 */
#include "codecs/dib/dib_pixels.h"

#include <bit>
#include <cstddef>
#include <utility>

ColourMasks DefaultColourMasks(int bitsPerPixel) {
  if (bitsPerPixel == 16) return {0x7C00, 0x03E0, 0x001F};
  return {0xFF0000, 0x00FF00, 0x0000FF};
}

bool MasksOverlap(const ColourMasks& m) {
  return (m.red & m.green) != 0 || (m.red & m.blue) != 0 || (m.green & m.blue) != 0;
}

// largest is computed from shift, so shift must stay declared before it. The mask 0x03E0 gives
// shift 5 and largest 31. A zero mask is kept from countr_zero, whose 32 would be an invalid
// shift.
DibRowUnpacker::Field::Field(std::uint32_t mask)
    : mask(mask), shift(mask == 0 ? 0 : std::countr_zero(mask)), largest(mask >> shift) {}

std::uint8_t DibRowUnpacker::Field::operator()(std::uint32_t pixel) const {
  if (largest == 0) return 0;
  const std::uint64_t value = (pixel & mask) >> shift;
  // Half of largest is added to round to nearest: 16 of 31 gives (4080 + 15) / 31 = 132. The
  // 64-bit value keeps the product from overflowing for wide masks.
  return static_cast<std::uint8_t>((value * 255 + largest / 2) / largest);
}

DibRowUnpacker::DibRowUnpacker(int bitsPerPixel, std::vector<Colour> palette, ColourMasks masks)
    : bitsPerPixel_(bitsPerPixel),
      palette_(std::move(palette)),
      red_(masks.red),
      green_(masks.green),
      blue_(masks.blue) {
  if (bitsPerPixel_ > 8) palette_.clear();  // a table beside direct colours changes nothing
}

void DibRowUnpacker::unpack(std::span<const std::uint8_t> bytes, std::span<Colour> out) const {
  const std::size_t count = out.size();
  switch (bitsPerPixel_) {
    case 1:
    case 4:
    case 8: {
      const int bits = bitsPerPixel_;
      const int perByte = 8 / bits;
      const std::uint32_t valueMask = (1u << bits) - 1;
      for (std::size_t x = 0; x < count; ++x) {
        // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0.
        const int shift = 8 - bits * static_cast<int>(x % perByte + 1);
        out[x] = paletteColour((bytes[x / perByte] >> shift) & valueMask);
      }
      break;
    }
    case 16:
      for (std::size_t x = 0; x < count; ++x)
        out[x] = fieldsColour(bytes[2 * x] | (bytes[2 * x + 1] << 8));
      break;
    case 24:
      for (std::size_t x = 0; x < count; ++x)
        out[x] = RGBColour(bytes[3 * x + 2], bytes[3 * x + 1], bytes[3 * x]);
      break;
    case 32:
      for (std::size_t x = 0; x < count; ++x) {
        const std::uint8_t* p = &bytes[4 * x];
        // The fourth byte is widened to unsigned first, so that its top bit is not shifted into an
        // int's sign.
        out[x] = fieldsColour(p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24));
      }
      break;
    default:
      for (Colour& c : out)
        c = clBlack;
  }
}
