// Programs run by tests with the stand-in file calls of file_call_shim.cpp preloaded: in a mode
// that makes a call fail, or held at a call while the test looks at the program's files or
// signals it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/child_process.h"

namespace file_call_shim {

// The environment that preloads the stand-ins in `mode` (see file_call_shim.cpp).
inline std::vector<std::pair<std::string, std::optional<std::string>>> Environment(
    const std::string& mode) {
  return {{"LD_PRELOAD", ICONDRAW_FILE_CALL_SHIM_PATH},
          {"ICONDRAW_TEST_FILE_CALLS", mode},
          {"ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0"}};
}

// The variable that makes the program's file system refuse unnamed files (O_TMPFILE), so that
// its temporary files are named from the start, as on a file system without them.
inline std::pair<std::string, std::optional<std::string>> NoUnnamedFiles() {
  return {"ICONDRAW_TEST_NO_TMPFILE", "1"};
}

// Runs `program` held at its `at`-th call of a file call ("hold" for pwrite, "hold-syncfs" for
// syncfs, "hold-create" for the creation of a file, "hold-rename" for renameat). `whileHeld` runs
// in the test while the program waits there, with its id (to look at its files, to signal it); then
// the program goes on, unless a signal has ended it.
inline child_process::Finished RunHeld(child_process::Program program, const std::string& hold,
                                       int at, const std::function<void(pid_t)>& whileHeld) {
  int announce[2], go[2];
  if (::pipe2(announce, O_CLOEXEC) != 0 || ::pipe2(go, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return {};
  }
  // The child keeps only its own ends.
  ::fcntl(announce[1], F_SETFD, 0);
  ::fcntl(go[0], F_SETFD, 0);
  for (auto& variable : Environment(hold + ":" + std::to_string(announce[1]) + ":" +
                                    std::to_string(go[0]) + ":" + std::to_string(at)))
    program.environment.push_back(std::move(variable));
  const child_process::Finished finished = child_process::Run(program, [&](pid_t child) {
    ::close(announce[1]);
    ::close(go[0]);
    if (child_process::AwaitByte(announce[0]))
      whileHeld(child);
    else
      ADD_FAILURE() << "the program never reached the call held";
    ::close(go[1]);  // the word to go on
  });
  ::close(announce[0]);
  return finished;
}

}  // namespace file_call_shim
