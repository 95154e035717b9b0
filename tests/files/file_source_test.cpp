// A file read through FileSource gives the same bytes as the same bytes in memory, whether a read
// lies inside the file, runs past its end or starts beyond it.
#include "files/file_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/temporary_folder.h"

namespace {

// Sizes around a page, and reads across its edges.
constexpr std::uint64_t kPage = 8192;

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
  const std::vector<std::size_t> sizes = {0, 1, 766, kPage - 1, kPage, kPage + 1, 3 * kPage + 5};
  const std::vector<Read> reads = {
      {0, 0},         {0, 14},         {10, 40},
      {0, kPage},     {kPage - 3, 10}, {kPage, 100},
      {kPage + 1, 1}, {2 * kPage, 64}, {kPage - 1, 2 * kPage},
      {5, 4 * kPage}, {3 * kPage, 20}, {std::uint64_t{1} << 40, 8},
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
    for (const Read& r : reads) {
      SCOPED_TRACE("size " + std::to_string(size) + ", " + std::to_string(r.count) + " bytes at " +
                   std::to_string(r.offset));
      std::vector<std::uint8_t> fromFile(r.count, 0xEE);
      std::vector<std::uint8_t> fromMemory(r.count, 0xEE);
      EXPECT_EQ(file.readAt(r.offset, fromFile), memory.readAt(r.offset, fromMemory));
      EXPECT_EQ(fromFile, fromMemory);
    }
  }
}

}  // namespace
