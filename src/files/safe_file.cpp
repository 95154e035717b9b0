#include "files/safe_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "files/file_calls.h"
#include "files/removal_on_signal.h"
#include "files/temporary_file.h"
#include "picture/platform_error.h"
#include "picture/texts.h"

namespace {

// The old content of a file written in place is kept to be written back after a failure only
// up to this size (icons are far smaller).
constexpr off_t kMaxRestorableSize = 1 << 20;

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool isOpen() const { return fd_ >= 0; }

 private:
  int fd_;
};

// The file a save lands on: its folder (open) and its name in that folder.
struct Destination {
  std::string folderPath;
  std::string name;
};

Destination Split(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Up to `size` bytes of the file from its start; nothing when they cannot all be read.
std::optional<std::vector<std::uint8_t>> ReadAll(int fd, off_t size) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    done += static_cast<std::size_t>(n);
  }
  return bytes;
}

bool ReplaceContent(int fd, std::span<const std::uint8_t> bytes) {
  return WriteAllAt(fd, bytes) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 &&
         ::fsync(fd) == 0;
}

class SafeWrite {
 public:
  SafeWrite(const std::string& path, std::span<const std::uint8_t> bytes)
      : path_(path), bytes_(bytes) {}

  void run() {
    const Destination destination = Split(resolve());
    name_ = destination.name;
    if (name_.empty() || name_ == "." || name_ == "..") cannotCreate();
    folder_ = ::open(destination.folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0)
      folder_ = ::open(destination.folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) {
      held_.reset();
      cannotCreate();
    }
    if (placeholder_) {
      placeholderRemoval_.emplace(folder_, name_.c_str());
      held_.reset();
    }

    struct stat existing {};
    if (::fstatat(folder_, name_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) cannotCreate();
      replaceByRename(std::nullopt);
    } else if (placeholder_) {
      replaceByRename(std::nullopt);
    } else if (!S_ISREG(existing.st_mode)) {
      cannotCreate();
    } else {
      replaceExisting();
    }
    finished_ = true;
  }

  ~SafeWrite() {
    if (folder_ < 0) return;
    if (placeholder_ && !finished_) {
      const SignalsHeld held;
      ::unlinkat(folder_, name_.c_str(), 0);
      placeholderRemoval_.reset();
    }
    ::close(folder_);
  }

 private:
  [[noreturn]] void cannotCreate() { throw PlatformError(kCannotCreateFile, path_); }
  [[noreturn]] static void writeError() { throw PlatformError(kStreamWriteError); }

  // The path of the file to write: `path_` itself, or the file a symbolic link names. The
  // system follows the link, so that its loop limit and its protection of links in shared
  // folders apply. A dangling link gets the file it names, created empty here.
  std::string resolve() {
    struct stat link {};
    if (::lstat(path_.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path_;
    const Descriptor named(::open(path_.c_str(), O_PATH | O_CLOEXEC));
    if (!named.isOpen()) {
      if (errno != ENOENT) cannotCreate();
      // Held until the new file is registered for removal on a signal.
      held_.emplace();
      const Descriptor created(
          ::open(path_.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600));
      if (!created.isOpen()) cannotCreate();
      placeholder_ = true;
    }
    char* resolved = ::realpath(path_.c_str(), nullptr);
    if (resolved == nullptr) cannotCreate();
    std::string result(resolved);
    ::free(resolved);
    return result;
  }

  // Through a temporary file renamed over the target. `existing` is the target's status, or
  // nothing for a new file. Returns false, having changed nothing, when the rename would not
  // keep the existing file's owner or group, or the folder takes no new file.
  bool replaceByRename(const std::optional<struct stat>& existing) {
    const mode_t mode = existing ? existing->st_mode & 07777 : 0666 & ~CurrentUmask();
    TemporaryFile temporary(folder_, name_, mode & 0600);
    if (!temporary.isOpen()) {
      const int error = temporary.error();
      if (existing && (error == EACCES || error == EPERM)) return false;
      cannotCreate();
    }
    if (existing) {
      struct stat created {};
      if (::fstat(temporary.fd(), &created) != 0) cannotCreate();
      // The owner first: changing it may clear set-id bits that the mode then restores.
      if ((created.st_uid != existing->st_uid || created.st_gid != existing->st_gid) &&
          ::fchown(temporary.fd(), existing->st_uid, existing->st_gid) != 0)
        return false;
    }
    if (!WriteAllAt(temporary.fd(), bytes_)) writeError();
    if (::fchmod(temporary.fd(), mode) != 0) cannotCreate();
    if (::fsync(temporary.fd()) != 0) writeError();
    {
      const SignalsHeld held;
      if (!temporary.closeAndRenameOver(name_)) cannotCreate();
      placeholderRemoval_.reset();  // the name is now the finished file
    }
    ::fsync(folder_);  // best effort: the rename itself has succeeded
    return true;
  }

  void replaceExisting() {
    // Opening it for writing (without changing it) is the test of whether it may be written.
    int fd = ::openat(folder_, name_.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
      fd = ::openat(folder_, name_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const Descriptor target(fd);
    struct stat existing {};
    if (!target.isOpen() || ::fstat(target.get(), &existing) != 0 || !S_ISREG(existing.st_mode))
      cannotCreate();
    if (existing.st_nlink == 1 && replaceByRename(existing)) return;
    writeInPlace(target.get(), existing.st_size);
  }

  void writeInPlace(int fd, off_t oldSize) {
    std::optional<std::vector<std::uint8_t>> old;
    if (oldSize <= kMaxRestorableSize) old = ReadAll(fd, oldSize);
    if (ReplaceContent(fd, bytes_)) return;
    if (old) ReplaceContent(fd, *old);
    writeError();
  }

  const std::string path_;
  const std::span<const std::uint8_t> bytes_;
  std::string name_;
  int folder_ = -1;
  bool placeholder_ = false;
  bool finished_ = false;
  std::optional<SignalsHeld> held_;
  std::optional<RemovalOnSignal> placeholderRemoval_;
};

}  // namespace

void WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes) {
  SafeWrite(path, bytes).run();
}
