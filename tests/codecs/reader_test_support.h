// Helpers shared by the reader tests: a byte source that counts what is read, and catching a
// reader's message.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "codecs/bytes/byte_source.h"
#include "codecs/file_error.h"

namespace reader_test {

// The message of the FileError that `read` throws; "no error" when it throws none.
inline std::string MessageOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const FileError& e) {
    return e.what();
  }
  return "no error";
}

// Bytes in memory that tally how many bytes the reader asked for.
class CountingSource : public ByteSource {
 public:
  explicit CountingSource(std::span<const std::uint8_t> bytes) : inner_(bytes) {}
  std::uint64_t size() const override { return inner_.size(); }
  std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    requested += out.size();
    return inner_.readAt(offset, out);
  }
  std::uint64_t requested = 0;

 private:
  MemorySource inner_;
};

}  // namespace reader_test
