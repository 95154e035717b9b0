// A regular file as a byte source, read with positioned reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "codecs/byte_source.h"

// Its size is taken when it is opened. The first read fetches the file's head (kHeadSize bytes
// at most) in one system call and every later read that falls inside it is served from memory:
// headers, tables and the pixels of a small file cost one read together.
class FileSource : public ByteSource {
 public:
  // Throws FileError("Cannot open file " + path) when the file cannot be opened for reading
  // (missing, a folder, access denied). Anything but a regular file (a FIFO, a device) is
  // refused the same way, so that opening it can never block.
  explicit FileSource(const std::string& path);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::uint64_t size() const override { return size_; }
  // Throw FileError("Stream read error") when the system reports a read failure.
  std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) override;
  // The requests beyond the head, in file order; those that lie within kNearby bytes of each
  // other are served by one read of the span that holds them, at most kMaxSpan bytes.
  void readMany(std::span<ReadRequest> requests) override;

  static constexpr std::size_t kHeadSize = 8192;
  static constexpr std::uint64_t kNearby = 4096;
  static constexpr std::uint64_t kMaxSpan = 65536;

 private:
  // Copies what the head holds of the range; sets `more` when the file may hold more of it.
  std::size_t readFromHead(std::uint64_t offset, std::span<std::uint8_t> out, bool& more);

  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::vector<std::uint8_t> head_;  // the bytes the head read got, empty before the first read
  bool headRead_ = false;
};

// Reads up to out.size() bytes at `offset` with pread, again after an interruption or a short
// read; returns how many it got (fewer only at the end of the file). Throws
// FileError("Stream read error") when the system reports a failure.
std::size_t ReadFully(int fd, std::uint64_t offset, std::span<std::uint8_t> out);
