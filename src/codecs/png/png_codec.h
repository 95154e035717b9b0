// PNG in and out, through libpng: the one place that uses it. Pixels on both sides are 8-bit
// RGBA, four bytes a pixel, rows top first with no padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "codecs/bytes/byte_source.h"

// The eight bytes every PNG file starts with.
bool StartsWithPngSignature(std::span<const std::uint8_t> bytes);

// The largest width and height the decoder takes.
constexpr int kMaxPngSide = 1024;

// Decodes the PNG in the `size` bytes of `source` from `offset` (read as the decoder needs them,
// never past offset + size) into 8-bit RGBA: palette, grey, 16-bit and interlaced images are
// converted, and a colour without alpha is opaque. Nothing when its width and height are not
// exactly `width` × `height` (1 to kMaxPngSide), or when the stream is cut short, corrupt (a
// chunk's CRC among it) or ends early. An exception the source throws (a failed read) is thrown
// again, and std::bad_alloc when the decoding failed because memory ran out (in libpng as here).
// Memory is bounded by `width` × `height`, never by what the file declares; ancillary chunks other
// than transparency are skipped unread.
std::optional<std::vector<std::uint8_t>> DecodePngRgba(ByteSource& source, std::uint64_t offset,
                                                       std::uint64_t size, int width, int height);

// The PNG file of a `width` × `height` 8-bit RGBA picture (at least 1 each way), `rgba` holding
// width · height · 4 bytes. Throws std::bad_alloc when memory runs out.
std::vector<std::uint8_t> EncodePngRgba(int width, int height, std::span<const std::uint8_t> rgba);

// The same from its rows, top first, each `width` · 4 bytes of 8-bit RGBA. A row may be given
// several times, so an enlargement needs each of its distinct rows once.
std::vector<std::uint8_t> EncodePngRows(int width, std::span<const std::uint8_t* const> rows);
