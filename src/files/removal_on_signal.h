// Files being written that must not outlive an interrupted process: the temporary files of the
// saves. Once RemoveUnfinishedFilesOnInterrupt has run, SIGINT, SIGTERM and SIGHUP remove them
// before the process ends as the signal would.
#pragma once

#include <signal.h>

// For main(), called from the thread that saves: SIGINT, SIGTERM and SIGHUP remove the temporary
// files being written before the process ends as the signal would, whichever thread takes them.
// Signals ignored at start stay ignored.
void RemoveUnfinishedFilesOnInterrupt();

// For main(): a file size limit makes a write fail ("Stream write error") instead of ending the
// process with SIGXFSZ.
void IgnoreFileSizeLimitSignal();

// Blocks SIGINT, SIGTERM and SIGHUP for its lifetime, so that a file and its registration
// appear (or disappear) together.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// How many files can be registered at once: the temporary files of a batch (WriteFilesSafely,
// up to 1024) and of a single save beside it.
constexpr int kMaxPendingRemovals = 1032;

// Registers `name` in the folder open as `folder` for removal on a signal, for its lifetime.
// Construct and destroy it while SignalsHeld. A name too long to register is not registered.
class RemovalOnSignal {
 public:
  RemovalOnSignal(int folder, const char* name);
  ~RemovalOnSignal();
  RemovalOnSignal(const RemovalOnSignal&) = delete;
  RemovalOnSignal& operator=(const RemovalOnSignal&) = delete;

 private:
  int slot_ = -1;
};
