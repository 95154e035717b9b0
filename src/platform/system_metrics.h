// Values the editor reads from the system: the standard icon size, the display's colour count
// and the window-text colour. Each is one function; tests may change them through
// ScopedSystemMetrics to exercise other systems (a 48 × 48 icon size, a 16-colour display).
#pragma once

#include <cstdint>
#include <optional>

#include "codecs/icon/icon_reader.h"
#include "picture/colour.h"
#include "picture/icon.h"

struct SystemMetrics {
  IconSize standardIconSize;
  // D, when a test fixes it; otherwise it is read from the screen each time it is asked for.
  std::optional<std::uint16_t> displayColourCount;
  Colour windowTextColour = clBlack;
};

IconSize StandardIconSize();
// The display's colour count D of the screen as it is now, from the bits it stores a pixel in (1
// for a true-colour screen, 0 for a 16-bit one); kTrueColourDisplay when there is no screen.
std::uint16_t DisplayColourCount();
Colour WindowTextColour();

// The bits a screen of `depth` stores each pixel in, as the X server lays pixels out: the
// smallest of 1, 8, 16 and 32 that holds the depth (a 24-bit screen takes 32, a 15-bit one 16).
int StoredBitsPerPixel(int depth);

// D for a display of `bitsPerPixel`, b, taken as a 16-bit number: 0 for 24, otherwise 2 to the
// power (b mod 32) kept to 16 bits. So 2 for 1 bit, 256 for 8, 0 for 16 and 1 for 32.
std::uint16_t DisplayColourCountOfBits(int bitsPerPixel);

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
