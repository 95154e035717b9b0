// The one rule of an unsaved change: the drawing is modified when the bytes Save would write for
// it differ from those of the unmodified drawing (the start's, the last Save's or the last
// Open's).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "picture/icon.h"

// The bytes Save would write for `drawing` when they differ from `unmodified`; nothing when the
// drawing is unmodified.
std::optional<std::vector<std::uint8_t>> UnsavedBytes(const IconImage& drawing,
                                                      std::span<const std::uint8_t> unmodified);
