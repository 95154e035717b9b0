/*
 * Passes drawings to one worker thread through a single slot, pending_, which mutex_ guards
 * together with busy_ and stopping_. Keep fills the slot and Run empties it, doing the file work
 * with the mutex released. Both sides wait on the same condition variable, so each change wakes
 * all waiters.
 */
#include "files/recovery_writer.h"

#include <signal.h>

RecoveryWriter::RecoveryWriter(std::string folder) : file_(std::move(folder)) {
  // The interrupts go to the other threads, whose handler removes the temporary files.
  sigset_t interrupts, previous;
  sigemptyset(&interrupts);
  for (int signal : {SIGINT, SIGTERM, SIGHUP})
    sigaddset(&interrupts, signal);
  // A new thread inherits its creator's signal mask, so the block must precede the thread's start
  // and be undone only after it.
  pthread_sigmask(SIG_BLOCK, &interrupts, &previous);
  thread_ = std::thread([this] { Run(); });
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

RecoveryWriter::~RecoveryWriter() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !pending_ && !busy_; });
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void RecoveryWriter::Keep(std::optional<RecoveryRecord> drawing) {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !pending_ && !busy_; });
    pending_.emplace(std::move(drawing));
  }
  changed_.notify_all();
}

void RecoveryWriter::Wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !pending_ && !busy_; });
}

void RecoveryWriter::RemoveAll() {
  Wait();
  std::lock_guard lock(mutex_);
  file_.RemoveAll();
}

std::string RecoveryWriter::path() {
  std::lock_guard lock(mutex_);
  return file_.path();
}

void RecoveryWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return pending_ || stopping_; });
    if (!pending_) return;
    std::optional<RecoveryRecord> job = std::move(*pending_);
    pending_.reset();
    // Set under the same lock that empties the slot; otherwise a waiter could find neither flag
    // set and take the job for done.
    busy_ = true;
    lock.unlock();
    if (job)
      file_.Write(*job);
    else
      file_.Remove();
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}
