#include "files/temporary_file.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace {

std::string RandomPart() {
  static std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  // Both bounds are inclusive: 37 bytes with the NUL, so the last index is 35.
  std::uniform_int_distribution<int> pick(0, sizeof kDigits - 2);
  std::string part(8, '0');
  for (char& c : part)
    c = kDigits[pick(generator)];
  return part;
}

// The target's name cut to `limit` bytes, never inside a UTF-8 sequence.
std::string Shortened(const std::string& name, std::size_t limit) {
  if (name.size() <= limit) return name;
  std::size_t end = limit;
  // With limit 4 and a two-byte character at bytes 3 and 4, the cut moves back to 3.
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
    --end;
  return name.substr(0, end);
}

std::string CandidateName(const std::string& kept) {
  return "." + kept + "." + RandomPart() + ".tmp";
}

constexpr int kAttempts = 100;

// An unnamed file is named through its link in /proc, which any process may use for its own
// files (naming it by its descriptor alone, AT_EMPTY_PATH, needs a privilege). Without /proc the
// file is named from the start.
bool CanNameUnnamedFiles() {
  static const bool procThere = ::access("/proc/self/fd", X_OK) == 0;
  return procThere;
}

// The errors of a kernel or a file system that makes no unnamed files.
bool RefusesUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

}  // namespace

TemporaryFile::TemporaryFile(int folder, const std::string& targetName, mode_t mode)
    : folder_(folder) {
  constexpr std::size_t kAdded = std::char_traits<char>::length("..12345678.tmp");
  kept_ = Shortened(targetName, NAME_MAX - kAdded);
  if (CanNameUnnamedFiles()) {
    fd_ = ::openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd_ >= 0) return;
    error_ = errno;
    if (!RefusesUnnamedFiles(error_)) return;
  }
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string candidate = CandidateName(kept_);
    const SignalsHeld held;
    fd_ = ::openat(folder_, candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   mode);
    if (fd_ >= 0) {
      error_ = 0;
      name_ = std::move(candidate);
      removal_.emplace(folder_, name_.c_str());
      return;
    }
    error_ = errno;
    if (error_ != EEXIST) return;
  }
}

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) ::close(fd_);
  if (name_.empty()) return;
  const SignalsHeld held;
  ::unlinkat(folder_, name_.c_str(), 0);
  removal_.reset();
}

bool TemporaryFile::giveName() {
  const std::string link = "/proc/self/fd/" + std::to_string(fd_);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string candidate = CandidateName(kept_);
    const SignalsHeld held;
    if (::linkat(AT_FDCWD, link.c_str(), folder_, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      name_ = std::move(candidate);
      removal_.emplace(folder_, name_.c_str());
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool TemporaryFile::closeAndRenameOver(const std::string& targetName) {
  if (name_.empty() && !giveName()) return false;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return false;
  const SignalsHeld held;
  if (::renameat(folder_, name_.c_str(), folder_, targetName.c_str()) != 0) return false;
  name_.clear();
  removal_.reset();
  return true;
}
