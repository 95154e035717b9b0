// A file read through FileSource gives the same bytes as the same bytes in memory, whether a read
// falls inside the head it keeps, straddles the head's end, lies beyond it or past the file, and
// whether reads are asked for one at a time or many at once.
#include "files/file_source.h"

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

// Forty reads at once give what forty single reads give, with the head fetched first or not, and
// reads that overlap, lie close together or far apart, end past the file or are empty among them.
TEST(FileSource, ManyReadsAtOnceGiveWhatSingleReadsGive) {
  TemporaryFolder folder;
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{766}, kHead + 1, 3 * kHead + 5, std::size_t{200000}}) {
    const auto bytes = Pattern(size);
    const std::string path = folder / ("many-" + std::to_string(size));
    WriteBytes(path, bytes);
    std::vector<Read> reads;
    for (std::uint64_t i = 0; i < 40; ++i)
      reads.push_back({(i * 36011) % (size + 100), static_cast<std::size_t>(i * 13 % 200)});
    reads.push_back({kHead - 5, 10});
    reads.push_back({std::uint64_t{1} << 40, 8});
    for (const bool headFirst : {false, true}) {
      SCOPED_TRACE("size " + std::to_string(size) + (headFirst ? ", head fetched first" : ""));
      FileSource file(path);
      std::vector<std::uint8_t> first(4);
      if (headFirst) file.readAt(0, first);
      std::vector<std::vector<std::uint8_t>> fromFile;
      std::vector<ReadRequest> requests;
      for (const Read& r : reads)
        fromFile.emplace_back(r.count, 0xEE);
      for (std::size_t i = 0; i < reads.size(); ++i)
        requests.push_back({reads[i].offset, fromFile[i]});
      file.readMany(requests);
      MemorySource memory(bytes);
      for (std::size_t i = 0; i < reads.size(); ++i) {
        std::vector<std::uint8_t> fromMemory(reads[i].count, 0xEE);
        EXPECT_EQ(requests[i].done, memory.readAt(reads[i].offset, fromMemory)) << i;
        EXPECT_EQ(fromFile[i], fromMemory) << i;
      }
    }
  }
}

}  // namespace
