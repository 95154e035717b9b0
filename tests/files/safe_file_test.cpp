/*
 * Writes real files in a fresh TemporaryFolder and checks what is left on disk: the bytes, the
 * owner, group, mode and link count, and the folder's list of names, which would show a forgotten
 * temporary file. The tests expect an ordinary file to be replaced, but a file with a second hard
 * link, an owner the writer cannot give, or a folder that takes no new file to be written in
 * place. ErrorOf turns a FileError into text, so that ErrorAs and ErrorUnderSizeLimit can hand it
 * back from a child process whose account or limits were changed. Set-up has to be finished before
 * that child starts, and the parent inspects the result afterwards. Tests that need root or a
 * second group skip themselves without it.
 */
#include "files/safe_file.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <limits.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "codecs/file_error.h"
#include "pipeline/icon_save.h"
#include "support/accounts.h"
#include "support/child_process.h"
#include "support/temporary_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Two samples with different seeds differ at every position they share, because the step of 13 is
// the same in both. A file that mixes old and new bytes therefore equals neither. Seed 1 gives 1,
// 14, 27 and so on, wrapping at 256.
Bytes Sample(std::size_t size, std::uint8_t seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::uint8_t>(seed + i * 13);
  return bytes;
}

// An empty result means that the write returned normally. Only a FileError becomes text; another
// exception passes through to the caller.
std::string ErrorOf(const std::string& path, const Bytes& bytes) {
  try {
    WriteFileSafely(path, bytes);
  } catch (const FileError& e) {
    return e.what();
  }
  return "";
}

// The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky. The
// structure starts zeroed, so a path that stat cannot examine gives 0, which no test here expects.
// Links are followed.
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
  // The complete listing also proves that no temporary file stayed beside the new one.
  EXPECT_EQ(folder.names(), std::vector<std::string>{"new.ico"});
}

TEST(WriteFileSafely, ReplacesAnExistingFileAndKeepsItsMode) {
  TemporaryFolder folder;
  const std::string path = folder / "old.ico";
  // Writing 766 bytes over 5000 without cutting the file would leave 4234 old bytes at its end,
  // and the comparison would fail.
  WriteBytes(path, Sample(5000, 2));  // longer than the new contents
  // Under the common umask 022 a new file would get 0644, so 0640 can be told apart from a mode
  // that was not carried over.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const Bytes bytes = Sample(766, 3);
  WriteFileSafely(path, bytes);
  EXPECT_EQ(ReadBytes(path), bytes);
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"old.ico"});
}

// Gives the text stored in the link, without resolving it. Through the error code a path that is
// not a link gives an empty string instead of throwing, so a link replaced by a regular file shows
// up as a mismatch.
std::string LinkTarget(const std::string& link) {
  std::error_code ec;
  return std::filesystem::read_symlink(link, ec).string();
}

TEST(WriteFileSafely, SymbolicLinkIsFollowedToTheFileItNames) {
  TemporaryFolder folder;
  std::filesystem::create_directory(folder / "icons");
  WriteBytes(folder / "icons/target.ico", Sample(10, 4));
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // name, what it names
    std::string written;                                     // the file that gets the bytes
  };
  // Each case writes to link.ico. Relative targets count from the folder of the link, and links
  // are created in the order listed, which works for a chain because a symbolic link may name
  // something that does not exist yet.
  const Case cases[] = {
      {"to an existing file", {{"link.ico", "icons/target.ico"}}, "icons/target.ico"},
      {"dangling: creates the file", {{"link.ico", "icons/missing.ico"}}, "icons/missing.ico"},
      {"a chain ending dangling",
       {{"link.ico", "second.ico"}, {"second.ico", "icons/missing.ico"}},
       "icons/missing.ico"},
      {"absolute", {{"link.ico", folder / "icons/target.ico"}}, "icons/target.ico"},
  };
  for (const Case& c : cases) {
    for (const auto& [name, target] : c.links)
      std::filesystem::create_symlink(target, folder / name);
    const Bytes bytes = Sample(766, 5);
    EXPECT_EQ(ErrorOf(folder / "link.ico", bytes), "") << c.name;
    EXPECT_EQ(ReadBytes(folder / c.written), bytes) << c.name;
    // Every link must still hold its own text: renaming a new file over link.ico would deliver the
    // right bytes but destroy the link.
    for (const auto& [name, target] : c.links)
      EXPECT_EQ(LinkTarget(folder / name), target) << c.name;
    for (const auto& [name, target] : c.links)
      std::filesystem::remove(folder / name);
    // Removing a file that is not there is no error, so this serves the cases that wrote to
    // target.ico too. It has to come before the count below, which expects target.ico alone and so
    // catches a temporary file left in the target's folder.
    std::filesystem::remove(folder / "icons/missing.ico");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"icons"}) << c.name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "icons"), {}), 1)
        << c.name;
  }
}

