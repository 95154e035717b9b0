/*
 * Saves bytes and icons to real files in a temporary folder made for each test, then compares
 * contents, mode and folder listing with what was expected. The listing is compared whole, so a
 * leftover working file fails a test as surely as wrong bytes do. Errors arrive as PlatformError,
 * and ErrorOf turns them into text. Saves that need a dropped root identity or a file size limit
 * run in a forked child, because both apply to a whole process. The child reports back through a
 * pipe or its exit status.
 */
#include "icon/formats/safe_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "icon/icon_save.h"
#include "platform/platform_error.h"
#include "support/temporary_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Byte i is seed + 13 * i modulo 256, so Sample(766, 1) starts 1, 14, 27. Samples with different
// seeds differ at every position, which keeps old and new contents from being mistaken for each
// other.
Bytes Sample(std::size_t size, std::uint8_t seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::uint8_t>(seed + i * 13);
  return bytes;
}

// An empty result means that nothing was thrown. An exception of another type is not caught here
// and leaves the function.
std::string ErrorOf(const std::string& path, const Bytes& bytes) {
  try {
    WriteFileSafely(path, bytes);
  } catch (const PlatformError& e) {
    return e.what();
  }
  return "";
}

// The mask drops the file type bits, so a regular file with mode 0640 gives exactly 0640. The
// struct starts zeroed, so a failed stat gives 0.
mode_t ModeOf(const std::string& path) {
  struct stat s {};
  ::stat(path.c_str(), &s);
  return s.st_mode & 07777;
}

TEST(WriteFileSafely, CreatesANewFileWithExactlyTheBytes) {
  TemporaryFolder folder;
  const std::string path = folder / "new.ico";
  const Bytes bytes = Sample(766, 1);
  WriteFileSafely(path, bytes);
  EXPECT_EQ(ReadBytes(path), bytes);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"new.ico"});
}

TEST(WriteFileSafely, ReplacesAnExistingFileAndKeepsItsMode) {
  TemporaryFolder folder;
  const std::string path = folder / "old.ico";
  WriteBytes(path, Sample(5000, 2));  // longer than the new contents
  // A new file commonly gets 0644 under umask 022, so 0640 shows whether the old mode was really
  // carried over.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const Bytes bytes = Sample(766, 3);
  WriteFileSafely(path, bytes);
  EXPECT_EQ(ReadBytes(path), bytes);
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"old.ico"});
}

TEST(WriteFileSafely, WritesThroughASymbolicLink) {
  TemporaryFolder folder;
  const std::string target = folder / "target.ico";
  const std::string link = folder / "link.ico";
  WriteBytes(target, Sample(10, 4));
  std::filesystem::create_symlink(target, link);
  const Bytes bytes = Sample(766, 5);
  WriteFileSafely(link, bytes);
  // A save that renamed a new file onto the link's own path would leave a regular file here and
  // the old 10 bytes in the target.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadBytes(target), bytes);
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"link.ico", "target.ico"}));
}

TEST(WriteFileSafely, UncreatableFilesAreReportedWithTheirPathAndNothingIsWritten) {
  TemporaryFolder folder;
  std::filesystem::create_directory(folder / "a folder.ico");
  struct Case {
    const char* name;
    std::string path;
  };
  const Case cases[] = {
      {"missing folder", folder / "missing/icon.ico"},
      {"a folder in the way", folder / "a folder.ico"},
      {"path ending in a separator", folder / "sub/"},
      {"empty path", ""},
  };
  for (const Case& c : cases) {
    // The message repeats the path as it was passed in; for the empty path it ends right after
    // "file ".
    EXPECT_EQ(ErrorOf(c.path, Sample(766, 6)), "Cannot create file " + c.path) << c.name;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"a folder.ico"}) << c.name;
  }
  // The listing above shows names only, so this makes sure the entry is still a folder and not a
  // file of that name.
  EXPECT_TRUE(std::filesystem::is_directory(folder / "a folder.ico"));
}

// Permissions bind only a user without privileges. Run as root (as CI does), the save runs in a
// child process that has given up root for an unprivileged user who owns the folder.
constexpr uid_t kUnprivileged = 65534;

