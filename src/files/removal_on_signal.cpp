#include "files/removal_on_signal.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

// Read by the signal handler: only plain storage, written while the signals are blocked.
struct PendingRemoval {
  volatile sig_atomic_t armed;
  int folder;
  char name[NAME_MAX + 1];
};
PendingRemoval pending[kMaxPendingRemovals];

// The thread that registers the files (the one that installed the handler). SignalsHeld blocks
// the signals in that thread alone; the process's other threads (a toolkit's) may take them.
pid_t registeringThread = 0;

// Registrations come from the saving thread and from the recovery file's writer.
std::mutex registrations;

extern "C" void RemoveAndEnd(int signal) {
  // Taken by another thread, the signal is sent on to the registering thread, where it waits
  // while that thread holds the signals: a file is never caught between its creation and its
  // registration.
  if (::gettid() != registeringThread) {
    ::tgkill(::getpid(), registeringThread, signal);
    return;
  }
  for (const PendingRemoval& removal : pending)
    if (removal.armed) ::unlinkat(removal.folder, removal.name, 0);
  // With the default action restored and the signal raised again, it ends the process once this
  // handler returns, with the status the signal gives.
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  ::sigaction(signal, &defaultAction, nullptr);
  ::raise(signal);
}

}  // namespace

SignalsHeld::SignalsHeld() {
  sigset_t interrupts;
  sigemptyset(&interrupts);
  for (int signal : kInterrupts)
    sigaddset(&interrupts, signal);
  pthread_sigmask(SIG_BLOCK, &interrupts, &previous_);
}

SignalsHeld::~SignalsHeld() {
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

RemovalOnSignal::RemovalOnSignal(int folder, const char* name) {
  const std::size_t length = std::strlen(name);
  if (length > NAME_MAX) return;
  std::lock_guard lock(registrations);
  for (int i = 0; i < kMaxPendingRemovals; ++i) {
    if (pending[i].armed) continue;
    pending[i].folder = folder;
    std::memcpy(pending[i].name, name, length + 1);
    pending[i].armed = 1;
    slot_ = i;
    return;
  }
}

RemovalOnSignal::~RemovalOnSignal() {
  std::lock_guard lock(registrations);
  if (slot_ >= 0) pending[slot_].armed = 0;
}

void RemoveUnfinishedFilesOnInterrupt() {
  registeringThread = ::gettid();
  struct sigaction action {};
  action.sa_handler = RemoveAndEnd;
  sigemptyset(&action.sa_mask);
  for (int signal : kInterrupts)
    sigaddset(&action.sa_mask, signal);
  for (int signal : kInterrupts) {
    struct sigaction current {};
    // A signal ignored by whoever started us stays ignored (nohup).
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

void IgnoreFileSizeLimitSignal() {
  ::signal(SIGXFSZ, SIG_IGN);
}
