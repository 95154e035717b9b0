// A regular file as a byte source, read with positioned reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "codecs/bytes/byte_source.h"

// Its size is taken when it is opened; each read is one positioned read of the system.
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

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// Reads up to out.size() bytes at `offset` with pread, again after an interruption or a short
// read; returns how many it got (fewer only at the end of the file). Throws
// FileError("Stream read error") when the system reports a failure.
std::size_t ReadFully(int fd, std::uint64_t offset, std::span<std::uint8_t> out);