TEST(WriteFileSafely, LinkLoopOrLinkIntoAMissingFolderIsUncreatableAndStaysAsItWas) {
  TemporaryFolder folder;
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;
  };
  // Each case includes a.ico, the path that is written. In the loops no file is ever reached; in
  // the last case the link resolves, but to a folder that does not exist.
  const Case cases[] = {
      {"a loop of two", {{"a.ico", "b.ico"}, {"b.ico", "a.ico"}}},
      {"a link to itself", {{"a.ico", "a.ico"}}},
      {"into a missing folder", {{"a.ico", "no/such/folder.ico"}}},
  };
  for (const Case& c : cases) {
    for (const auto& [name, target] : c.links)
      std::filesystem::create_symlink(target, folder / name);
    const std::string path = folder / "a.ico";
    // The message carries the path the caller gave, not the target of the link.
    EXPECT_EQ(ErrorOf(path, Sample(766, 6)), "Cannot create file " + path) << c.name;
    for (const auto& [name, target] : c.links) {
      EXPECT_TRUE(std::filesystem::is_symlink(folder / name)) << c.name;
      EXPECT_EQ(LinkTarget(folder / name), target) << c.name;
    }
    // As many names as links means that nothing was added, for example 2 after the loop of two.
    EXPECT_EQ(folder.names().size(), c.links.size()) << c.name;
    for (const auto& [name, target] : c.links)
      std::filesystem::remove(folder / name);
  }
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
    // The path is appended unchanged, so the empty path gives the message with nothing after its
    // final space.
    EXPECT_EQ(ErrorOf(c.path, Sample(766, 6)), "Cannot create file " + c.path) << c.name;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"a folder.ico"}) << c.name;
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder / "a folder.ico"));
}

// What a replacement could silently change. The inode and link count show whether two names still
// lead to one file.
struct FileStatus {
  uid_t owner;
  gid_t group;
  mode_t mode;
  nlink_t links;
  ino_t inode;
};

FileStatus StatusOf(const std::string& path) {
  struct stat s {};
  ::stat(path.c_str(), &s);
  return {s.st_uid, s.st_gid, s.st_mode & 07777, s.st_nlink, s.st_ino};
}

// A new file, named directly or by a dangling link.
TEST(WriteFileSafely, NewFileGetsTheModeTheUmaskGives) {
  // The expected modes are 0644 for mask 022, 0600 for 077 and 0664 for 002.
  for (const mode_t mask : {022, 077, 002}) {
    TemporaryFolder folder;
    std::filesystem::create_symlink("named.ico", folder / "link.ico");
    // The umask belongs to the whole process, so it is changed only around the two writes and put
    // back before anything is checked. The folder and link are made earlier, under the usual mask.
    const mode_t previous = ::umask(mask);
    WriteFileSafely(folder / "new.ico", Sample(766, 20));
    WriteFileSafely(folder / "link.ico", Sample(766, 20));
    ::umask(previous);
    EXPECT_EQ(ModeOf(folder / "new.ico"), 0666u & ~mask) << std::oct << mask;
    EXPECT_EQ(ModeOf(folder / "named.ico"), 0666u & ~mask) << std::oct << mask;
  }
}

// The error of WriteFileSafely(path, bytes) in a child process running as `account`.
std::string ErrorAs(const Account& account, const std::string& path, const Bytes& bytes) {
  // A child is used because dropping root cannot be undone, and the remaining tests still need the
  // original account.
  return child_process::RunInChild([&] {
    // This text matches no expected error, so a failed change of account fails the test instead of
    // letting it run as root.
    if (!Become(account)) return std::string("could not drop root");
    return ErrorOf(path, bytes);
  });
}

