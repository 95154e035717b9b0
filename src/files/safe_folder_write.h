// Writing many files into one folder, each as safely as WriteFileSafely writes one, with one
// wait for the disk for all of them.
#pragma once

#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <vector>

struct FileToWrite {
  std::string name;  // a name in the folder, no slash
  std::vector<std::uint8_t> bytes;
  // Set by WriteFilesSafely: null when the file was written, otherwise what WriteFileSafely
  // would have thrown for it (a FileError, or std::bad_alloc when memory ran out).
  std::exception_ptr error;
};

// The most files one call takes: each holds its bytes, and a temporary file open and registered
// for removal on an interrupt until its rename.
constexpr std::size_t kMaxFilesPerFolderWrite = 1024;

// How many files one call writes with a single wait for the disk: as many temporary files as
// the process's descriptor limit lets it hold open together, at most kMaxFilesPerFolderWrite.
// A program writing more files calls WriteFilesSafely with groups of this size.
std::size_t FilesWrittenTogether();

// The path of `name` in `folder`, as messages show it.
std::string PathInFolder(const std::string& folder, const std::string& name);

// Writes each file to PathInFolder(folder, name) with the promises of WriteFileSafely: each
// file is complete or untouched, keeps its identity, is on the disk when its `error` is null,
// and an interrupt (once RemoveUnfinishedFilesOnInterrupt has run) leaves no temporary file.
// Each file's outcome is left in its `error`; nothing is thrown, and a failure of one file
// (running out of memory or of descriptors included) leaves the others to be written. At most
// kMaxFilesPerFolderWrite files.
void WriteFilesSafely(const std::string& folder, std::span<FileToWrite> files);
