#include "files/safe_folder_write.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "files/file_calls.h"
#include "files/replacement.h"
#include "files/safe_file.h"
#include "files/shown_names.h"
#include "codecs/file_error.h"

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

// How many temporary files to hold open together: what the descriptor limit leaves beside the
// descriptors a process has open anyway (the standard streams and a few more), the folder and
// the three a single save takes.
std::size_t FilesOpenTogether() {
  constexpr rlim_t kKept = 8;
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return kMaxFilesPerFolderWrite;
  if (limit.rlim_cur <= kKept + 1) return 1;
  return static_cast<std::size_t>(
      std::min<rlim_t>(limit.rlim_cur - kKept, kMaxFilesPerFolderWrite));
}

}  // namespace

std::string PathInFolder(const std::string& folder, const std::string& name) {
  std::string path;
  for (const std::string_view part : NameParts::InFolder(folder, name))
    path += part;
  return path;
}

// How the promise holds with one wait for the disk instead of two per file: the temporary files
// are written first, then each is flushed (fsync) and only a file whose flush succeeded is
// renamed over its target, as a single save does; the order alone differs. Written out together
// (writeback started for all before the first flush), the files reach the disk in one journal
// commit, and the later flushes find their data there already. The folder is flushed once after
// all renames: that flush decides only whether the new names survive a crash, never whether a
// file can be seen half-written. Whether a target is replaced by a rename is PrepareReplacement's
// decision, as in a single save; targets it would have written in place, anything not a plain
// writable file, and any file whose temporary file cannot be made go through WriteFileSafely
// itself, with its in-place writing and its exact errors.
//
// The temporary files held open together are as many as the descriptor limit allows; when the
// system has no descriptor left for one more, those open are flushed and renamed, and the rest
// go on in smaller groups.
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
    for (Pending& waiting : pending) {
      if (::fsync(waiting.temporary->fd()) != 0) {
        Fail(*waiting.file, [] { return FileError("Stream write error"); });
        waiting.temporary.reset();
      }
    }
    for (Pending& waiting : pending) {
      if (!waiting.temporary) continue;
      if (waiting.temporary->closeAndRenameOver(waiting.file->name))
        renamed = true;
      else
        Fail(*waiting.file, [&] {
          return FileError("Cannot create file ", PathInFolder(folder, waiting.file->name));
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
  std::size_t openTogether = FilesOpenTogether();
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
        Fail(file, [] { return FileError("Stream write error"); });
        continue;
      }
      if (::fchmod(temporary.fd(), replacement.mode) != 0) {
        Fail(file,
             [&] { return FileError("Cannot create file ", PathInFolder(folder, name)); });
        continue;
      }
      ::sync_file_range(temporary.fd(), 0, 0, SYNC_FILE_RANGE_WRITE);
      pending.push_back({&file, std::move(replacement.temporary)});  // reserved: no allocation
    } catch (...) {
      file.error = std::current_exception();
    }
  }
  flush();
  if (renamed) ::fsync(folderFd);  // best effort: the renames themselves have succeeded
  ::close(folderFd);
}
