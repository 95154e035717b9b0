/*
 * Copies byte ranges out of a source: readAt gives what is there, while ReadExactly builds on it
 * and gives everything or throws.
 */
#include "codecs/bytes/byte_source.h"

#include <algorithm>
#include <cstring>

#include "codecs/file_error.h"

std::size_t MemorySource::readAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (out.empty() || offset >= bytes_.size()) return 0;
  const std::size_t count = std::min<std::uint64_t>(out.size(), bytes_.size() - offset);
  std::memcpy(out.data(), bytes_.data() + offset, count);
  return count;
}

std::vector<std::uint8_t> ReadExactly(ByteSource& source, std::uint64_t offset, std::uint64_t count,
                                      const char* shortMessage) {
  const std::uint64_t size = source.size();
  // Subtracting, once offset is known to fit, avoids the sum offset + count, which could wrap for
  // a huge count.
  if (offset > size || count > size - offset) throw FileError(shortMessage);
  std::vector<std::uint8_t> bytes(count);
  if (source.readAt(offset, bytes) != count) throw FileError(shortMessage);
  return bytes;
}
