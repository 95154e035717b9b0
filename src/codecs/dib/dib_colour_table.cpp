/*
 * Converts colour tables between stored bytes, blue first, and Colour values.
 */
#include "codecs/dib/dib_colour_table.h"

std::vector<Colour> ReadDibColourTable(std::span<const std::uint8_t> bytes, std::size_t entrySize) {
  std::vector<Colour> colours;
  colours.reserve(bytes.size() / entrySize);
  // An incomplete last entry is dropped: 10 bytes at an entrySize of 4 give 2 colours.
  for (std::size_t at = 0; at + entrySize <= bytes.size(); at += entrySize)
    colours.push_back(RGBColour(bytes[at + 2], bytes[at + 1], bytes[at]));
  return colours;
}

void WriteDibColourTable(LittleEndianWriter& out, std::span<const Colour> colours) {
  for (Colour c : colours) {
    out.u8(BlueOf(c));
    out.u8(GreenOf(c));
    out.u8(RedOf(c));
    out.u8(0);  // reserved
  }
}
