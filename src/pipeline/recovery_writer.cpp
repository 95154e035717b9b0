/*
 * Writes or removes a recovery file on a background thread. One drawing at a time passes through
 * pending_: Keep fills it and signals handedOver_, then Run takes it, works on it unlocked with
 * busy_ set, and signals done_. The writer is idle when pending_ is empty and busy_ is false, both
 * read under mutex_.
 */
#include "pipeline/recovery_writer.h"

#include "pipeline/unsaved_drawing.h"

#include <pthread.h>
#include <signal.h>

RecoveryWriter::RecoveryWriter(std::string folder) : file_(std::move(folder)) {
  // The interrupts go to the other threads, whose handler removes the temporary files.
  sigset_t interrupts, previous;
  sigemptyset(&interrupts);
  for (int signal : {SIGINT, SIGTERM, SIGHUP})
    sigaddset(&interrupts, signal);
  // A new thread inherits its creator's signal mask, so the signals are blocked before it starts
  // and the old mask is restored afterwards.
  pthread_sigmask(SIG_BLOCK, &interrupts, &previous);
  thread_ = std::thread([this] { Run(); });
  pthread_setname_np(thread_.native_handle(), "recovery");
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

RecoveryWriter::~RecoveryWriter() {
  {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return !pending_ && !busy_; });
    stopping_ = true;
  }
  handedOver_.notify_one();
  thread_.join();
}

void RecoveryWriter::Keep(FinishedDrawing drawing) {
  {
    std::unique_lock lock(mutex_);
    // Blocks while an earlier drawing is unfinished, so none is overwritten before it is handled.
    done_.wait(lock, [this] { return !pending_ && !busy_; });
    pending_.emplace(std::move(drawing));
  }
  handedOver_.notify_one();
}

void RecoveryWriter::Wait() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return !pending_ && !busy_; });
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
    handedOver_.wait(lock, [this] { return pending_ || stopping_; });
    // Nothing pending here means stopping_ is set; a pending drawing is handled first.
    if (!pending_) return;
    FinishedDrawing job = std::move(*pending_);
    pending_.reset();
    // Set before unlocking: with pending_ already empty, only busy_ tells waiters that work is
    // under way.
    busy_ = true;
    lock.unlock();
    if (std::optional<std::vector<std::uint8_t>> bytes =
            UnsavedBytes(job.image, job.unmodified->bytes))
      file_.Write({std::move(*bytes), job.transparent, job.unmodified->origin});
    else
      file_.Remove();
    job = {};  // the window's pictures are let go before it hears the writer is idle
    lock.lock();
    busy_ = false;
    done_.notify_all();
  }
}
