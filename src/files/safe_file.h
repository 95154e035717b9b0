// Writing a file so that a failure never destroys what was there before, and the file keeps
// its identity: owner, group, mode and hard links.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Writes `bytes` to `path`. One call per file; a program writing many files calls it for each.
//
// The bytes go to a temporary file in the target's folder (never readable more widely than the
// final file; unnamed until its rename where the file system allows it, temporary_file.h), are
// flushed to disk and the temporary file is renamed over the target; then the folder is flushed,
// so that the new name is on the disk too (a folder that can be written but not read cannot be
// flushed, and is not). An existing target keeps its owner, group and mode; a new file gets the
// mode the umask gives. A symbolic link is followed to the file it names (a dangling link
// creates that file); a link
// loop, a link the system refuses to follow or one that leads past the system's limit on a
// path's length is "Cannot create file". On any failure the target is untouched and nothing new
// is left.
//
// When renaming would change the file's identity (the rule is PrepareReplacement's, in
// replacement.h), the target is written in place instead (rewritten from its start, cut to the
// new length and flushed): when it has more than one hard link, when its owner or group cannot be
// given to a new file, and when its folder takes no new file but the target is writable. If that
// fails part-way, the old content is written back when it can be; otherwise the file may hold part
// of the new content.
//
// Throws FileError("Cannot create file " + path) when the file cannot be created or opened
// for writing (no such folder, no permission, not a regular file) and FileError("Stream
// write error") when it cannot be written and flushed completely (disk full, size limit, I/O
// error), the folder's flush after the rename included: the new content may then be in place,
// but is not known to survive a crash.
void WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes);
