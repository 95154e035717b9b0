// Writing many files into one folder, each as safely as WriteFileSafely writes one, with fewer
// waits for the disk.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "picture/platform_error.h"

struct FileToWrite {
  std::string name;  // a name in the folder, no slash
  std::vector<std::uint8_t> bytes;
};

// The most files one call takes: each holds a temporary file open and registered for removal
// on an interrupt until its rename.
constexpr std::size_t kMaxFilesPerFolderWrite = 64;

// The path of `name` in `folder`, as messages show it.
std::string PathInFolder(const std::string& folder, const std::string& name);

// Writes each file to PathInFolder(folder, name) with the promises of WriteFileSafely: each
// file is complete or untouched, keeps its identity, and an interrupt (once
// RemoveUnfinishedFilesOnInterrupt has run) leaves no temporary file. Returns, for each file in
// order, nothing when it was written, or the error WriteFileSafely would have thrown. At most
// kMaxFilesPerFolderWrite files.
std::vector<std::optional<PlatformError>> WriteFilesSafely(const std::string& folder,
                                                           std::span<const FileToWrite> files);
