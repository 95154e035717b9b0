// The one rule by which a save replaces a file, for the single save and the batch alike: a new
// file renamed over the target when the rename keeps the target's identity (owner, group, mode
// and hard links), the target rewritten in place otherwise.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>

#include "files/temporary_file.h"

struct Replacement {
  enum class Way {
    ByRename,    // write `temporary`, give it `mode`, flush it and rename it over the target
    InPlace,     // a rename would change the target's identity: rewrite the target itself
    Impossible,  // no new file could be made (`error` holds the errno): the target cannot be
                 // created
  };
  Way way = Way::Impossible;
  std::unique_ptr<TemporaryFile> temporary;
  mode_t mode = 0;  // the final file's mode: the existing file's, or `newFileMode`
  int error = 0;
};

// Decides how `name` in the folder open as `folder` is replaced. `existing` is the target's
// status (a regular file), or null when there is none; a new file gets `newFileMode`.
//
// A rename keeps the identity when the target has one link and the new file, which the folder
// must take, can be given the target's owner and group. The temporary file is made here,
// readable by no one more than the final file will be (at most 0600 until it is complete), and
// is given the owner and group; it is removed again when the decision is not ByRename.
Replacement PrepareReplacement(int folder, const std::string& name, const struct stat* existing,
                               mode_t newFileMode);
