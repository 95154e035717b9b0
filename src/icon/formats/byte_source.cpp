/*
 * Serves positioned reads from memory or from a regular file. A file source answers from a cached
 * head first and passes only the remainder to ReadFully or ReadPieces. Whichever read comes first
 * fills that head, through readFromHead, which both read paths share. ReadExactly turns a short
 * result into an exception.
 */
#include "icon/formats/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "icon/formats/read_errors.h"
#include "icon/formats/scattered_reads.h"
#include "platform/platform_error.h"

void ByteSource::readMany(std::span<ReadRequest> requests) {
  for (ReadRequest& request : requests)
    request.done = readAt(request.offset, request.out);
}

std::size_t MemorySource::readAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (out.empty() || offset >= bytes_.size()) return 0;
  // The offset test above keeps this subtraction from wrapping: with 10 bytes, offset 7 and room
  // for 8, min(8, 3) copies 3.
  const std::size_t count = std::min<std::uint64_t>(out.size(), bytes_.size() - offset);
  std::memcpy(out.data(), bytes_.data() + offset, count);
  return count;
}

FileSource::FileSource(const std::string& path) {
  // O_NONBLOCK keeps open() of a FIFO from waiting for a writer; it is refused just below.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    // No destructor runs when a constructor throws, so the descriptor is closed here.
    if (fd_ >= 0) ::close(fd_);
    throw PlatformError(kCannotOpenFile, path);
  }
  size_ = static_cast<std::uint64_t>(info.st_size);
}

FileSource::~FileSource() {
  ::close(fd_);
}

std::size_t FileSource::readFromHead(std::uint64_t offset, std::span<std::uint8_t> out,
                                     bool& more) {
  if (!headRead_) {
    // Sized by what the file has, never more than kHeadSize.
    head_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size_, kHeadSize)));
    // Shrinks to what was really read, as the file may have become shorter since it was opened. If
    // ReadFully throws, headRead_ stays false and the next read tries again.
    head_.resize(ReadFully(fd_, 0, head_));
    headRead_ = true;
  }
  std::size_t done = 0;
  if (offset < head_.size()) {
    done = std::min(out.size(), static_cast<std::size_t>(head_.size() - offset));
    std::memcpy(out.data(), head_.data() + offset, done);
  }
  // A head shorter than kHeadSize is the whole file as it was read: nothing more to ask for.
  more = done < out.size() && head_.size() == kHeadSize;
  return done;
}

std::size_t FileSource::readAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (out.empty()) return 0;
  bool more = false;
  const std::size_t done = readFromHead(offset, out, more);
  if (!more) return done;
  // A 100-byte read at 8150 of a larger file takes 42 bytes from the head, then 58 from offset
  // 8192.
  return done + ReadFully(fd_, offset + done, out.subspan(done));
}

void FileSource::readMany(std::span<ReadRequest> requests) {
  std::vector<FilePiece> pieces;
  std::vector<ReadRequest*> owners;
  for (ReadRequest& request : requests) {
    bool more = false;
    request.done = request.out.empty() ? 0 : readFromHead(request.offset, request.out, more);
    if (!more) continue;
    pieces.push_back({request.offset + request.done, request.out.subspan(request.done)});
    // owners[i] is the request that pieces[i] continues, so the final loop can add to the head's
    // count.
    owners.push_back(&request);
  }
  if (pieces.size() == 1) {
    pieces[0].done = ReadFully(fd_, pieces[0].offset, pieces[0].out);
  } else {
    ReadPieces(fd_, pieces);
  }
  for (std::size_t i = 0; i < pieces.size(); ++i)
    owners[i]->done += pieces[i].done;
}

std::vector<std::uint8_t> ReadExactly(ByteSource& source, std::uint64_t offset, std::uint64_t count,
                                      const char* shortMessage) {
  const std::uint64_t size = source.size();
  // Compared by subtraction, since offset + count could wrap and pass the test.
  if (offset > size || count > size - offset) throw PlatformError(shortMessage);
  std::vector<std::uint8_t> bytes(count);
  // A file cut short after opening still reports its old size and is caught here.
  if (source.readAt(offset, bytes) != count) throw PlatformError(shortMessage);
  return bytes;
}
