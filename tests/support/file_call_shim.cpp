// Stand-ins for the system's fsync and pwrite, preloaded (LD_PRELOAD) into the converter by tests
// that need a flush to fail or a write or flush to wait. ICONDRAW_TEST_FILE_CALLS selects what
// they do:
//   "eio"                 every fsync fails with EIO, as after a disk error;
//   "hold:OUT:IN"         the first pwrite writes one byte to descriptor OUT, then waits until
//                         descriptor IN can be read (the test's signal that it may go on);
//   "hold:OUT:IN:K"       the same at the K-th pwrite;
//   "hold-fsync:OUT:IN:K" the same at the K-th fsync.
// Without the variable, both are the system's.
#include <dlfcn.h>
#include <errno.h>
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
