// The cells of a drawing kept in a recovery file, read back from the icon Save would have written.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "picture/colour.h"
#include "picture/raster.h"

// The 32 × 32 cells of `icon`, its transparent pixels in `transparent`; nothing when the icon
// reader refuses the bytes (a kept file is then as damaged as any other).
std::optional<Raster> RecoveredCells(std::span<const std::uint8_t> icon, Colour transparent);
