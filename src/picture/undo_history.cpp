/*
 * Keeps whole surfaces for undo and redo; storing them is cheap because Raster copies share their
 * pixels until one is drawn on.
 */
#include "picture/undo_history.h"

#include <algorithm>

void UndoHistory::Push(const Raster& surface) {
  std::move_backward(states_.begin(), states_.end() - 1, states_.end());
  states_[0] = surface;
  unrestored_ = std::min(unrestored_ + 1, kSlots);
  redo_.clear();
}

std::optional<Raster> UndoHistory::Undo(const Raster& surface) {
  if (states_[0].isEmpty()) return std::nullopt;
  if (unrestored_ > 0) {
    redo_.push_back({surface, states_, unrestored_});
    --unrestored_;
  }
  Raster restored = states_[0];
  for (std::size_t k = 0; k + 1 < kSlots; ++k) {
    // An empty slot is never copied down: slots A, B, empty become B, B, empty, so the next Undo
    // returns B again and again until a push.
    if (!states_[k + 1].isEmpty()) states_[k] = states_[k + 1];
  }
  return restored;
}

std::optional<Raster> UndoHistory::Redo() {
  if (redo_.empty()) return std::nullopt;
  RedoStep step = std::move(redo_.back());
  redo_.pop_back();
  states_ = std::move(step.states);
  unrestored_ = step.unrestored;
  return std::move(step.surface);
}