std::string ErrorOfUnprivileged(const TemporaryFolder& folder, const std::string& path,
                                const Bytes& bytes) {
  // Without root the permission bits already bind this process, so no child is needed.
  if (::geteuid() != 0) return ErrorOf(path, bytes);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
    if (::lchown(entry.path().c_str(), kUnprivileged, kUnprivileged) != 0) return "chown failed";
  // The unprivileged user becomes the owner, so a refusal comes from the mode bits the test has
  // set and not from foreign ownership.
  if (::chown(folder.path().c_str(), kUnprivileged, kUnprivileged) != 0) return "chown failed";
  int channel[2];
  if (::pipe(channel) != 0) return "pipe failed";
  const pid_t child = ::fork();
  // The child ends with _exit, so it neither returns into the test runner nor runs destructors for
  // objects it shares with the parent.
  if (child == 0) {
    ::close(channel[0]);
    std::string error = "could not drop root";
    // The group goes first: once the user id has changed, the process may no longer change its
    // group. If either call fails, the preset text is sent and matches no expected message.
    if (::setgid(kUnprivileged) == 0 && ::setuid(kUnprivileged) == 0) error = ErrorOf(path, bytes);
    (void)!::write(channel[1], error.data(), error.size());
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string error;
  char buffer[256];
  // read returns 0 only when every write end is closed, which is why the parent has closed its own
  // copy before this loop.
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
    error.append(buffer, n);
  ::close(channel[0]);
  ::waitpid(child, nullptr, 0);
  return error;
}

TEST(WriteFileSafely, FolderWithoutWritePermissionKeepsTheOldFile) {
  TemporaryFolder folder;
  const std::string path = folder / "old.ico";
  const Bytes old = Sample(100, 7);
  WriteBytes(path, old);
  // Mode 0555 still lets entries be looked up and read, but none can be added, removed or renamed.
  ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
  EXPECT_EQ(ErrorOfUnprivileged(folder, path, Sample(766, 8)), "Cannot create file " + path);
  ::chmod(folder.path().c_str(), 0755);
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"old.ico"});
}

TEST(WriteFileSafely, ReadOnlyFileIsNotReplaced) {
  TemporaryFolder folder;
  const std::string path = folder / "old.ico";
  const Bytes old = Sample(100, 9);
  WriteBytes(path, old);
  // The folder stays writable, so a rename over the file would be allowed by the system. The
  // refusal has to come from the mode of the file itself.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  EXPECT_EQ(ErrorOfUnprivileged(folder, path, Sample(766, 10)), "Cannot create file " + path);
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"old.ico"});
}

// A write that fails part-way: a child process whose file size limit is below the file's size
// (with SIGXFSZ ignored, so that the write fails instead of ending the process).
TEST(WriteFileSafely, WriteFailingPartWayLeavesTheOldFileByteForByte) {
  TemporaryFolder folder;
  const std::string path = folder / "old.ico";
  const Bytes old = Sample(700, 11);
  WriteBytes(path, old);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // At 100 bytes the file can still be created, but the 766 bytes cannot all be written. The old
    // 700 bytes were written before the fork, outside the limit.
    const rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::string error = ErrorOf(path, Sample(766, 12));
    ::_exit(error == "Stream write error" ? 0 : error.empty() ? 2 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit code has a meaning only if the child ended by itself; a child killed by a signal
  // fails here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no error, 3: another error";
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"old.ico"});
}

TEST(SaveIconFile, IconWithoutAnImageTouchesNoFile) {
  TemporaryFolder folder;
  const std::string existing = folder / "existing.ico";
  const Bytes old = Sample(766, 13);
  WriteBytes(existing, old);
  // The existing path shows that the check comes before any truncation, the new path that it comes
  // before any creation.
  for (const std::string& path : {existing, folder / "new.ico"}) {
    try {
      SaveIconFile(Icon{}, path);
      ADD_FAILURE() << "no error";
    } catch (const PlatformError& e) {
      EXPECT_STREQ(e.what(), "Icon image is not valid");
    }
  }
  EXPECT_EQ(ReadBytes(existing), old);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"existing.ico"});
}

TEST(SaveIconFile, SavingTheSameIconTwiceGivesIdenticalFiles) {
  Raster colour(32, 32, clBlack);
  colour.setPixel(3, 4, clYellow);
  // White in the mask is transparent and black is opaque, so only the yellow pixel at (3, 4)
  // shows.
  Raster mask(32, 32, clWhite);
  mask.setPixel(3, 4, clBlack);
  const Icon icon(IconImage{mask, colour});
  TemporaryFolder folder;
  SaveIconFile(icon, folder / "a.ico");
  SaveIconFile(icon, folder / "b.ico");
  const Bytes first = ReadBytes(folder / "a.ico");
  EXPECT_EQ(first.size(), 766u);
  EXPECT_EQ(first, ReadBytes(folder / "b.ico"));
  SaveIconFile(icon, folder / "a.ico");  // over itself
  EXPECT_EQ(ReadBytes(folder / "a.ico"), first);
}

}  // namespace
