// The recovery files of drawings not yet saved: one per running editor, in the state folder
// ($XDG_STATE_HOME/icondraw, else ~/.local/state/icondraw). A run's files share a stem made
// unique when the run first keeps a drawing: "STEM.lock", locked (flock) for the run's life,
// "STEM.recovery", the drawing, and ".STEM.recovery.next", where the next drawing is written
// before it is swapped into place. A recovery file whose lock no one holds is a dead run's.
//
// A recovery file, all numbers little-endian:
//   offset  size  field
//   0       8     "IDRECOV1"
//   8       4     the transparent colour: red, green, blue, 0
//   12      4     the length L of the origin, at most kMaxOriginLength
//   16      L     the origin: the file last opened or saved, empty for a new drawing
//   16+L    766   the icon Save writes (its 126 bytes of header and table exactly as Save's)
//
// Nothing here reports a failure: a state folder that cannot be read or written costs the
// recovery and nothing else.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "picture/colour.h"

constexpr std::size_t kMaxOriginLength = 4096;
constexpr std::size_t kRecoveredIconSize = 766;

struct RecoveryRecord {
  std::vector<std::uint8_t> icon;  // the 766 bytes Save writes
  Colour transparent = clWhite;
  std::string origin;
};

std::vector<std::uint8_t> EncodeRecovery(const RecoveryRecord& record);
// Nothing for bytes that are not a recovery file exactly (cut, too long, another kind of file,
// an icon not of the editor's own layout).
std::optional<RecoveryRecord> DecodeRecovery(std::span<const std::uint8_t> bytes);

// The state folder from the environment: an absolute $XDG_STATE_HOME, else $HOME/.local/state,
// with "/icondraw"; empty when neither is set.
std::string RecoveryFolderFromEnvironment();

// This run's own recovery file.
class OwnRecoveryFile {
 public:
  explicit OwnRecoveryFile(std::string folder) : folder_(std::move(folder)) {}
  // Releases the lock and keeps the files: a later start offers the drawing.
  ~OwnRecoveryFile();
  OwnRecoveryFile(const OwnRecoveryFile&) = delete;
  OwnRecoveryFile& operator=(const OwnRecoveryFile&) = delete;

  // Writes the record into the scratch file and swaps it with the recovery file in one rename
  // (RENAME_EXCHANGE; a plain rename where the file system has no exchange), so that the
  // recovery file is always one complete record; creates the folder and takes the lock first if
  // this run has none yet. False on any failure.
  bool Write(const RecoveryRecord& record);
  // Removes the recovery file; the lock stays.
  void Remove();
  // Removes the recovery file and the lock file: the run's normal end.
  void RemoveAll();

  const std::string& folder() const { return folder_; }
  // The recovery file's path, empty until the run has its lock.
  std::string path() const;

 private:
  bool TakeLock();
  void CloseFiles();

  std::string folder_;
  std::string stem_;
  int lock_ = -1;
  int folderFd_ = -1;
  int live_ = -1;     // the recovery file, once written
  int scratch_ = -1;  // the scratch file
};

// A dead run's drawing, its lock held while this object lives so that no other start offers it
// at the same time.
class AbandonedDrawing {
 public:
  AbandonedDrawing(RecoveryRecord record, std::time_t changed, std::string folder, std::string stem,
                   int lock);
  // Releases the lock and keeps the files.
  ~AbandonedDrawing();
  AbandonedDrawing(AbandonedDrawing&& other) noexcept;
  AbandonedDrawing& operator=(AbandonedDrawing&& other) noexcept;

  const RecoveryRecord& record() const { return record_; }
  std::time_t changed() const { return changed_; }
  // Removes the dead run's recovery and lock files.
  void Discard();

 private:
  RecoveryRecord record_;
  std::time_t changed_;
  std::string folder_;
  std::string stem_;
  int lock_;
};

// The most recently changed drawing of a dead run in `folder`, or nothing. Recovery files that
// are damaged, cut, too long or not regular files are removed on the way, as are the lock files
// of dead runs that left no drawing.
std::optional<AbandonedDrawing> FindAbandonedDrawing(const std::string& folder);
