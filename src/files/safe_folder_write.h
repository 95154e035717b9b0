// Writing many files into one folder, each as safely as WriteFileSafely writes one, with one
// wait for the disk for all of them.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <vector>

class TemporaryFile;

// The most files one group takes: each holds a temporary file open until its rename, and when
// the file system names temporary files from the start, registered for removal on an interrupt.
constexpr std::size_t kMaxFilesPerFolderWrite = 1024;

// How many files one group writes with a single wait for the disk: as many temporary files as
// the process's descriptor limit lets it hold open together, at most kMaxFilesPerFolderWrite.
std::size_t FilesWrittenTogether();

// The path of `name` in `folder`, as messages show it.
std::string PathInFolder(const std::string& folder, const std::string& name);

// Told at once of each file of a FolderWrite that is not written (or whose name is not known to
// be kept), with what WriteFileSafely would have thrown for it: a FileError, or std::bad_alloc
// when memory ran out. Called inside the handler of that exception, which lives only for the
// call, so a listener that keeps anything keeps its message, not the exception.
class FolderWriteFailures {
 public:
  virtual void failed(std::size_t file, const std::exception& error) noexcept = 0;

 protected:
  ~FolderWriteFailures() = default;
};

// The files of one folder, written as they come and put in place together. Each file is complete
// or untouched, keeps its identity, and is on the disk, under its name, once finish() has returned
// without reporting it; an interrupt (once RemoveUnfinishedFilesOnInterrupt has run) leaves no
// temporary file, and where the file system makes unnamed temporary files, neither does SIGKILL
// (but for the one being renamed). Nothing is thrown: a failure of one file (running out of
// memory or of descriptors included) is reported and leaves the others to be written.
//
// A file's bytes go to its temporary file in add() and are not kept: the write holds names and
// descriptors only. Up to kMaxFilesPerFolderWrite files between two finish() calls.
class FolderWrite {
 public:
  FolderWrite(const std::string& folder, FolderWriteFailures& failures);
  // Files added since the last finish() are dropped: their temporary files are removed and their
  // targets untouched.
  ~FolderWrite();
  FolderWrite(const FolderWrite&) = delete;
  FolderWrite& operator=(const FolderWrite&) = delete;

  // Writes `bytes` as the file `name` (a name in the folder, no slash), known to the listener as
  // `file`: to its temporary file now, or, when it does not go by a rename (the rule of
  // PrepareReplacement), by WriteFileSafely itself, with its own flush, its in-place writing and
  // its exact errors.
  void add(std::size_t file, const std::string& name, std::span<const std::uint8_t> bytes) noexcept;

  // Flushes the files added, renames each over its target and flushes the folder. A file whose
  // flush, rename or folder flush fails is reported.
  void finish() noexcept;

 private:
  // A file whose temporary file is written, waiting for its flush and rename.
  struct Pending {
    std::size_t file;
    std::string name;
    std::unique_ptr<TemporaryFile> temporary;
  };
  void writeAlone(std::size_t file, const std::string& name,
                  std::span<const std::uint8_t> bytes) noexcept;
  void keepADescriptorSpare() noexcept;
  void putInPlace() noexcept;
  void flushFolder() noexcept;

  const std::string folder_;
  FolderWriteFailures& failures_;
  int folderFd_ = -1;
  std::vector<Pending> pending_;
  std::vector<std::size_t> renamed_;  // files renamed since the folder's last flush
  std::size_t openTogether_;
};

struct FileToWrite {
  std::string name;  // a name in the folder, no slash
  std::vector<std::uint8_t> bytes;
  // Set by WriteFilesSafely: null when the file was written, otherwise what WriteFileSafely
  // would have thrown for it (a FileError, or std::bad_alloc when memory ran out).
  std::exception_ptr error;
};

// The files written by one FolderWrite, each outcome left in its `error`. At most
// kMaxFilesPerFolderWrite files.
void WriteFilesSafely(const std::string& folder, std::span<FileToWrite> files);
