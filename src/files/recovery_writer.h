// Keeps the recovery file off the window's thread: the window hands over each finished
// operation's drawing (or that it needs none), and a thread of its own writes or removes the
// file. A hand-over first waits for the one before it to be done, so that the file is never more
// than one finished operation behind the drawing.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "files/recovery_store.h"

class RecoveryWriter {
 public:
  explicit RecoveryWriter(std::string folder);
  // Waits for the last hand-over, then ends the thread; the files stay as they are then.
  ~RecoveryWriter();
  RecoveryWriter(const RecoveryWriter&) = delete;
  RecoveryWriter& operator=(const RecoveryWriter&) = delete;

  // The drawing to keep, or nothing to remove the file.
  void Keep(std::optional<RecoveryRecord> drawing);
  // Returns once every hand-over is done.
  void Wait();
  // Waits, then removes the run's recovery and lock files (the normal end).
  void RemoveAll();
  // The recovery file's path once the run has one, for the tests; after Wait().
  std::string path();

 private:
  void Run();

  OwnRecoveryFile file_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::optional<RecoveryRecord>> pending_;  // set: a job; inner empty: remove
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};
