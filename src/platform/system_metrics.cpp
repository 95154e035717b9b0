/*
 * Answers from one process-wide set of metrics, which ScopedSystemMetrics replaces for its
 * lifetime.
 */
#include "platform/system_metrics.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
SystemMetrics& Current() {
  static SystemMetrics metrics;
  return metrics;
}
}  // namespace

IconSize StandardIconSize() {
  return Current().standardIconSize;
}

std::uint16_t DisplayColourCount() {
  // A count set in the metrics takes precedence over the screen's.
  if (Current().displayColourCount) return *Current().displayColourCount;
  const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                              ? QGuiApplication::primaryScreen()
                              : nullptr;
  return screen ? DisplayColourCountOfBits(StoredBitsPerPixel(screen->depth()))
                : kTrueColourDisplay;
}

Colour WindowTextColour() {
  return Current().windowTextColour;
}

int StoredBitsPerPixel(int depth) {
  // Rounds up to the next listed size: 4 becomes 8, 24 becomes 32.
  for (const int bits : {1, 8, 16})
    if (depth <= bits) return bits;
  return 32;
}

std::uint16_t DisplayColourCountOfBits(int bitsPerPixel) {
  const auto bits = static_cast<std::uint16_t>(bitsPerPixel);
  if (bits == 24) return 0;
  // The remainder keeps the shift below 32: 8 bits give 256, 32 give 1, and 16 give 65536, which
  // wraps to 0.
  return static_cast<std::uint16_t>(std::uint32_t{1} << (bits % 32));
}

ScopedSystemMetrics::ScopedSystemMetrics(const SystemMetrics& metrics) : saved_(Current()) {
  Current() = metrics;
}
ScopedSystemMetrics::~ScopedSystemMetrics() {
  // Nested scopes must end in reverse order to restore the right values.
  Current() = saved_;
}