// As an unprivileged owner of the folder and everything in it (UnprivilegedAccount).
std::string ErrorOfUnprivileged(const TemporaryFolder& folder, const std::string& path,
                                const Bytes& bytes) {
  // Root ignores permission bits, so the tests of read-only files and folders would prove nothing
  // if the write ran as root. Ownership is handed over here, after the caller has created its
  // files and set their modes.
  const Account account = UnprivilegedAccount();
  if (!GiveTo(folder.path(), account)) return "chown failed";
  return ErrorAs(account, path, bytes);
}

TEST(WriteFileSafely, ReplacingKeepsOwnerGroupModeAndLinkCount) {
  TemporaryFolder folder;
  const std::string path = folder / "old.ico";
  WriteBytes(path, Sample(100, 21));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  // Only root may give a file away. The numbers 1001 and 2000 differ from root's own, so a
  // replacement that kept the writer's owner or group would be noticed; for other users the test
  // compares with their own.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(path.c_str(), 1001, 2000), 0);
  }
  // Read after the chown, so that it holds the owner and group the write has to preserve.
  const FileStatus before = StatusOf(path);
  const Bytes bytes = Sample(766, 22);
  WriteFileSafely(path, bytes);
  const FileStatus after = StatusOf(path);
  EXPECT_EQ(ReadBytes(path), bytes);
  EXPECT_EQ(after.owner, before.owner);
  EXPECT_EQ(after.group, before.group);
  EXPECT_EQ(after.mode, 0640u);
  EXPECT_EQ(after.links, 1u);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"old.ico"});
}

// A file we own whose group is another of our groups: a new file gets our own group, so the
// replacement must be given the file's.
TEST(WriteFileSafely, ReplacingKeepsTheGroupOfAFileWeOwn) {
  const Account account = UnprivilegedAccount();
  const std::optional<gid_t> group = SecondGroupOf(account);
  if (!group) GTEST_SKIP() << "needs root, or a user with a second group";
  TemporaryFolder folder;
  const std::string path = folder / "grouped.ico";
  WriteBytes(path, Sample(100, 29));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(GiveTo(folder.path(), account));
  // Comes after GiveTo, which covers everything in the folder and could otherwise overwrite the
  // group set here. An owner may give a file to another of their own groups, so this step works
  // without root.
  ASSERT_EQ(::chown(path.c_str(), account.user, *group), 0);
  const Bytes bytes = Sample(766, 30);
  EXPECT_EQ(ErrorAs(account, path, bytes), "");
  const FileStatus after = StatusOf(path);
  EXPECT_EQ(ReadBytes(path), bytes);
  EXPECT_EQ(after.owner, account.user);
  EXPECT_EQ(after.group, *group);
  EXPECT_EQ(after.mode, 0640u);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"grouped.ico"});
}

TEST(WriteFileSafely, HardLinkedFileIsWrittenInPlaceAndStaysOneFile) {
  TemporaryFolder folder;
  const std::string first = folder / "h1.ico";
  const std::string second = folder / "h2.ico";
  WriteBytes(first, Sample(5000, 23));  // longer than the new contents
  ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);
  const Bytes bytes = Sample(766, 24);
  WriteFileSafely(first, bytes);
  EXPECT_EQ(ReadBytes(first), bytes);
  // Putting a new file under the first name would leave the second with the old 5000 bytes and
  // each with a link count of 1. Equal contents, a count of 2 and one inode together rule that
  // out.
  EXPECT_EQ(ReadBytes(second), bytes);
  EXPECT_EQ(StatusOf(first).links, 2u);
  EXPECT_EQ(StatusOf(first).inode, StatusOf(second).inode);
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"h1.ico", "h2.ico"}));
}

