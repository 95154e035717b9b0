#include "files/recovery_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "codecs/icon/icon_writer.h"
#include "files/file_calls.h"
#include "picture/cell_geometry.h"
#include "picture/raster.h"

namespace {

constexpr char kMagic[8] = {'I', 'D', 'R', 'E', 'C', 'O', 'V', '1'};
constexpr std::size_t kFixedSize = 16;
constexpr std::size_t kMaxRecoverySize = kFixedSize + kMaxOriginLength + kRecoveredIconSize;
constexpr std::size_t kIconHeaderSize = 126;  // file header, entry, bitmap header, colour table
constexpr const char* kLockSuffix = ".lock";
constexpr const char* kRecoverySuffix = ".recovery";
constexpr const char* kScratchSuffix = ".recovery.next";

std::string ScratchName(const std::string& stem) {
  return "." + stem + kScratchSuffix;
}

// The header and colour table every icon Save writes begins with.
const std::vector<std::uint8_t>& IconHeader() {
  static const std::vector<std::uint8_t> header = [] {
    std::vector<std::uint8_t> blank = EncodeIconFile(
        {Raster(kCellsPerSide, kCellsPerSide, clBlack), Raster(kCellsPerSide, kCellsPerSide)});
    blank.resize(kIconHeaderSize);
    return blank;
  }();
  return header;
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t U32At(std::span<const std::uint8_t> bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i)
    value |= std::uint32_t{bytes[offset + i]} << (8 * i);
  return value;
}

bool EndsWith(const std::string& text, const char* suffix) {
  const std::size_t length = std::strlen(suffix);
  return text.size() > length && text.compare(text.size() - length, length, suffix) == 0;
}

void CloseLock(int& lock) {
  if (lock >= 0) ::close(lock);
  lock = -1;
}

// Creates the folder and any missing folders above it, private to the user as the state
// folders are meant to be.
bool MakeFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string prefix = folder.substr(0, slash);
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The lock of a run's stem taken without waiting, or -1 when a living run holds it (or the
// lock file cannot be opened; a missing one is created, so that its stem is held while looked
// at).
int LockOfDeadRun(int folder, const std::string& stem) {
  const int lock = ::openat(folder, (stem + kLockSuffix).c_str(),
                            O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (lock < 0) return -1;
  if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    ::close(lock);
    return -1;
  }
  return lock;
}

// The bytes of a regular file of at most kMaxRecoverySize bytes, or nothing.
std::optional<std::vector<std::uint8_t>> ReadSmallFile(int folder, const std::string& name,
                                                       std::time_t& changed) {
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> result;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<std::uint64_t>(info.st_size) <= kMaxRecoverySize) {
    changed = info.st_mtime;
    std::vector<std::uint8_t> bytes(kMaxRecoverySize + 1);
    std::size_t done = 0;
    for (;;) {
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0) result = std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + done);
        break;
      }
      done += static_cast<std::size_t>(n);
      if (done == bytes.size()) break;  // grew past the limit while read
    }
  }
  ::close(fd);
  return result;
}

}  // namespace

std::vector<std::uint8_t> EncodeRecovery(const RecoveryRecord& record) {
  std::vector<std::uint8_t> out(kMagic, kMagic + sizeof kMagic);
  out.push_back(RedOf(record.transparent));
  out.push_back(GreenOf(record.transparent));
  out.push_back(BlueOf(record.transparent));
  out.push_back(0);
  const std::size_t originLength = std::min(record.origin.size(), kMaxOriginLength);
  PutU32(out, static_cast<std::uint32_t>(originLength));
  out.insert(out.end(), record.origin.begin(), record.origin.begin() + originLength);
  out.insert(out.end(), record.icon.begin(), record.icon.end());
  return out;
}

