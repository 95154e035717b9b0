// The temporary file of a save: a new, empty file beside the target, in the same folder, that
// is removed again unless it has been renamed over the target.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "files/removal_on_signal.h"

class TemporaryFile {
 public:
  // Creates ".NAME.XXXXXXXX.tmp" in the folder open as `folder` with `mode` (never more than
  // the final file will have). The target's name is shortened so that the temporary name stays
  // within the system's limit. On failure isOpen() is false and error() holds the errno.
  TemporaryFile(int folder, const std::string& targetName, mode_t mode);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  int error() const { return error_; }
  int fd() const { return fd_; }

  // Closes the file and renames it over `targetName`; false when either fails (the file is then
  // still removed by the destructor).
  bool closeAndRenameOver(const std::string& targetName);

 private:
  int folder_;
  int fd_ = -1;
  int error_ = 0;
  std::string name_;
  std::optional<RemovalOnSignal> removal_;
};
