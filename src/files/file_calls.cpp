/*
 * Wraps system calls so that callers get a mask or a plain yes or no. The descriptors passed in
 * stay open and remain the caller's.
 */
#include "files/file_calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

mode_t CurrentUmask() {
  // Plain calls rather than a stream: the converter's start stays free of iostreams.
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char status[4096];
    // One byte is held back for the terminator that strstr needs.
    const ssize_t n = ::read(fd, status, sizeof status - 1);
    ::close(fd);
    if (n > 0) {
      status[n] = '\0';
      // The newline ties the match to the start of a line. Adding 7 skips it and "Umask:", and
      // base 8 reads 0022 as 18.
      if (const char* line = std::strstr(status, "\nUmask:"))
        return static_cast<mode_t>(std::strtoul(line + 7, nullptr, 8));
    }
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// Bytes past the end of `bytes` stay in the file, so a shorter rewrite needs an ftruncate as well.
bool WriteAllAt(int fd, std::span<const std::uint8_t> bytes) {
  off_t offset = 0;
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    // After a short write of 300 out of 766 bytes, the next call writes the other 466 at offset
    // 300.
    bytes = bytes.subspan(static_cast<std::size_t>(written));
    offset += written;
  }
  return true;
}

bool KernelReleaseAtLeast(const char* release, int major, int minor) {
  char* end = nullptr;
  // strtol stops at the first character that is no digit: "6.1.0-18-amd64" gives 6, then 1.
  const long releaseMajor = std::strtol(release, &end, 10);
  if (end == release) return false;
  const long releaseMinor = *end == '.' ? std::strtol(end + 1, nullptr, 10) : 0;
  return releaseMajor > major || (releaseMajor == major && releaseMinor >= minor);
}

bool SyncFileSystem(int fd) {
  static const bool reportsErrors = [] {
    utsname system{};
    return ::uname(&system) == 0 && KernelReleaseAtLeast(system.release, 5, 8);
  }();
  return reportsErrors && ::syncfs(fd) == 0;
}

bool FlushFolder(int folder) {
  return ::fsync(folder) == 0 || errno == EINVAL || errno == EBADF;
}
