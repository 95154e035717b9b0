#include "icon/formats/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "icon/formats/read_errors.h"
#include "platform/platform_error.h"

std::size_t MemorySource::readAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (out.empty() || offset >= bytes_.size()) return 0;
  const std::size_t count = std::min<std::uint64_t>(out.size(), bytes_.size() - offset);
  std::memcpy(out.data(), bytes_.data() + offset, count);
  return count;
}

FileSource::FileSource(const std::string& path) {
  // O_NONBLOCK keeps open() of a FIFO from waiting for a writer; it is refused just below.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (fd_ >= 0) ::close(fd_);
    throw PlatformError(kCannotOpenFile, path);
  }
  size_ = static_cast<std::uint64_t>(info.st_size);
}

FileSource::~FileSource() {
  ::close(fd_);
}

std::size_t FileSource::readAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (out.empty()) return 0;
  if (!headRead_) {
    // Sized by what the file has, never more than kHeadSize.
    head_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size_, kHeadSize)));
    head_.resize(readFromFile(0, head_));
    headRead_ = true;
  }
  // A head shorter than kHeadSize is the whole file as it was read: nothing more to ask for.
  const bool wholeFile = head_.size() < kHeadSize;
  std::size_t done = 0;
  if (offset < head_.size()) {
    done = std::min(out.size(), static_cast<std::size_t>(head_.size() - offset));
    std::memcpy(out.data(), head_.data() + offset, done);
  }
  if (done == out.size() || wholeFile) return done;
  return done + readFromFile(offset + done, out.subspan(done));
}

std::size_t FileSource::readFromFile(std::uint64_t offset, std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const std::uint64_t at = offset + done;
    if (at < offset || at > static_cast<std::uint64_t>(INT64_MAX)) break;
    const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw PlatformError(kStreamReadError);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::vector<std::uint8_t> ReadExactly(ByteSource& source, std::uint64_t offset, std::uint64_t count,
                                      const char* shortMessage) {
  const std::uint64_t size = source.size();
  if (offset > size || count > size - offset) throw PlatformError(shortMessage);
  std::vector<std::uint8_t> bytes(count);
  if (source.readAt(offset, bytes) != count) throw PlatformError(shortMessage);
  return bytes;
}
