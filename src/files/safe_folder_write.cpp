#include "files/safe_folder_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "files/file_calls.h"
#include "files/safe_file.h"
#include "files/temporary_file.h"
#include "picture/texts.h"

namespace {

// A file whose temporary file is written, waiting for its flush and rename.
struct Pending {
  std::size_t index;
  std::unique_ptr<TemporaryFile> temporary;
};

bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

std::string PathInFolder(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// How the promise holds with one wait for the disk instead of two per file: every temporary
// file is written first, then each is flushed (fsync) and only a file whose flush succeeded is
// renamed over its target, as a single save does; the order alone differs. Written out together
// (writeback started for all before the first flush), the files reach the disk in one journal
// commit, and the later flushes find their data there already. The folder is flushed once after
// all renames: that flush decides only whether the new names survive a crash, never whether a
// file can be seen half-written. Targets that a rename would change (hard links, another owner,
// links, anything not a plain file) and any file whose temporary file cannot be made go through
// WriteFileSafely itself, with its in-place writing and its exact errors.
std::vector<std::optional<PlatformError>> WriteFilesSafely(const std::string& folder,
                                                           std::span<const FileToWrite> files) {
  std::vector<std::optional<PlatformError>> results(files.size());
  const auto alone = [&](std::size_t i) {
    try {
      WriteFileSafely(PathInFolder(folder, files[i].name), files[i].bytes);
    } catch (const PlatformError& e) {
      results[i] = e;
    }
  };
  const auto cannotCreate = [&](std::size_t i) {
    results[i] = PlatformError(kCannotCreateFile, PathInFolder(folder, files[i].name));
  };

  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) {
    for (std::size_t i = 0; i < files.size(); ++i)
      alone(i);
    return results;
  }
  const mode_t newFileMode = 0666 & ~CurrentUmask();
  std::vector<Pending> pending;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& name = files[i].name;
    struct stat existing {};
    const bool exists =
        IsPlainName(name) && ::fstatat(folderFd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (!IsPlainName(name) || (!exists && errno != ENOENT) ||
        (exists &&
         (!S_ISREG(existing.st_mode) || existing.st_nlink != 1 || existing.st_uid != ::geteuid() ||
          ::faccessat(folderFd, name.c_str(), W_OK, AT_EACCESS) != 0))) {
      alone(i);
      continue;
    }
    const mode_t mode = exists ? existing.st_mode & 07777 : newFileMode;
    auto temporary = std::make_unique<TemporaryFile>(folderFd, name, mode & 0600);
    struct stat created {};
    if (!temporary->isOpen() || ::fstat(temporary->fd(), &created) != 0 ||
        (exists && created.st_gid != existing.st_gid &&
         ::fchown(temporary->fd(), static_cast<uid_t>(-1), existing.st_gid) != 0)) {
      temporary.reset();
      alone(i);
      continue;
    }
    if (!WriteAllAt(temporary->fd(), files[i].bytes)) {
      results[i] = PlatformError(kStreamWriteError);
      continue;
    }
    if (::fchmod(temporary->fd(), mode) != 0) {
      cannotCreate(i);
      continue;
    }
    ::sync_file_range(temporary->fd(), 0, 0, SYNC_FILE_RANGE_WRITE);
    pending.push_back({i, std::move(temporary)});
  }

  bool renamed = false;
  for (Pending& file : pending) {
    if (::fsync(file.temporary->fd()) != 0) {
      results[file.index] = PlatformError(kStreamWriteError);
      file.temporary.reset();
    }
  }
  for (Pending& file : pending) {
    if (!file.temporary) continue;
    if (file.temporary->closeAndRenameOver(files[file.index].name))
      renamed = true;
    else
      cannotCreate(file.index);
    file.temporary.reset();
  }
  if (renamed) ::fsync(folderFd);  // best effort: the renames themselves have succeeded
  ::close(folderFd);
  return results;
}
