// Keeps the recovery file off the window's thread: the window hands over each finished
// operation's composed drawing with the bytes of the unmodified one, and a thread of its own
// encodes it, and writes the file for a modified drawing or removes it for an unmodified one. A
// hand-over first waits for the one before it to be done, so that the file is never more than
// one finished operation behind the drawing.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "files/recovery_store.h"
#include "picture/icon.h"
#include "pipeline/unsaved_drawing.h"

// A finished operation's drawing, as the window hands it over.
struct FinishedDrawing {
  IconImage image;  // its composed icon image (the rasters are shared, never drawn on)
  Colour transparent = clWhite;
  std::shared_ptr<const UnmodifiedDrawing> unmodified;
};

class RecoveryWriter {
 public:
  explicit RecoveryWriter(std::string folder);
  // Waits for the last hand-over, then ends the thread; the files stay as they are then.
  ~RecoveryWriter();
  RecoveryWriter(const RecoveryWriter&) = delete;
  RecoveryWriter& operator=(const RecoveryWriter&) = delete;

  void Keep(FinishedDrawing drawing);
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
  std::condition_variable handedOver_;  // the writer waits for a drawing or the end
  std::condition_variable done_;        // the window waits for the writer to be idle
  std::optional<FinishedDrawing> pending_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};
