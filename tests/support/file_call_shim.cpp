// Stand-ins for the system's file calls, preloaded (LD_PRELOAD) into the programs by tests that
// need a flush or the creation of a file to fail, a write or flush to wait, or the order of the
// calls. ICONDRAW_TEST_FILE_CALLS selects what they do:
//   "eio"                  every flush (fsync, fdatasync, syncfs) fails with EIO, as after a
//                          disk error;
//   "eio-for:TEXT"         syncfs fails with EIO, and so does the fsync of a file whose path
//                          holds TEXT: the data of those files were lost, the others are on the
//                          disk;
//   "hold:OUT:IN"          the first pwrite writes one byte to descriptor OUT, then waits until
//                          descriptor IN can be read (the test's signal that it may go on);
//   "hold:OUT:IN:K"        the same at the K-th pwrite;
//   "hold-syncfs:OUT:IN:K" the same at the K-th syncfs;
//   "hold-create:OUT:IN:K" the same right after the K-th openat that creates a file (named, or
//                          unnamed with O_TMPFILE);
//   "hold-rename:OUT:IN:K" the same just before the K-th renameat;
//   "no-new-files:E"       every openat that would create a file fails with errno E, as in a
//                          folder that takes no new file (EACCES from its mode; EPERM from, for
//                          example, a security module or a file system that refuses them);
//   "eio-folder"           the flush (fsync) of a folder fails with EIO, as after a disk error
//                          that lost its new names; the flushes of files succeed.
// Without the variable, all are the system's. ICONDRAW_TEST_NO_TMPFILE=1 makes every openat with
// O_TMPFILE fail with EOPNOTSUPP, as on a file system that makes no unnamed files (with any mode
// above). When ICONDRAW_TEST_FILE_CALLS_LOG names a file, each pwrite, fsync, fdatasync, syncfs,
// linkat, rename and renameat appends a line to it, in the order of the calls: the call, the
// path of each file it names (the descriptor's, as /proc shows it: "/tmp/x/#123 (deleted)" for
// an unnamed file) and its result, separated by tabs ("syncfs\t/tmp/x/out\t0").
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* Mode() {
  return ::getenv("ICONDRAW_TEST_FILE_CALLS");
}

bool ModeIs(const char* mode) {
  return Mode() != nullptr && std::strcmp(Mode(), mode) == 0;
}

// The TEXT of "eio-for:TEXT", or null.
const char* LostText() {
  constexpr char kPrefix[] = "eio-for:";
  if (Mode() == nullptr || std::strncmp(Mode(), kPrefix, sizeof kPrefix - 1) != 0) return nullptr;
  return Mode() + sizeof kPrefix - 1;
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

std::string PathOf(int fd) {
  char path[4096];
  const ssize_t length =
      ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : "?";
}

std::string PathAt(int folder, const char* name) {
  if (name[0] == '/' || folder == AT_FDCWD) return name;
  return PathOf(folder) + "/" + name;
}

// Appends "call\tpath...\tresult" to the log, keeping errno.
void Log(const char* call, const std::string& paths, long result) {
  const char* logPath = ::getenv("ICONDRAW_TEST_FILE_CALLS_LOG");
  if (logPath == nullptr) return;
  const int saved = errno;
  const std::string line = std::string(call) + "\t" + paths + "\t" + std::to_string(result) + "\n";
  const int fd = ::open(logPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) {
    (void)!::write(fd, line.data(), line.size());
    ::close(fd);
  }
  errno = saved;
}

template <typename Function>
Function System(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

int Failed(int error) {
  errno = error;
  return -1;
}

bool IsFolder(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

extern "C" int fsync(int fd) {
  static const auto system = System<int (*)(int)>("fsync");
  const char* lost = LostText();
  const int result = ModeIs("eio") || (lost && PathOf(fd).find(lost) != std::string::npos) ||
                             (ModeIs("eio-folder") && IsFolder(fd))
                         ? Failed(EIO)
                         : system(fd);
  Log("fsync", PathOf(fd), result);
  return result;
}

extern "C" int fdatasync(int fd) {
  static const auto system = System<int (*)(int)>("fdatasync");
  const int result = ModeIs("eio") ? Failed(EIO) : system(fd);
  Log("fdatasync", PathOf(fd), result);
  return result;
}

extern "C" int syncfs(int fd) {
  static const auto system = System<int (*)(int)>("syncfs");
  static int calls = 0;
  HoldIfAsked("hold-syncfs:%d:%d:%d", calls);
  // A failing syncfs has still written what it could: the data of the files not lost are on the
  // disk, as their own fsync then finds.
  int result = system(fd);
  if (ModeIs("eio") || LostText()) result = Failed(EIO);
  Log("syncfs", PathOf(fd), result);
  return result;
}

extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  static const auto system = System<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  static int calls = 0;
  HoldIfAsked("hold:%d:%d:%d", calls);
  const ssize_t result = system(fd, data, size, offset);
  Log("pwrite", PathOf(fd), result);
  return result;
}

extern "C" int linkat(int oldFolder, const char* oldName, int newFolder, const char* newName,
                      int flags) {
  static const auto system = System<int (*)(int, const char*, int, const char*, int)>("linkat");
  // A link of a descriptor's own file (/proc/self/fd/N) names the file the descriptor holds.
  std::string oldPath = PathAt(oldFolder, oldName);
  int fd = -1;
  if (std::sscanf(oldName, "/proc/self/fd/%d", &fd) == 1) oldPath = PathOf(fd);
  const std::string paths = oldPath + "\t" + PathAt(newFolder, newName);
  const int result = system(oldFolder, oldName, newFolder, newName, flags);
  Log("linkat", paths, result);
  return result;
}

extern "C" int renameat(int oldFolder, const char* oldName, int newFolder, const char* newName) {
  static const auto system = System<int (*)(int, const char*, int, const char*)>("renameat");
  static int calls = 0;
  HoldIfAsked("hold-rename:%d:%d:%d", calls);
  const std::string paths = PathAt(oldFolder, oldName) + "\t" + PathAt(newFolder, newName);
  const int result = system(oldFolder, oldName, newFolder, newName);
  Log("renameat", paths, result);
  return result;
}

extern "C" int rename(const char* oldPath, const char* newPath) {
  static const auto system = System<int (*)(const char*, const char*)>("rename");
  const int result = system(oldPath, newPath);
  Log("rename", std::string(oldPath) + "\t" + newPath, result);
  return result;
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
  const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
  const bool creates = (flags & O_CREAT) != 0 || unnamed;
  if (unnamed && ::getenv("ICONDRAW_TEST_NO_TMPFILE") != nullptr) return Failed(EOPNOTSUPP);
  int refusal = 0;
  if (creates && Mode() != nullptr && std::sscanf(Mode(), "no-new-files:%d", &refusal) == 1) {
    errno = refusal;
    return -1;
  }
  const int fd = system(folder, name, flags, mode);
  static int creations = 0;
  if (creates && fd >= 0) {
    const int error = errno;
    HoldIfAsked("hold-create:%d:%d:%d", creations);
    errno = error;
  }
  return fd;
}