std::optional<RecoveryRecord> DecodeRecovery(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kFixedSize + kRecoveredIconSize ||
      !std::equal(kMagic, kMagic + sizeof kMagic, bytes.begin()) || bytes[11] != 0)
    return std::nullopt;
  const std::uint32_t originLength = U32At(bytes, 12);
  if (originLength > kMaxOriginLength ||
      bytes.size() != kFixedSize + originLength + kRecoveredIconSize)
    return std::nullopt;
  const std::span<const std::uint8_t> icon = bytes.subspan(kFixedSize + originLength);
  if (!std::equal(IconHeader().begin(), IconHeader().end(), icon.begin())) return std::nullopt;
  RecoveryRecord record;
  record.transparent = RGBColour(bytes[8], bytes[9], bytes[10]);
  record.origin.assign(bytes.begin() + kFixedSize, bytes.begin() + kFixedSize + originLength);
  record.icon.assign(icon.begin(), icon.end());
  return record;
}

std::string RecoveryFolderFromEnvironment() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::string(state) + "/icondraw";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/state/icondraw";
  return {};
}

OwnRecoveryFile::~OwnRecoveryFile() {
  CloseFiles();
  CloseLock(lock_);
}

void OwnRecoveryFile::CloseFiles() {
  CloseLock(live_);
  CloseLock(scratch_);
  CloseLock(folderFd_);
}

std::string OwnRecoveryFile::path() const {
  return stem_.empty() ? std::string() : folder_ + "/" + stem_ + kRecoverySuffix;
}

bool OwnRecoveryFile::TakeLock() {
  if (lock_ >= 0) return true;
  if (folder_.empty() || folder_[0] != '/' || !MakeFolders(folder_)) return false;
  std::string name = folder_ + "/run-XXXXXX" + kLockSuffix;
  const int lock = ::mkostemps(name.data(), static_cast<int>(std::strlen(kLockSuffix)), O_CLOEXEC);
  if (lock < 0) return false;
  // Another start may take the new file for a dead run's and remove it before the lock is ours:
  // the lock counts only while the name still leads to the file locked.
  struct stat locked {
  }, named{};
  if (::flock(lock, LOCK_EX | LOCK_NB) != 0 || ::fstat(lock, &locked) != 0 ||
      ::stat(name.c_str(), &named) != 0 || locked.st_ino != named.st_ino ||
      locked.st_dev != named.st_dev) {
    ::close(lock);
    return false;
  }
  lock_ = lock;
  const std::string file = name.substr(folder_.size() + 1);
  stem_ = file.substr(0, file.size() - std::strlen(kLockSuffix));
  return true;
}

// The scratch file is written whole, then swapped with the recovery file in one rename, so that
// the recovery file is always a complete record; the old record becomes the next scratch file,
// so that no file is created or removed per write. Unlike Save it is not flushed to the disk: a
// recovery file protects against the program's end, which leaves the system's cache to reach
// the disk, and a flush per stroke would hold up the whole file system.
bool OwnRecoveryFile::Write(const RecoveryRecord& record) {
  if (!TakeLock()) return false;
  if (folderFd_ < 0) folderFd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd_ < 0) return false;
  const std::string scratch = ScratchName(stem_);
  const std::string live = stem_ + kRecoverySuffix;
  if (scratch_ < 0)
    scratch_ =
        ::openat(folderFd_, scratch.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (scratch_ < 0) return false;
  const std::vector<std::uint8_t> bytes = EncodeRecovery(record);
  if (!WriteAllAt(scratch_, bytes) || ::ftruncate(scratch_, static_cast<off_t>(bytes.size())) != 0)
    return false;
  if (live_ >= 0 &&
      ::renameat2(folderFd_, scratch.c_str(), folderFd_, live.c_str(), RENAME_EXCHANGE) == 0) {
    std::swap(live_, scratch_);
    return true;
  }
  // The first record, or a file system without the exchange: the scratch file takes the name.
  if (::renameat(folderFd_, scratch.c_str(), folderFd_, live.c_str()) != 0) return false;
  CloseLock(live_);
  live_ = std::exchange(scratch_, -1);
  return true;
}

