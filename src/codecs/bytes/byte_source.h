// Random access to the bytes of a file or of a buffer. The readers ask only for the bytes they
// need, so a file is never read whole: a huge file costs what its headers and the pixels of
// interest cost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  // Copies up to out.size() bytes from `offset`; returns how many were copied (fewer at the end).
  virtual std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

// Bytes held by the caller; they must outlive the source.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

 private:
  std::span<const std::uint8_t> bytes_;
};

// The `count` bytes at `offset`, or FileError(shortMessage) when the source ends before
// them. The check comes before the allocation, so `count` never costs more than the source has.
std::vector<std::uint8_t> ReadExactly(ByteSource& source, std::uint64_t offset, std::uint64_t count,
                                      const char* shortMessage);
