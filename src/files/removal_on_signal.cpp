#include "files/removal_on_signal.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cstring>


namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

// Read by the signal handler: only plain storage, written while the signals are blocked.
struct PendingRemoval {
  volatile sig_atomic_t armed;
  int folder;
  char name[NAME_MAX + 1];
};
PendingRemoval pending[kMaxPendingRemovals];

extern "C" void RemoveAndEnd(int signal) {
  for (const PendingRemoval& removal : pending)
    if (removal.armed) ::unlinkat(removal.folder, removal.name, 0);
  // SA_RESETHAND restored the default action: raised again, it ends the process once this
  // handler returns, with the status the signal gives.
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
  if (slot_ >= 0) pending[slot_].armed = 0;
}

void RemoveUnfinishedFilesOnInterrupt() {
  struct sigaction action {};
  action.sa_handler = RemoveAndEnd;
  action.sa_flags = SA_RESETHAND;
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
