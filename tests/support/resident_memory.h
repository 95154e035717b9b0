// The process's peak resident memory, for tests that bound what a hostile file can cost.
#pragma once

#include <fstream>
#include <string>

// The peak resident memory (VmHWM) in kB, after setting it back to the present use when `reset`.
inline long PeakResidentKb(bool reset) {
  if (reset) std::ofstream("/proc/self/clear_refs") << "5";
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}