void OwnRecoveryFile::Remove() {
  if (stem_.empty()) return;
  ::unlink(path().c_str());
  CloseLock(live_);
}

void OwnRecoveryFile::RemoveAll() {
  if (stem_.empty()) return;
  Remove();
  ::unlink((folder_ + "/" + ScratchName(stem_)).c_str());
  ::unlink((folder_ + "/" + stem_ + kLockSuffix).c_str());
  CloseFiles();
  CloseLock(lock_);
  stem_.clear();
}

AbandonedDrawing::AbandonedDrawing(RecoveryRecord record, std::time_t changed, std::string folder,
                                   std::string stem, int lock)
    : record_(std::move(record)),
      changed_(changed),
      folder_(std::move(folder)),
      stem_(std::move(stem)),
      lock_(lock) {}

AbandonedDrawing::AbandonedDrawing(AbandonedDrawing&& other) noexcept
    : record_(std::move(other.record_)),
      changed_(other.changed_),
      folder_(std::move(other.folder_)),
      stem_(std::move(other.stem_)),
      lock_(std::exchange(other.lock_, -1)) {}

AbandonedDrawing& AbandonedDrawing::operator=(AbandonedDrawing&& other) noexcept {
  if (this == &other) return *this;
  CloseLock(lock_);
  record_ = std::move(other.record_);
  changed_ = other.changed_;
  folder_ = std::move(other.folder_);
  stem_ = std::move(other.stem_);
  lock_ = std::exchange(other.lock_, -1);
  return *this;
}

AbandonedDrawing::~AbandonedDrawing() {
  CloseLock(lock_);
}

void AbandonedDrawing::Discard() {
  if (lock_ < 0) return;
  ::unlink((folder_ + "/" + stem_ + kRecoverySuffix).c_str());
  ::unlink((folder_ + "/" + ScratchName(stem_)).c_str());
  ::unlink((folder_ + "/" + stem_ + kLockSuffix).c_str());
  CloseLock(lock_);
}

std::optional<AbandonedDrawing> FindAbandonedDrawing(const std::string& folder) {
  if (folder.empty()) return std::nullopt;
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return std::nullopt;
  DIR* dir = ::fdopendir(dirFd);
  if (!dir) {
    ::close(dirFd);
    return std::nullopt;
  }
  std::vector<std::string> recoveries, locks;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (EndsWith(name, kRecoverySuffix))
      recoveries.push_back(name.substr(0, name.size() - std::strlen(kRecoverySuffix)));
    else if (EndsWith(name, kLockSuffix))
      locks.push_back(name.substr(0, name.size() - std::strlen(kLockSuffix)));
  }
  std::optional<AbandonedDrawing> newest;
  for (const std::string& stem : recoveries) {
    int lock = LockOfDeadRun(dirfd(dir), stem);
    if (lock < 0) continue;
    std::time_t changed = 0;
    const std::optional<std::vector<std::uint8_t>> bytes =
        ReadSmallFile(dirfd(dir), stem + kRecoverySuffix, changed);
    std::optional<RecoveryRecord> record;
    if (bytes) record = DecodeRecovery(*bytes);
    AbandonedDrawing found(record.value_or(RecoveryRecord{}), changed, folder, stem, lock);
    if (!record) {
      found.Discard();
    } else if (!newest || changed > newest->changed()) {
      newest.emplace(std::move(found));
    }
  }
  // Lock files of dead runs that keep no drawing.
  for (const std::string& stem : locks) {
    if (std::find(recoveries.begin(), recoveries.end(), stem) != recoveries.end()) continue;
    const int lock = LockOfDeadRun(dirfd(dir), stem);
    if (lock < 0) continue;
    ::unlinkat(dirfd(dir), ScratchName(stem).c_str(), 0);
    ::unlinkat(dirfd(dir), (stem + kLockSuffix).c_str(), 0);
    ::close(lock);
  }
  ::closedir(dir);
  return newest;
}
