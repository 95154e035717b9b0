// Writing a file so that a failure never destroys what was there before.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Writes `bytes` to `path` through a temporary file in the same folder, flushed to disk and
// renamed over the target, so the target is either the old file or the complete new one. An
// existing target keeps its permissions (and, where allowed, its owner); a symbolic link is
// followed and the file it names is replaced. On failure the temporary file is removed and
// the target is untouched.
//
// Throws PlatformError("Cannot create file " + path) when the file cannot be created (no such
// folder, no write permission, an existing target that is read-only or not a regular file) and
// PlatformError("Stream write error") when it cannot be written completely (disk full, file
// size limit).
void WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes);
