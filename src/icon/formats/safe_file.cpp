#include "icon/formats/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/platform_error.h"

namespace fs = std::filesystem;

namespace {

// Longest part of the target's name carried into the temporary name, so that the temporary
// name stays within the usual 255-byte limit whenever the target's name does.
constexpr std::size_t kMaxNameInTemporary = 200;

[[noreturn]] void ThrowCannotCreate(const std::string& path) {
  throw PlatformError("Cannot create file " + path);
}

[[noreturn]] void ThrowWriteError() {
  throw PlatformError("Stream write error");
}

// The file the write lands on: the target itself, or the file a symbolic link names.
fs::path ResolveTarget(const std::string& path) {
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(path, ec))) {
    fs::path resolved = fs::weakly_canonical(path, ec);
    if (!ec) return resolved;
  }
  return fs::path(path);
}

std::string RandomSuffix() {
  static std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::uniform_int_distribution<int> pick(0, sizeof kDigits - 2);
  std::string suffix(8, '0');
  for (char& c : suffix)
    c = kDigits[pick(generator)];
  return suffix;
}

// A new temporary file beside the target, opened for writing, removed again unless released.
class TemporaryFile {
 public:
  explicit TemporaryFile(const fs::path& target) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string name = target.filename().string().substr(0, kMaxNameInTemporary);
    for (int attempt = 0; attempt < 100; ++attempt) {
      fs::path candidate = folder / ("." + name + "." + RandomSuffix() + ".tmp");
      fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0) {
        path_ = std::move(candidate);
        return;
      }
      if (errno != EEXIST) return;
    }
  }
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const fs::path& path() const { return path_; }
  // Closes the file; false when the system reports that data was lost.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }
  // The file has been renamed into place: keep it.
  void release() { path_.clear(); }

 private:
  int fd_ = -1;
  fs::path path_;
};

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

void SyncFolder(const fs::path& target) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the rename itself has already succeeded
  ::close(fd);
}

}  // namespace

void WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes) {
  const fs::path target = ResolveTarget(path);
  if (target.filename().empty()) ThrowCannotCreate(path);

  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && (!S_ISREG(existing.st_mode) || ::access(target.c_str(), W_OK) != 0))
    ThrowCannotCreate(path);

  TemporaryFile temporary(target);
  if (!temporary.isOpen()) ThrowCannotCreate(path);
  if (exists) {
    // The owner first: changing it may clear the set-id bits that the mode then restores.
    if (::fchown(temporary.fd(), existing.st_uid, existing.st_gid) != 0) {
      // Not permitted for another user's file; the file then belongs to us, as any new file.
    }
    if (::fchmod(temporary.fd(), existing.st_mode & 07777) != 0) ThrowCannotCreate(path);
  }

  if (!WriteAll(temporary.fd(), bytes) || ::fsync(temporary.fd()) != 0 || !temporary.close())
    ThrowWriteError();
  if (::rename(temporary.path().c_str(), target.c_str()) != 0) ThrowCannotCreate(path);
  temporary.release();
  SyncFolder(target);
}
