// A stand-in for the system's fsync, preloaded (LD_PRELOAD) into the converter by tests that
// need a flush to fail or to wait. ICONDRAW_TEST_FSYNC selects what it does:
//   "eio"            every fsync fails with EIO, as after a disk error;
//   "hold:OUT:IN"    the first fsync writes one byte to descriptor OUT, then waits until
//                    descriptor IN can be read (the test's signal that it may go on).
// Without the variable, fsync is the system's.
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const Fsync system = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  static bool held = false;
  const char* mode = ::getenv("ICONDRAW_TEST_FSYNC");
  if (mode != nullptr && std::strcmp(mode, "eio") == 0) {
    errno = EIO;
    return -1;
  }
  int out = -1, in = -1;
  if (mode != nullptr && !held && std::sscanf(mode, "hold:%d:%d", &out, &in) == 2) {
    held = true;
    const char announce = 'F';
    (void)!::write(out, &announce, 1);
    char go;
    while (::read(in, &go, 1) < 0 && errno == EINTR) {
    }
  }
  return system(fd);
}
