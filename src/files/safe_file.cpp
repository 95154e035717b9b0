#include "files/safe_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include "codecs/file_error.h"
#include "files/file_calls.h"
#include "files/file_messages.h"
#include "files/replacement.h"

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
  Descriptor& operator=(Descriptor&& other) {
    std::swap(fd_, other.fd_);
    return *this;
  }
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

// The folder part of `path`, as a prefix for a name in it.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

class SafeWrite {
 public:
  SafeWrite(const std::string& path, std::span<const std::uint8_t> bytes)
      : path_(path), bytes_(bytes) {}

  void run() {
    const Destination destination = Split(resolve());
    name_ = destination.name;
    if (name_.empty() || name_ == "." || name_ == "..") cannotCreate();
    folder_ =
        Descriptor(::open(destination.folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that may be written but not read is used by its path alone, and cannot be
    // flushed.
    if (!folder_.isOpen()) {
      folderFlushable_ = false;
      folder_ =
          Descriptor(::open(destination.folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    if (!folder_.isOpen()) cannotCreate();

    struct stat existing {};
    if (::fstatat(folder_.get(), name_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) cannotCreate();
      Replacement replacement =
          PrepareReplacement(folder_.get(), name_, nullptr, 0666 & ~CurrentUmask());
      if (replacement.way != Replacement::Way::ByRename) cannotCreate();
      writeAndRename(replacement);
    } else if (!S_ISREG(existing.st_mode)) {
      cannotCreate();
    } else {
      replaceExisting();
    }
  }

 private:
  [[noreturn]] void cannotCreate() { throw FileError(kCannotCreateFile, path_); }
  [[noreturn]] static void writeError() { throw FileError(kStreamWriteError); }

  // The path of the file to write: `path_` itself, or the file a symbolic link names. The
  // system follows the link first, so that its loop limit and its protection of links in shared
  // folders apply; then the link (and any link it names) is read here, as the system read it,
  // to find the folder and the name. A dangling link names the file to create. Nothing is
  // created on the way, so a failure leaves nothing behind.
  std::string resolve() {
    struct stat link {};
    if (::lstat(path_.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path_;
    const int named = ::open(path_.c_str(), O_PATH | O_CLOEXEC);
    if (named >= 0)
      ::close(named);
    else if (errno != ENOENT)
      cannotCreate();
    std::string current = path_;
    for (int followed = 0; followed < kMaxLinksFollowed; ++followed) {
      if (::lstat(current.c_str(), &link) != 0) {
        if (errno == ENOENT) return current;
        cannotCreate();
      }
      if (!S_ISLNK(link.st_mode)) return current;
      std::string target(PATH_MAX, '\0');
      const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
      if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) cannotCreate();
      target.resize(static_cast<std::size_t>(length));
      current = target.front() == '/' ? target : FolderOf(current) + target;
    }
    cannotCreate();
  }

  void replaceExisting() {
    // Opening it for writing (without changing it) is the test of whether it may be written.
    int fd = ::openat(folder_.get(), name_.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
      fd = ::openat(folder_.get(), name_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const Descriptor target(fd);
    struct stat existing {};
    if (!target.isOpen() || ::fstat(target.get(), &existing) != 0 || !S_ISREG(existing.st_mode))
      cannotCreate();
    Replacement replacement = PrepareReplacement(folder_.get(), name_, &existing, 0);
    switch (replacement.way) {
      case Replacement::Way::ByRename:
        writeAndRename(replacement);
        return;
      case Replacement::Way::InPlace:
        writeInPlace(target.get(), existing.st_size);
        return;
      case Replacement::Way::Impossible:
        cannotCreate();
    }
  }

  // The temporary file written, given its final mode, flushed and renamed over the target. On
  // any failure the temporary file is removed and the target is untouched.
  void writeAndRename(Replacement& replacement) {
    TemporaryFile& temporary = *replacement.temporary;
    if (!WriteAllAt(temporary.fd(), bytes_)) writeError();
    if (::fchmod(temporary.fd(), replacement.mode) != 0) cannotCreate();
    if (::fsync(temporary.fd()) != 0) writeError();
    if (!temporary.closeAndRenameOver(name_)) cannotCreate();
    // The new name is on the disk only once the folder is: a failed flush may lose it.
    if (!folderFlushable_) return;
    if (!FlushFolder(folder_.get())) writeError();
  }

  void writeInPlace(int fd, off_t oldSize) {
    std::optional<std::vector<std::uint8_t>> old;
    if (oldSize <= kMaxRestorableSize) old = ReadAll(fd, oldSize);
    if (ReplaceContent(fd, bytes_)) return;
    if (old) ReplaceContent(fd, *old);
    writeError();
  }

  // As many as the system follows in one path.
  static constexpr int kMaxLinksFollowed = 40;

  const std::string path_;
  const std::span<const std::uint8_t> bytes_;
  std::string name_;
  Descriptor folder_;
  bool folderFlushable_ = true;
};

}  // namespace

void WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes) {
  SafeWrite(path, bytes).run();
}
