// Small wrappers of the system's file calls shared by the safe writers.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>

// The process's umask, read without changing it (from /proc; changed and restored only when
// /proc is not there).
mode_t CurrentUmask();

// Writes all of `bytes` at the start of the file; false on any failure.
bool WriteAllAt(int fd, std::span<const std::uint8_t> bytes);
