// The recovery files: the record's bytes, this run's file under its lock, and the search for a
// dead run's drawing over real files, damaged ones and folders that cannot be used among them.
#include "files/recovery_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "codecs/icon/icon_writer.h"
#include "support/temporary_folder.h"

namespace {

RecoveryRecord Drawing(Colour cell = clRed, std::string origin = "/home/u/a.ico") {
  Raster colour(32, 32, clBlack), mask(32, 32, clBlack);
  colour.setPixel(1, 2, cell);
  return {EncodeIconFile({mask, colour}), clLime, std::move(origin)};
}

TEST(RecoveryRecord, ReadsBackWhatWasWritten) {
  for (const std::string& origin : {std::string(), std::string("/a/b\xe9.ico")}) {
    const RecoveryRecord written = Drawing(clBlue, origin);
    const std::vector<std::uint8_t> bytes = EncodeRecovery(written);
    EXPECT_EQ(bytes.size(), 16 + origin.size() + 766);
    const std::optional<RecoveryRecord> read = DecodeRecovery(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->icon, written.icon);
    EXPECT_EQ(read->transparent, clLime);
    EXPECT_EQ(read->origin, origin);
  }
}

struct Damage {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> apply;
};

TEST(RecoveryRecord, AnythingButTheExactLayoutIsRefused) {
  const std::vector<Damage> damages = {
      {"empty", [](auto& b) { b.clear(); }},
      {"cut in the header", [](auto& b) { b.resize(10); }},
      {"cut in the icon", [](auto& b) { b.pop_back(); }},
      {"a byte too many", [](auto& b) { b.push_back(0); }},
      {"another magic", [](auto& b) { b[7] = '2'; }},
      {"colour's fourth byte set", [](auto& b) { b[11] = 1; }},
      {"origin longer than the file", [](auto& b) { b[12] += 1; }},
      {"origin past the limit", [](auto& b) { b[13] = 0x20; }},
      {"a foreign icon (8 bits)", [](auto& b) { b[16 + 13 + 22 + 14] = 8; }},
      {"another colour table", [](auto& b) { b[16 + 13 + 62] ^= 1; }},
  };
  const std::vector<std::uint8_t> good = EncodeRecovery(Drawing());
  ASSERT_TRUE(DecodeRecovery(good));
  for (const Damage& damage : damages) {
    std::vector<std::uint8_t> bytes = good;
    damage.apply(bytes);
    EXPECT_FALSE(DecodeRecovery(bytes)) << damage.name;
  }
}

TEST(RecoveryFiles, ALivingRunsDrawingIsNeverOfferedAndADeadOnesIs) {
  TemporaryFolder state;
  const std::string folder = state / "deep/icondraw";  // made with the folders above it
  std::string path;
  {
    OwnRecoveryFile own(folder);
    EXPECT_EQ(own.path(), "");
    ASSERT_TRUE(own.Write(Drawing()));
    path = own.path();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(NamesInFolder(folder).size(), 2u);
    EXPECT_FALSE(FindAbandonedDrawing(folder));  // its lock is held
    EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all);
  }
  std::optional<AbandonedDrawing> found = FindAbandonedDrawing(folder);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->record().icon, Drawing().icon);
  EXPECT_EQ(found->record().origin, "/home/u/a.ico");
  EXPECT_LE(std::abs(found->changed() - std::time(nullptr)), 60);
  EXPECT_FALSE(FindAbandonedDrawing(folder));  // held while it is looked at
  found.reset();                               // "later": kept
  found = FindAbandonedDrawing(folder);
  ASSERT_TRUE(found);
  found->Discard();
  EXPECT_EQ(NamesInFolder(folder), std::vector<std::string>{});
}

TEST(RecoveryFiles, TheNewestOfTwoDeadRunsIsOfferedAndTheOtherKept) {
  TemporaryFolder state;
  std::string older;
  {
    OwnRecoveryFile first(state.path());
    ASSERT_TRUE(first.Write(Drawing(clRed)));
    older = first.path();
    OwnRecoveryFile second(state.path());
    ASSERT_TRUE(second.Write(Drawing(clBlue)));
  }
  const timespec times[2] = {{1000, 0}, {1000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, older.c_str(), times, 0), 0);
  std::optional<AbandonedDrawing> found = FindAbandonedDrawing(state.path());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->record().icon, Drawing(clBlue).icon);
  found->Discard();
  EXPECT_TRUE(std::filesystem::exists(older));
  EXPECT_EQ(NamesInFolder(state.path()).size(), 2u);
}

