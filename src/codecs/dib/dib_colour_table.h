// The colour table of a device-independent bitmap: one entry per colour, blue, green, red, then
// (except in the 12-byte core header's table) a reserved byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "codecs/bytes/little_endian_writer.h"
#include "picture/colour.h"

// Bytes of one entry: 4 after an info header, 3 after a core header.
constexpr std::size_t kDibColourEntrySize = 4;
constexpr std::size_t kCoreColourEntrySize = 3;

// The colours of the whole entries in `bytes`, `entrySize` bytes each, in table order.
std::vector<Colour> ReadDibColourTable(std::span<const std::uint8_t> bytes, std::size_t entrySize);

// Appends `colours` as 4-byte entries, the reserved byte 0.
void WriteDibColourTable(LittleEndianWriter& out, std::span<const Colour> colours);
