// The undo history with its redo steps, over whole surfaces. Eight slots, newest first; a push
// drops what the eighth held. Undo restores the newest slot and moves the older ones up without
// ever emptying one, so once the stored states are used up the oldest state is restored again.
// Each Undo that restores a state not restored since the last push keeps a redo step: the
// surface it replaced and the history as it stood, so that Redo is the exact inverse of that
// Undo. A push (any new edit) drops the redo steps.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "picture/raster.h"

class UndoHistory {
 public:
  static constexpr std::size_t kSlots = 8;
  using States = std::array<Raster, kSlots>;  // an empty raster is an empty slot

  // Stores `surface` as the newest state.
  void Push(const Raster& surface);
  // The state to show instead of `surface`, or nothing while the history is empty.
  std::optional<Raster> Undo(const Raster& surface);
  // The state the last Undo replaced, or nothing when there is no Undo to step forward through.
  std::optional<Raster> Redo();

  const States& states() const { return states_; }
  std::size_t redoSteps() const { return redo_.size(); }

 private:
  struct RedoStep {
    Raster surface;
    States states;
    std::size_t unrestored;
  };

  States states_;
  // How many of the stored states the next Undos restore for the first time.
  std::size_t unrestored_ = 0;
  std::vector<RedoStep> redo_;
};