// One account writes over another's file in a folder they share through a group: the folder
// takes the member's new file, but the member cannot give it the owner, so the file is written
// in place and stays its owner's and the group's.
TEST(WriteFileSafely, GroupMemberWritingAnotherOwnersFileKeepsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to set up two accounts";
  TemporaryFolder folder;
  // The second account needs to pass through this folder to reach the shared one, whatever mode it
  // was created with.
  ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
  const std::string shared = folder / "shared";
  ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
  ASSERT_EQ(::chown(shared.c_str(), 0, 2000), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 0775), 0);  // whatever the umask
  const std::string path = shared + "/team.ico";
  WriteBytes(path, Sample(100, 25));
  ASSERT_EQ(::chown(path.c_str(), 1001, 2000), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0660), 0);

  const Bytes bytes = Sample(766, 26);
  // User 1002 reaches the file only through group 2000, as mode 0660 gives others nothing. The
  // same group may create files in the shared folder, whose mode is 0775.
  EXPECT_EQ(ErrorAs({1002, 1002, {2000}}, path, bytes), "");
  const FileStatus after = StatusOf(path);
  EXPECT_EQ(ReadBytes(path), bytes);
  EXPECT_EQ(after.owner, 1001u);
  EXPECT_EQ(after.group, 2000u);
  EXPECT_EQ(after.mode, 0660u);
  EXPECT_EQ(after.links, 1u);
  // The first entry is team.ico and the next check counts one entry, so together they show that no
  // temporary file remains.
  EXPECT_EQ(std::filesystem::directory_iterator(shared)->path().filename(), "team.ico");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared), {}), 1);
}

TEST(WriteFileSafely, FolderThatTakesNoNewFileGetsTheWritableFileWrittenInPlace) {
  TemporaryFolder folder;
  const std::string path = folder / "x.ico";
  WriteBytes(path, Sample(100, 7));
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  // Without the write bit on the folder no temporary file can be created in it or renamed over
  // x.ico, while mode 0644 still lets the owner write the file itself.
  ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
  const Bytes bytes = Sample(766, 8);
  // Afterwards the folder gets its write bit back, since entries cannot be removed from a folder
  // without it.
  EXPECT_EQ(ErrorOfUnprivileged(folder, path, bytes), "");
  ::chmod(folder.path().c_str(), 0755);
  EXPECT_EQ(ReadBytes(path), bytes);
  EXPECT_EQ(ModeOf(path), 0644u);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"x.ico"});
}

TEST(WriteFileSafely, FolderThatTakesNoNewFileCannotGetANewOne) {
  TemporaryFolder folder;
  // Here there is no existing file to fall back on, so writing in place is not possible and the
  // save has to fail.
  ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
  const std::string path = folder / "new.ico";
  EXPECT_EQ(ErrorOfUnprivileged(folder, path, Sample(766, 9)), "Cannot create file " + path);
  ::chmod(folder.path().c_str(), 0755);
  EXPECT_EQ(folder.names(), std::vector<std::string>{});
}

// With the system's protection of links in shared sticky folders, a link another user planted
// there is not followed.
TEST(WriteFileSafely, LinkTheSystemRefusesToFollowIsUncreatable) {
  // When the setting cannot be read the value stays 0, and the test is skipped.
  std::ifstream setting("/proc/sys/fs/protected_symlinks");
  int protectedLinks = 0;
  setting >> protectedLinks;
  if (::geteuid() != 0 || protectedLinks != 1)
    GTEST_SKIP() << "needs root and fs.protected_symlinks = 1";
  TemporaryFolder folder;
  // The system's rule applies to folders that are both sticky and writable by all. In those a link
  // is followed only if it belongs to the user following it or to the folder's owner. Here the
  // folder is root's, the link is 1001's and the writer is 1002, so it is refused.
  ASSERT_EQ(::chmod(folder.path().c_str(), 01777), 0);
  const std::string victim = folder / "victim.ico";
  const Bytes old = Sample(100, 27);
  WriteBytes(victim, old);
  // The writer owns the victim and could write it directly, which leaves the link as the only
  // reason for the refusal.
  ASSERT_EQ(::chown(victim.c_str(), 1002, 1002), 0);
  const std::string link = folder / "planted.ico";
  std::filesystem::create_symlink(victim, link);
  // lchown changes the link itself; chown would follow it and give the victim to 1001.
  ASSERT_EQ(::lchown(link.c_str(), 1001, 1001), 0);
  EXPECT_EQ(ErrorAs({1002, 1002, {}}, link, Sample(766, 28)), "Cannot create file " + link);
  EXPECT_EQ(ReadBytes(victim), old);
  EXPECT_EQ(LinkTarget(link), victim);
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"planted.ico", "victim.ico"}));
}

TEST(WriteFileSafely, ReadOnlyFileIsNotReplaced) {
  TemporaryFolder folder;
  const std::string path = folder / "old.ico";
  const Bytes old = Sample(100, 9);
  WriteBytes(path, old);
  // The folder stays writable, so a rename could replace this file despite its mode. The test
  // demands that the missing write permission on the file is respected.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  EXPECT_EQ(ErrorOfUnprivileged(folder, path, Sample(766, 10)), "Cannot create file " + path);
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"old.ico"});
}

