// The one rule of an unsaved change: the drawing is modified when the bytes Save would write for
// it differ from those of the unmodified drawing (the start's, the last Save's or the last
// Open's).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "picture/icon.h"

// The drawing as it was at the start, the last Save or the last Open. The window shares it with
// the recovery writer, so that a hand-over copies no bytes.
struct UnmodifiedDrawing {
  std::vector<std::uint8_t> bytes;  // what Save would write for it
  std::string origin;               // the file of that Save or Open, empty for a new drawing
};

// The bytes Save writes for `drawing`.
std::vector<std::uint8_t> SavedBytes(const IconImage& drawing);

// The bytes Save would write for `drawing` when they differ from `unmodified`; nothing when the
// drawing is unmodified.
std::optional<std::vector<std::uint8_t>> UnsavedBytes(const IconImage& drawing,
                                                      std::span<const std::uint8_t> unmodified);
