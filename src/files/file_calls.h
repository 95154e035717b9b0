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

// Flushes to disk everything written to the file system that holds `fd` (syncfs) and says
// whether all of it is known to be there. False when the flush reports an error (a writeback
// error anywhere on that file system since `fd` was opened or last asked), and without asking
// when the kernel is older than 5.8, whose syncfs does not report such errors.
bool SyncFileSystem(int fd);

// Whether a kernel release as uname gives it ("6.1.0-18-amd64") is at least major.minor.
bool KernelReleaseAtLeast(const char* release, int major, int minor);

// Flushes the folder open as `folder` (its names: a rename in it is on the disk once this
// returns true). A file system that cannot flush a folder at all (EINVAL, EBADF) counts as
// flushed, as for PostgreSQL; any other error (EIO) is a failure.
bool FlushFolder(int folder);