// The error of writing `bytes` to `path` in a child process whose file size limit is `limit`
// bytes, with SIGXFSZ ignored so that the write fails instead of ending the process.
std::string ErrorUnderSizeLimit(const std::string& path, const Bytes& bytes, rlim_t limit) {
  // The limit and the ignored signal would last for the rest of the process, and without privilege
  // a lowered hard limit cannot be raised again, so both are confined to a child.
  return child_process::RunInChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit sizeLimit{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &sizeLimit);
    return ErrorOf(path, bytes);
  });
}

// A write that fails part-way: a child process whose file size limit is below the file's size
// (with SIGXFSZ ignored, so that the write fails instead of ending the process).
TEST(WriteFileSafely, WriteFailingPartWayLeavesTheOldFileByteForByte) {
  TemporaryFolder folder;
  const std::string path = folder / "old.ico";
  const Bytes old = Sample(700, 11);
  WriteBytes(path, old);

  // The limit allows 100 of the 766 bytes. The old file must not have been touched by then, and
  // the unfinished temporary file must be gone.
  EXPECT_EQ(ErrorUnderSizeLimit(path, Sample(766, 12), 100), "Stream write error");
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"old.ico"});
}

// A hard-linked file is written in place; a write that fails there puts the old content back.
TEST(WriteFileSafely, WriteInPlaceFailingPartWayPutsTheOldContentBack) {
  TemporaryFolder folder;
  const std::string path = folder / "h1.ico";
  // The size equals the limit used below. The new content can overwrite all 700 old bytes before
  // it fails, so they have to be written back from a copy, and the same limit still has room for
  // exactly that.
  const Bytes old = Sample(700, 13);
  WriteBytes(path, old);
  ASSERT_EQ(::link(path.c_str(), (folder / "h2.ico").c_str()), 0);

  // The old content fits the limit, the new does not.
  EXPECT_EQ(ErrorUnderSizeLimit(path, Sample(766, 14), 700), "Stream write error");
  EXPECT_EQ(ReadBytes(path), old);
  // Two links show that the file was written in place and not swapped for a restored copy.
  EXPECT_EQ(StatusOf(path).links, 2u);
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"h1.ico", "h2.ico"}));
}

// Near the system's limit on path length only the target's path counts, not the longer path the
// temporary file would have.
TEST(WriteFileSafely, PathNearTheLengthLimitIsWritten) {
  TemporaryFolder folder;
  // The name has 70 characters.
  const std::string name = std::string(66, 'n') + ".ico";
  std::string deepest = folder.path().string();
  // Folders of up to 200 bytes each, so that the file's path is exactly 4090 bytes long.
  for (std::size_t left = 4090 - deepest.size() - 1 - name.size(); left > 0;) {
    // One character of what is left goes to the separator. With a folder path of 20, 3999 are
    // left: 19 rounds of 201 use 3819, and the last round takes a name of 179 and its separator.
    std::size_t length = std::min<std::size_t>(200, left - 1);
    // With 202 left, a name of 200 would leave 1. Shortened to 199 it leaves 2, enough for a
    // separator and a name of one letter.
    if (left - (length + 1) == 1) --length;  // never leave room for a "/" alone
    deepest += "/" + std::string(length, 'd');
    left -= length + 1;
    ASSERT_EQ(::mkdir(deepest.c_str(), 0755), 0) << deepest.size();
  }
  const std::string path = deepest + "/" + name;
  // Linux takes paths of up to 4095 characters, so a temporary path more than 5 characters longer
  // than this one would be refused.
  ASSERT_EQ(path.size(), 4090u);
  WriteBytes(path, Sample(100, 15));
  const Bytes bytes = Sample(766, 16);
  EXPECT_EQ(ErrorOf(path, bytes), "");
  EXPECT_EQ(ReadBytes(path), bytes);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(deepest), {}), 1);
  ::unlink(path.c_str());
  // With the file removed the same path now goes through creation instead of replacement.
  EXPECT_EQ(ErrorOf(path, bytes), "") << "a new file";
  EXPECT_EQ(ReadBytes(path), bytes);
}

