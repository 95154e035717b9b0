#include "files/safe_folder_write.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "codecs/file_error.h"
#include "files/file_calls.h"
#include "files/file_messages.h"
#include "files/removal_on_signal.h"
#include "files/replacement.h"
#include "files/safe_file.h"
#include "files/shown_names.h"
#include "files/temporary_file.h"

namespace {

bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Tells `failures` of the exception `make` returns (or the one making it throws).
template <typename MakeError>
void Report(FolderWriteFailures& failures, std::size_t file, MakeError make) noexcept {
  try {
    throw make();
  } catch (const std::exception& error) {
    failures.failed(file, error);
  }
}

// The same for the exception being handled.
void ReportCurrent(FolderWriteFailures& failures, std::size_t file) noexcept {
  try {
    throw;
  } catch (const std::exception& error) {
    failures.failed(file, error);
  } catch (...) {
  }
}

static_assert(kMaxFilesPerFolderWrite + 8 <= kMaxPendingRemovals,
              "every temporary file of a group, and those of a single save, can be registered");

}  // namespace

// What the descriptor limit leaves beside the descriptors a process has open anyway (the
// standard streams and a few more), the folder and the three a single save takes.
std::size_t FilesWrittenTogether() {
  constexpr rlim_t kKept = 8;
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return kMaxFilesPerFolderWrite;
  if (limit.rlim_cur <= kKept + 1) return 1;
  return static_cast<std::size_t>(
      std::min<rlim_t>(limit.rlim_cur - kKept, kMaxFilesPerFolderWrite));
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
  std::string path;
  for (const std::string_view part : NameParts::InFolder(folder, name))
    path += part;
  return path;
}

// How the promise holds with one wait for the disk instead of one per file: the temporary files
// of a group are all written first, then the file system that holds them is flushed once
// (syncfs), and only then is each renamed over its target; the folder is flushed once after
// all renames. A rename never comes before the flush that covers its file's data, so a crash
// leaves each target old or new, never partly written; the folder's flush decides whether the
// new names survive a crash, and a file whose name it cannot vouch for is reported. When the
// flush of the file system reports an error (a writeback error of that file system, which it
// reports since Linux 5.8; on older kernels it is not used), the group falls back to a flush of
// each file (fsync): a file whose data were lost fails its own flush, is reported and not
// renamed, and the others go on. A group of one file is flushed on its own, as a single save
// is: flushing a whole file system for it could wait for other programs' data.
//
// Whether a target is replaced by a rename is PrepareReplacement's decision, as in a single
// save; targets it would have written in place, anything not a plain writable file, and any file
// whose temporary file cannot be made go through WriteFileSafely itself.
//
// The temporary files held open together (so that a flush of each still reports its own error)
// are as many as the descriptor limit allows; when the system has no descriptor left for one
// more, those open are flushed and renamed, and the rest go on in smaller groups.
FolderWrite::FolderWrite(const std::string& folder, FolderWriteFailures& failures)
    : folder_(folder), failures_(failures), openTogether_(FilesWrittenTogether()) {
  folderFd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  try {
    pending_.reserve(openTogether_);
    renamed_.reserve(kMaxFilesPerFolderWrite);
  } catch (...) {  // every file then goes alone
    if (folderFd_ >= 0) ::close(folderFd_);
    folderFd_ = -1;
  }
}

FolderWrite::~FolderWrite() {
  pending_.clear();
  if (folderFd_ >= 0) ::close(folderFd_);
}

void FolderWrite::writeAlone(std::size_t file, const std::string& name,
                             std::span<const std::uint8_t> bytes) noexcept {
  putInPlace();  // its descriptors free for the single save
  try {
    WriteFileSafely(PathInFolder(folder_, name), bytes);
  } catch (...) {
    ReportCurrent(failures_, file);
  }
}

