// A file read through FileSource gives the same bytes as the same bytes in memory, whether a read
// falls inside the head it keeps, straddles the head's end, lies beyond it or past the file.
#include "icon/formats/byte_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/temporary_folder.h"

namespace {

constexpr std::uint64_t kHead = FileSource::kHeadSize;

std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  return bytes;
}

struct Read {
  std::uint64_t offset;
  std::size_t count;
};

TEST(FileSource, GivesTheFileBytesForEveryRange) {
  const std::vector<std::size_t> sizes = {0, 1, 766, kHead - 1, kHead, kHead + 1, 3 * kHead + 5};
  const std::vector<Read> reads = {
      {0, 0},         {0, 14},         {10, 40},
      {0, kHead},     {kHead - 3, 10}, {kHead, 100},
      {kHead + 1, 1}, {2 * kHead, 64}, {kHead - 1, 2 * kHead},
      {5, 4 * kHead}, {3 * kHead, 20}, {std::uint64_t{1} << 40, 8},
      {0, 1},
  };
  TemporaryFolder folder;
  for (const std::size_t size : sizes) {
    const auto bytes = Pattern(size);
    const std::string path = folder / ("file-" + std::to_string(size));
    WriteBytes(path, bytes);
    FileSource file(path);
    MemorySource memory(bytes);
    ASSERT_EQ(file.size(), size);
    // Each size twice over: the first read fetches the head, the later ones use it.
    for (int pass = 0; pass < 2; ++pass) {
      for (const Read& r : reads) {
        SCOPED_TRACE("size " + std::to_string(size) + ", " + std::to_string(r.count) +
                     " bytes at " + std::to_string(r.offset));
        std::vector<std::uint8_t> fromFile(r.count, 0xEE);
        std::vector<std::uint8_t> fromMemory(r.count, 0xEE);
        EXPECT_EQ(file.readAt(r.offset, fromFile), memory.readAt(r.offset, fromMemory));
        EXPECT_EQ(fromFile, fromMemory);
      }
    }
  }
}

}  // namespace