// A name of the longest length the system takes: the temporary file's name is shortened to fit.
TEST(WriteFileSafely, NameOfTheLongestLengthIsWritten) {
  TemporaryFolder folder;
  // The name fills NAME_MAX exactly, so adding even one character for a temporary name would make
  // it too long.
  const std::string path = folder / (std::string(NAME_MAX - 4, 'n') + ".ico");
  const Bytes bytes = Sample(766, 31);
  EXPECT_EQ(ErrorOf(path, bytes), "") << "a new file";
  EXPECT_EQ(ReadBytes(path), bytes);
  const Bytes next = Sample(766, 32);
  EXPECT_EQ(ErrorOf(path, next), "") << "over the old one";
  EXPECT_EQ(ReadBytes(path), next);
  EXPECT_EQ(folder.names().size(), 1u);
}

// A dangling link whose target path, taken from the link's folder, is longer than the system
// takes: the save fails and leaves nothing behind.
TEST(WriteFileSafely, DanglingLinkPastThePathLimitLeavesNothingBehind) {
  TemporaryFolder folder;
  std::string relative;
  // Each level is made by its own call while the path is still short enough. The 20 names and 19
  // separators come to 4019 characters.
  for (int i = 0; i < 20; ++i) {
    relative += (i == 0 ? "" : "/") + std::string(200, 'd');
    ASSERT_EQ(::mkdir((folder / relative).c_str(), 0755), 0) << relative.size();
  }
  const std::string deepest = folder / relative;
  relative += "/" + std::string(60, 'm') + ".ico";
  // The link's text is 4084 characters, 65 more than the folders. It fits in a link, but joined to
  // the temporary folder's path it passes the limit; the two assertions keep the test from running
  // with lengths that miss this case.
  ASSERT_LT(relative.size(), std::size_t{PATH_MAX});  // a link can hold it
  ASSERT_GE(folder.path().string().size() + 1 + relative.size(), std::size_t{PATH_MAX});
  const std::string link = folder / "link.ico";
  std::filesystem::create_symlink(relative, link);
  EXPECT_EQ(ErrorOf(link, Sample(766, 33)), "Cannot create file " + link);
  EXPECT_EQ(LinkTarget(link), relative);
  // The folder the link leads to is itself still reachable, so a temporary file left there would
  // be counted.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(deepest), {}), 0);
  EXPECT_EQ(folder.names(), (std::vector<std::string>{std::string(200, 'd'), "link.ico"}));
}

TEST(SaveIconFile, IconWithoutAnImageTouchesNoFile) {
  TemporaryFolder folder;
  const std::string existing = folder / "existing.ico";
  const Bytes old = Sample(766, 13);
  WriteBytes(existing, old);
  // The existing file must keep its bytes, and the new name must not appear at all, not even as an
  // empty file.
  for (const std::string& path : {existing, folder / "new.ico"}) {
    try {
      SaveIconFile(Icon{}, path);
      // Records the failure without leaving the loop, so the second path is still tried.
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_STREQ(e.what(), "Icon image is not valid");
    }
  }
  EXPECT_EQ(ReadBytes(existing), old);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"existing.ico"});
}

TEST(SaveIconFile, SavingTheSameIconTwiceGivesIdenticalFiles) {
  // In an icon a white mask pixel with black colour is transparent, and a black mask pixel shows
  // the colour. This gives one yellow pixel at (3, 4) on a transparent ground.
  Raster colour(32, 32, clBlack);
  colour.setPixel(3, 4, clYellow);
  Raster mask(32, 32, clWhite);
  mask.setPixel(3, 4, clBlack);
  const Icon icon(IconImage{mask, colour});
  TemporaryFolder folder;
  SaveIconFile(icon, folder / "a.ico");
  SaveIconFile(icon, folder / "b.ico");
  const Bytes first = ReadBytes(folder / "a.ico");
  EXPECT_EQ(first.size(), 766u);
  // Bytes that vary from one save to the next, such as uninitialised padding, would make the two
  // files differ.
  EXPECT_EQ(first, ReadBytes(folder / "b.ico"));
  // The third save replaces a file instead of creating one, and has to give the same bytes.
  SaveIconFile(icon, folder / "a.ico");  // over itself
  EXPECT_EQ(ReadBytes(folder / "a.ico"), first);
}

}  // namespace
