// Values the editor reads from the system: the standard icon size, the display's colour count
// and the window-text colour. Each is one function; tests may change them through
// ScopedSystemMetrics to exercise other systems (a 48 × 48 icon size, a 16-colour display).
#pragma once

#include <cstdint>

#include "codecs/icon_reader.h"
#include "picture/colour.h"
#include "picture/icon.h"

struct SystemMetrics {
  IconSize standardIconSize;
  // D: 2 to the power (display bits mod 32) kept to 16 bits, 0 for 24 bits. 1 on a
  // 32-bit display.
  std::uint16_t displayColourCount = kTrueColourDisplay;
  Colour windowTextColour = clBlack;
};

IconSize StandardIconSize();
std::uint16_t DisplayColourCount();
Colour WindowTextColour();

// Replaces the system's values while it lives.
class ScopedSystemMetrics {
 public:
  explicit ScopedSystemMetrics(const SystemMetrics& metrics);
  ~ScopedSystemMetrics();
  ScopedSystemMetrics(const ScopedSystemMetrics&) = delete;
  ScopedSystemMetrics& operator=(const ScopedSystemMetrics&) = delete;

 private:
  SystemMetrics saved_;
};
