#include "files/replacement.h"

#include <unistd.h>

#include <cerrno>

Replacement PrepareReplacement(int folder, const std::string& name, const struct stat* existing,
                               mode_t newFileMode) {
  Replacement replacement;
  replacement.mode = existing ? existing->st_mode & 07777 : newFileMode;
  if (existing && existing->st_nlink != 1) {
    replacement.way = Replacement::Way::InPlace;
    return replacement;
  }
  auto temporary = std::make_unique<TemporaryFile>(folder, name, replacement.mode & 0600);
  if (!temporary->isOpen()) {
    replacement.error = temporary->error();
    // A folder that takes no new file: an existing file can still be written where it is.
    const bool noNewFile = replacement.error == EACCES || replacement.error == EPERM;
    if (existing && noNewFile) replacement.way = Replacement::Way::InPlace;
    return replacement;
  }
  if (existing) {
    struct stat created {};
    if (::fstat(temporary->fd(), &created) != 0) {
      replacement.error = errno;
      return replacement;
    }
    // The owner and group first: changing them may clear set-id bits that the mode then
    // restores. Only a privileged process gives a file away; any process gives its own file
    // one of its own groups.
    if ((created.st_uid != existing->st_uid || created.st_gid != existing->st_gid) &&
        ::fchown(temporary->fd(), existing->st_uid, existing->st_gid) != 0) {
      replacement.way = Replacement::Way::InPlace;
      return replacement;
    }
  }
  replacement.way = Replacement::Way::ByRename;
  replacement.temporary = std::move(temporary);
  return replacement;
}
