#include "codecs/bitmap/bitmap_rle.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "codecs/dib/dib_header.h"

namespace {

// The pixel data read front to back in chunks; the end of the data reads as the end of input.
class DataStream {
 public:
  DataStream(ByteSource& source, std::uint64_t offset, std::uint64_t length)
      : source_(source), next_(offset), end_(offset + length) {}

  bool read(std::uint8_t& out) {
    if (position_ == filled_ && !refill()) return false;
    out = buffer_[position_++];
    return true;
  }

 private:
  bool refill() {
    if (next_ >= end_) return false;
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), end_ - next_));
    filled_ = source_.readAt(next_, std::span(buffer_.data(), want));
    position_ = 0;
    next_ += want;
    if (filled_ < want) end_ = next_;  // the file ended early
    return filled_ > 0;
  }

  ByteSource& source_;
  std::uint64_t next_;
  std::uint64_t end_;
  std::array<std::uint8_t, 4096> buffer_{};
  std::size_t filled_ = 0;
  std::size_t position_ = 0;
};

// Where decoding stands: x from the left, row from the bottom of the picture.
struct Cursor {
  std::uint64_t x = 0;
  std::uint64_t row = 0;
};

class CornerPainter {
 public:
  CornerPainter(const BitmapLayout& layout, const DibRowUnpacker& colours, Raster& corner)
      : height_(layout.height), colours_(colours), corner_(corner) {}

  // Paints `count` pixels from the cursor, the i-th of table index indexOf(i), clipped to the
  // corner; moves the cursor past them.
  template <typename IndexOf>
  void paint(Cursor& at, std::uint64_t count, IndexOf indexOf) {
    const std::uint64_t y = height_ - 1 - at.row;
    const std::uint64_t width = static_cast<std::uint64_t>(corner_.width());
    if (y < static_cast<std::uint64_t>(corner_.height()) && at.x < width) {
      Colour* row = corner_.mutableRow(static_cast<int>(y));
      const std::uint64_t end = std::min(width, at.x + count);
      for (std::uint64_t x = at.x; x < end; ++x)
        row[x] = colours_.paletteColour(indexOf(x - at.x));
    }
    at.x += count;
  }

 private:
  std::uint64_t height_;
  const DibRowUnpacker& colours_;
  Raster& corner_;
};

constexpr std::uint8_t kEscape = 0;
constexpr std::uint8_t kEndOfLine = 0;
constexpr std::uint8_t kEndOfBitmap = 1;
constexpr std::uint8_t kDelta = 2;

}  // namespace

void DecodeRle(ByteSource& source, const BitmapLayout& layout, const DibRowUnpacker& colours,
               Raster& corner) {
  const bool fourBits = layout.compression == kCompressionRle4;
  DataStream data(source, layout.dataOffset, layout.dataLength);
  CornerPainter painter(layout, colours, corner);
  Cursor at;
  std::uint8_t count = 0;
  std::uint8_t value = 0;
  while (at.row < layout.height && data.read(count) && data.read(value)) {
    if (count != kEscape) {
      // A run: one index repeated, or for RLE4 two indexes alternating.
      painter.paint(at, count, [&](std::uint64_t i) {
        if (!fourBits) return value;
        return static_cast<std::uint8_t>(i % 2 == 0 ? value >> 4 : value & 0x0F);
      });
    } else if (value == kEndOfLine) {
      at.x = 0;
      ++at.row;
    } else if (value == kEndOfBitmap) {
      return;
    } else if (value == kDelta) {
      std::uint8_t dx = 0;
      std::uint8_t dy = 0;
      if (!data.read(dx) || !data.read(dy)) return;
      at.x += dx;
      at.row += dy;
    } else {
      // Absolute: `value` literal indexes, padded to a whole number of 16-bit words. Data that
      // ends inside them still paints the indexes it holds.
      const std::uint64_t bytes = fourBits ? (value + 1) / 2 : value;
      std::array<std::uint8_t, 256> literal{};
      std::uint64_t got = 0;
      while (got < bytes && data.read(literal[got]))
        ++got;
      const std::uint64_t pixels = std::min<std::uint64_t>(value, fourBits ? 2 * got : got);
      painter.paint(at, pixels, [&](std::uint64_t i) {
        if (!fourBits) return literal[i];
        return static_cast<std::uint8_t>(i % 2 == 0 ? literal[i / 2] >> 4 : literal[i / 2] & 0x0F);
      });
      std::uint8_t padding = 0;
      if (got < bytes || (bytes % 2 != 0 && !data.read(padding))) return;
    }
  }
}
