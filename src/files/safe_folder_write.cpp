#include "files/safe_folder_write.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "codecs/file_error.h"
#include "files/file_calls.h"
#include "files/file_messages.h"
#include "files/removal_on_signal.h"
#include "files/replacement.h"
#include "files/safe_file.h"
#include "files/shown_names.h"

namespace {

// A file whose temporary file is written, waiting for its flush and rename.
struct Pending {
  FileToWrite* file;
  std::unique_ptr<TemporaryFile> temporary;
};

bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Records as `file`'s error the exception `make` returns (or the one making it throws).
template <typename MakeError>
void Fail(FileToWrite& file, MakeError make) {
  try {
    throw make();
  } catch (...) {
    file.error = std::current_exception();
  }
}

static_assert(kMaxFilesPerFolderWrite + 8 <= kMaxPendingRemovals,
              "every temporary file of a call, and those of a single save, can be registered");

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
// leaves each target old or new, never partly written; the folder's flush decides only whether
// the new names survive a crash. When the flush of the file system reports an error (a
// writeback error of that file system, which it reports since Linux 5.8; on older kernels it is
// not used), the group falls back to a flush of each file (fsync): a file whose data were lost
// fails its own flush, is reported and not renamed, and the others go on. A group of one file
// is flushed on its own, as a single save is: flushing a whole file system for it could wait
// for other programs' data.
//
// Whether a target is replaced by a rename is PrepareReplacement's decision, as in a single
// save; targets it would have written in place, anything not a plain writable file, and any file
// whose temporary file cannot be made go through WriteFileSafely itself, with its own flush, its
// in-place writing and its exact errors.
//
// The temporary files held open together (so that a flush of each still reports its own error)
// are as many as the descriptor limit allows; when the system has no descriptor left for one
// more, those open are flushed and renamed, and the rest go on in smaller groups.
void WriteFilesSafely(const std::string& folder, std::span<FileToWrite> files) {
  std::vector<Pending> pending;
  try {
    pending.reserve(files.size());
  } catch (...) {
    for (FileToWrite& file : files)
      file.error = std::current_exception();
    return;
  }
  for (FileToWrite& file : files)
    file.error = nullptr;

  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool renamed = false;
  const auto flush = [&] {
    const bool groupOnDisk = pending.size() > 1 && SyncFileSystem(folderFd);
    for (Pending& waiting : pending) {
      if (!groupOnDisk && ::fsync(waiting.temporary->fd()) != 0) {
        Fail(*waiting.file, [] { return FileError(kStreamWriteError); });
        waiting.temporary.reset();
      }
    }
    for (Pending& waiting : pending) {
      if (!waiting.temporary) continue;
      if (waiting.temporary->closeAndRenameOver(waiting.file->name))
        renamed = true;
      else
        Fail(*waiting.file, [&] {
          return FileError(kCannotCreateFile, PathInFolder(folder, waiting.file->name));
        });
      waiting.temporary.reset();
    }
    pending.clear();
  };
  const auto alone = [&](FileToWrite& file) {
    flush();  // its descriptors free for the single save
    try {
      WriteFileSafely(PathInFolder(folder, file.name), file.bytes);
    } catch (...) {
      file.error = std::current_exception();
    }
  };

  if (folderFd < 0) {
    for (FileToWrite& file : files)
      alone(file);
    return;
  }
  const mode_t newFileMode = 0666 & ~CurrentUmask();
  std::size_t openTogether = FilesWrittenTogether();
  for (FileToWrite& file : files) {
    try {
      const std::string& name = file.name;
      struct stat existing {};
      const bool exists = IsPlainName(name) &&
                          ::fstatat(folderFd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
      if (!IsPlainName(name) || (!exists && errno != ENOENT) ||
          (exists && (!S_ISREG(existing.st_mode) ||
                      ::faccessat(folderFd, name.c_str(), W_OK, AT_EACCESS) != 0))) {
        alone(file);
        continue;
      }
      if (pending.size() >= openTogether) flush();
      const struct stat* target = exists ? &existing : nullptr;
      Replacement replacement = PrepareReplacement(folderFd, name, target, newFileMode);
      const bool outOfDescriptors = replacement.error == EMFILE || replacement.error == ENFILE;
      if (replacement.way == Replacement::Way::Impossible && outOfDescriptors && !pending.empty()) {
        openTogether = pending.size();
        flush();
        replacement = PrepareReplacement(folderFd, name, target, newFileMode);
      }
      if (replacement.way != Replacement::Way::ByRename) {
        replacement.temporary.reset();
        alone(file);
        continue;
      }
      TemporaryFile& temporary = *replacement.temporary;
      if (!WriteAllAt(temporary.fd(), file.bytes)) {
        Fail(file, [] { return FileError(kStreamWriteError); });
        continue;
      }
      if (::fchmod(temporary.fd(), replacement.mode) != 0) {
        Fail(file, [&] { return FileError(kCannotCreateFile, PathInFolder(folder, name)); });
        continue;
      }
      pending.push_back({&file, std::move(replacement.temporary)});  // reserved: no allocation
    } catch (...) {
      file.error = std::current_exception();
    }
  }
  flush();
  if (renamed) ::fsync(folderFd);  // best effort: the renames themselves have succeeded
  ::close(folderFd);
}
