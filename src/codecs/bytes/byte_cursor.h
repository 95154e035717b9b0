// Little-endian reads from a span of bytes, checked against its end. Reading past the end throws
// FileError with the message the cursor was made with, never reads outside the span.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "codecs/file_error.h"

class ByteCursor {
 public:
  ByteCursor(std::span<const std::uint8_t> bytes, const char* shortMessage)
      : bytes_(bytes), shortMessage_(shortMessage) {}

  std::uint8_t u8() {
    need(1);
    return bytes_[position_++];
  }
  std::uint16_t u16() {
    need(2);
    const std::uint16_t v = bytes_[position_] | (bytes_[position_ + 1] << 8);
    position_ += 2;
    return v;
  }
  std::uint32_t u32() {
    need(4);
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
      v = (v << 8) | bytes_[position_ + i];
    position_ += 4;
    return v;
  }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  void skip(std::size_t count) {
    need(count);
    position_ += count;
  }

  std::size_t position() const { return position_; }
  std::size_t remaining() const { return bytes_.size() - position_; }

 private:
  void need(std::size_t count) const {
    if (count > remaining()) throw FileError(shortMessage_);
  }

  std::span<const std::uint8_t> bytes_;
  const char* shortMessage_;
  std::size_t position_ = 0;
};
