// Random access to the bytes of a file or of a buffer. The readers ask only for the bytes they
// need, so a file is never read whole: a huge file costs what its headers and the pixels of
// interest cost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A read among several asked for at once: up to out.size() bytes from `offset`; `done` is set to
// how many were copied.
struct ReadRequest {
  std::uint64_t offset = 0;
  std::span<std::uint8_t> out;
  std::size_t done = 0;
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  // Copies up to out.size() bytes from `offset`; returns how many were copied (fewer at the end).
  virtual std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
  // Each request as readAt would serve it; a file serves those beyond its head together.
  virtual void readMany(std::span<ReadRequest> requests);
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

// A regular file, read with positioned reads. Its size is taken when it is opened. The first read
// fetches the file's head (kHeadSize bytes at most) in one system call and every later read that
// falls inside it is served from memory: headers, tables and the pixels of a small file cost one
// read together.
class FileSource : public ByteSource {
 public:
  // Throws PlatformError("Cannot open file " + path) when the file cannot be opened for reading
  // (missing, a folder, access denied). Anything but a regular file (a FIFO, a device) is
  // refused the same way, so that opening it can never block.
  explicit FileSource(const std::string& path);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::uint64_t size() const override { return size_; }
  // Throw PlatformError("Stream read error") when the system reports a read failure.
  std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) override;
  void readMany(std::span<ReadRequest> requests) override;

  static constexpr std::size_t kHeadSize = 8192;

 private:
  // Copies what the head holds of the range; sets `more` when the file may hold more of it.
  std::size_t readFromHead(std::uint64_t offset, std::span<std::uint8_t> out, bool& more);

  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::vector<std::uint8_t> head_;  // the bytes the head read got, empty before the first read
  bool headRead_ = false;
};

// The `count` bytes at `offset`, or PlatformError(shortMessage) when the source ends before
// them. The check comes before the allocation, so `count` never costs more than the source has.
std::vector<std::uint8_t> ReadExactly(ByteSource& source, std::uint64_t offset, std::uint64_t count,
                                      const char* shortMessage);
