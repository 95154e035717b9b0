// The temporary file of a save: a new, empty file in the target's folder that is removed again
// unless it has been renamed over the target.
//
// Where the file system allows it (O_TMPFILE) the file has no name while it is written and
// flushed: a process killed then (even by SIGKILL) leaves nothing. It is given a name only just
// before its rename, so at most one temporary name exists at a time, for that instant. Elsewhere
// it is ".NAME.XXXXXXXX.tmp" from the start, removed on an interrupt.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "files/removal_on_signal.h"

class TemporaryFile {
 public:
  // Creates the file in the folder open as `folder` with `mode` (never more than the final file
  // will have). Its temporary name keeps as much of the target's as the system's limit on a
  // name allows. On failure isOpen() is false and error() holds the errno.
  TemporaryFile(int folder, const std::string& targetName, mode_t mode);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  int error() const { return error_; }
  int fd() const { return fd_; }

  // Gives the file its temporary name (when it has none yet), closes it and renames it over
  // `targetName`; false when any step fails (the file is then still removed by the destructor).
  bool closeAndRenameOver(const std::string& targetName);

 private:
  // Names the unnamed file ".NAME.XXXXXXXX.tmp" and registers the name for removal.
  bool giveName();

  int folder_;
  int fd_ = -1;
  int error_ = 0;
  std::string kept_;  // the part of the target's name the temporary name keeps
  std::string name_;  // the temporary name, once it has one
  std::optional<RemovalOnSignal> removal_;
};
