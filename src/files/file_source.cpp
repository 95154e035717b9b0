/*
 * Serves a regular file's bytes at any offset through one pread loop. pread leaves the
 * descriptor's position alone, so reads depend on no order. The size stays as it was at opening,
 * while reads meet the file as it is now.
 */
#include "files/file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "codecs/file_error.h"
#include "files/file_messages.h"

std::size_t ReadFully(int fd, std::uint64_t offset, std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const std::uint64_t at = offset + done;
    // The first test catches a sum that wrapped past 64 bits, the second an offset off_t cannot
    // hold; both end like the end of the file.
    if (at < offset || at > static_cast<std::uint64_t>(INT64_MAX)) break;
    const ssize_t n = ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw FileError(kStreamReadError);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

FileSource::FileSource(const std::string& path) {
  // O_NONBLOCK keeps open() of a FIFO from waiting for a writer; it is refused just below.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    // The destructor does not run when a constructor throws, so the descriptor is closed here.
    if (fd_ >= 0) ::close(fd_);
    throw FileError(kCannotOpenFile, path);
  }
  size_ = static_cast<std::uint64_t>(info.st_size);
}

FileSource::~FileSource() {
  ::close(fd_);
}

std::size_t FileSource::readAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  return ReadFully(fd_, offset, out);
}
