#include "platform/system_metrics.h"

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
  return Current().displayColourCount;
}
Colour WindowTextColour() {
  return Current().windowTextColour;
}

ScopedSystemMetrics::ScopedSystemMetrics(const SystemMetrics& metrics) : saved_(Current()) {
  Current() = metrics;
}
ScopedSystemMetrics::~ScopedSystemMetrics() {
  Current() = saved_;
}