// Each write swaps a complete record into place; the one before becomes the scratch file.
TEST(RecoveryFiles, EachWriteReplacesTheRecordAndRemoveAllLeavesNothing) {
  TemporaryFolder state;
  OwnRecoveryFile own(state.path());
  for (const Colour colour : {clRed, clBlue, clYellow}) {
    ASSERT_TRUE(own.Write(Drawing(colour, "/x.ico")));
    const std::optional<RecoveryRecord> read = DecodeRecovery(ReadBytes(own.path()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->icon, Drawing(colour).icon);
  }
  ASSERT_TRUE(own.Write(Drawing(clRed, "")));  // a shorter record: nothing of the longer one left
  EXPECT_EQ(ReadBytes(own.path()), EncodeRecovery(Drawing(clRed, "")));
  own.Remove();
  EXPECT_EQ(NamesInFolder(state.path()).size(),
            2u);  // the lock and the scratch file stay for the run
  ASSERT_TRUE(own.Write(Drawing()));
  own.RemoveAll();
  EXPECT_EQ(NamesInFolder(state.path()), std::vector<std::string>{});
}

// Damaged, cut, foreign or oversized files of dead runs, and things that are not files, are
// passed over without a word; the files are removed, and so are dead runs' lone locks.
TEST(RecoveryFiles, BadFilesAreIgnoredAndRemoved) {
  TemporaryFolder state;
  const std::vector<std::uint8_t> good = EncodeRecovery(Drawing());
  std::vector<std::uint8_t> cut(good.begin(), good.end() - 1);
  std::vector<std::uint8_t> oversized(64 * 1024, 'x');
  std::vector<std::uint8_t> foreign(good);
  foreign[0] = 'P';
  WriteBytes(state / "cut.recovery", cut);
  WriteBytes(state / "big.recovery", oversized);
  WriteBytes(state / "foreign.recovery", foreign);
  WriteBytes(state / "empty.recovery", {});
  WriteBytes(state / "lone.lock", {});
  ASSERT_EQ(::mkfifo((state / "fifo.recovery").c_str(), 0600), 0);
  std::filesystem::create_directory(state / "folder.recovery");
  std::filesystem::create_symlink(state / "elsewhere.bin", state / "link.recovery");
  WriteBytes(state / "elsewhere.bin", good);
  EXPECT_FALSE(FindAbandonedDrawing(state.path()));
  EXPECT_EQ(NamesInFolder(state.path()),
            (std::vector<std::string>{"elsewhere.bin", "folder.recovery"}));
}

// A state folder that cannot be used costs the recovery and nothing else: nothing thrown,
// nothing found, nothing written.
TEST(RecoveryFiles, AnUnusableFolderCostsOnlyTheRecovery) {
  TemporaryFolder state;
  WriteBytes(state / "file", {1, 2, 3});
  std::filesystem::create_symlink(state / "loop", state / "loop");
  const std::string cases[] = {
      state / "file",     state / "file/icondraw", state / "loop", state / "loop/icondraw", "",
      "relative/icondraw"};
  for (const std::string& folder : cases) {
    SCOPED_TRACE(folder);
    EXPECT_FALSE(FindAbandonedDrawing(folder));
    OwnRecoveryFile own(folder);
    EXPECT_FALSE(own.Write(Drawing()));
    own.RemoveAll();
  }
  EXPECT_EQ(ReadBytes(state / "file"), (std::vector<std::uint8_t>{1, 2, 3}));
  if (::geteuid() != 0) {  // the superuser writes into a read-only folder anyway
    const std::string readOnly = state / "read-only";
    std::filesystem::create_directory(readOnly);
    ::chmod(readOnly.c_str(), 0500);
    OwnRecoveryFile own(readOnly);
    EXPECT_FALSE(own.Write(Drawing()));
    EXPECT_EQ(NamesInFolder(readOnly), std::vector<std::string>{});
  }
}

TEST(RecoveryFiles, TheFolderFollowsTheEnvironment) {
  const std::string state = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("XDG_STATE_HOME", "/s", 1);
  ::setenv("HOME", "/h", 1);
  EXPECT_EQ(RecoveryFolderFromEnvironment(), "/s/icondraw");
  ::setenv("XDG_STATE_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
  EXPECT_EQ(RecoveryFolderFromEnvironment(), "/h/.local/state/icondraw");
  ::unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(RecoveryFolderFromEnvironment(), "/h/.local/state/icondraw");
  ::unsetenv("HOME");
  EXPECT_EQ(RecoveryFolderFromEnvironment(), "");
  if (!state.empty()) ::setenv("XDG_STATE_HOME", state.c_str(), 1);
  if (!home.empty()) ::setenv("HOME", home.c_str(), 1);
}

}  // namespace
