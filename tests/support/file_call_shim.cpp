// Stand-ins for the system's fsync, pwrite and openat, preloaded (LD_PRELOAD) into the programs
// by tests that need a flush or the creation of a file to fail, or a write or flush to wait.
// ICONDRAW_TEST_FILE_CALLS selects what they do:
//   "eio"                 every fsync fails with EIO, as after a disk error;
//   "hold:OUT:IN"         the first pwrite writes one byte to descriptor OUT, then waits until
//                         descriptor IN can be read (the test's signal that it may go on);
//   "hold:OUT:IN:K"       the same at the K-th pwrite;
//   "hold-fsync:OUT:IN:K" the same at the K-th fsync;
//   "hold-create:OUT:IN:K" the same right after the K-th openat that creates a file;
//   "no-new-files:E"      every openat that would create a file fails with errno E, as in a
//                         folder that takes no new file (EACCES from its mode; EPERM from, for
//                         example, a security module or a file system that refuses them).
// Without the variable, all are the system's.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

const char* Mode() {
  return ::getenv("ICONDRAW_TEST_FILE_CALLS");
}

// Announces the call on OUT and waits for the word on IN when the mode holds the calls of
// `format` and this is the K-th of them.
void HoldIfAsked(const char* format, int& calls) {
  int out = -1, in = -1, at = 1;
  if (Mode() == nullptr || std::sscanf(Mode(), format, &out, &in, &at) < 2 || ++calls != at) return;
  const char announce = 'W';
  (void)!::write(out, &announce, 1);
  char go;
  while (::read(in, &go, 1) < 0 && errno == EINTR) {
  }
}

}  // namespace

extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const Fsync system = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  static int calls = 0;
  if (Mode() != nullptr && std::strcmp(Mode(), "eio") == 0) {
    errno = EIO;
    return -1;
  }
  HoldIfAsked("hold-fsync:%d:%d:%d", calls);
  return system(fd);
}

extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);
  static const Pwrite system = reinterpret_cast<Pwrite>(::dlsym(RTLD_NEXT, "pwrite"));
  static int calls = 0;
  HoldIfAsked("hold:%d:%d:%d", calls);
  return system(fd, data, size, offset);
}

extern "C" int openat(int folder, const char* name, int flags, ...) {
  using Openat = int (*)(int, const char*, int, ...);
  static const Openat system = reinterpret_cast<Openat>(::dlsym(RTLD_NEXT, "openat"));
  mode_t mode = 0;
  if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
    va_list rest;
    va_start(rest, flags);
    mode = va_arg(rest, mode_t);
    va_end(rest);
  }
  int refusal = 0;
  if ((flags & O_CREAT) != 0 && Mode() != nullptr &&
      std::sscanf(Mode(), "no-new-files:%d", &refusal) == 1) {
    errno = refusal;
    return -1;
  }
  const int fd = system(folder, name, flags, mode);
  static int creations = 0;
  if ((flags & O_CREAT) != 0 && fd >= 0) {
    const int error = errno;
    HoldIfAsked("hold-create:%d:%d:%d", creations);
    errno = error;
  }
  return fd;
}