void FolderWrite::add(std::size_t file, const std::string& name,
                      std::span<const std::uint8_t> bytes) noexcept {
  if (folderFd_ < 0 || !IsPlainName(name)) return writeAlone(file, name, bytes);
  try {
    struct stat existing {};
    const bool exists = ::fstatat(folderFd_, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if ((!exists && errno != ENOENT) ||
        (exists && (!S_ISREG(existing.st_mode) ||
                    ::faccessat(folderFd_, name.c_str(), W_OK, AT_EACCESS) != 0)))
      return writeAlone(file, name, bytes);
    if (pending_.size() >= openTogether_) putInPlace();
    const struct stat* target = exists ? &existing : nullptr;
    const mode_t newFileMode = 0666 & ~CurrentUmask();
    Replacement replacement = PrepareReplacement(folderFd_, name, target, newFileMode);
    const bool outOfDescriptors = replacement.error == EMFILE || replacement.error == ENFILE;
    if (replacement.way == Replacement::Way::Impossible && outOfDescriptors && !pending_.empty()) {
      openTogether_ = pending_.size();
      putInPlace();
      replacement = PrepareReplacement(folderFd_, name, target, newFileMode);
    }
    if (replacement.way != Replacement::Way::ByRename) {
      replacement.temporary.reset();
      return writeAlone(file, name, bytes);
    }
    TemporaryFile& temporary = *replacement.temporary;
    if (!WriteAllAt(temporary.fd(), bytes))
      return Report(failures_, file, [] { return FileError(kStreamWriteError); });
    if (::fchmod(temporary.fd(), replacement.mode) != 0)
      return Report(failures_, file,
                    [&] { return FileError(kCannotCreateFile, PathInFolder(folder_, name)); });
    pending_.push_back({file, name, std::move(replacement.temporary)});  // reserved
    keepADescriptorSpare();
  } catch (...) {
    ReportCurrent(failures_, file);
  }
}

// The caller reads its next file while the temporary files stay open: when they have taken the
// last descriptor, they are put in place now, and later groups hold one file fewer.
void FolderWrite::keepADescriptorSpare() noexcept {
  const int spare = ::fcntl(folderFd_, F_DUPFD_CLOEXEC, 0);
  if (spare >= 0) {
    ::close(spare);
    return;
  }
  if (errno != EMFILE && errno != ENFILE) return;
  openTogether_ = std::max<std::size_t>(pending_.size() - 1, 1);
  putInPlace();
}

void FolderWrite::putInPlace() noexcept {
  const bool groupOnDisk = pending_.size() > 1 && SyncFileSystem(folderFd_);
  for (Pending& waiting : pending_) {
    if (!groupOnDisk && ::fsync(waiting.temporary->fd()) != 0) {
      Report(failures_, waiting.file, [] { return FileError(kStreamWriteError); });
      waiting.temporary.reset();
    }
  }
  for (Pending& waiting : pending_) {
    if (!waiting.temporary) continue;
    if (renamed_.size() == renamed_.capacity()) flushFolder();
    if (waiting.temporary->closeAndRenameOver(waiting.name))
      renamed_.push_back(waiting.file);  // within the capacity
    else
      Report(failures_, waiting.file,
             [&] { return FileError(kCannotCreateFile, PathInFolder(folder_, waiting.name)); });
    waiting.temporary.reset();
  }
  pending_.clear();
}

void FolderWrite::flushFolder() noexcept {
  if (!renamed_.empty() && !FlushFolder(folderFd_))
    for (const std::size_t file : renamed_)
      Report(failures_, file, [] { return FileError(kStreamWriteError); });
  renamed_.clear();
}

void FolderWrite::finish() noexcept {
  if (folderFd_ < 0) return;
  putInPlace();
  flushFolder();
}

void WriteFilesSafely(const std::string& folder, std::span<FileToWrite> files) {
  struct Recorded final : FolderWriteFailures {
    explicit Recorded(std::span<FileToWrite> files) : files(files) {}
    void failed(std::size_t file, const std::exception&) noexcept override {
      files[file].error = std::current_exception();
    }
    std::span<FileToWrite> files;
  } recorded(files);
  for (FileToWrite& file : files)
    file.error = nullptr;
  FolderWrite write(folder, recorded);
  for (std::size_t i = 0; i < files.size(); ++i)
    write.add(i, files[i].name, files[i].bytes);
  write.finish();
}
