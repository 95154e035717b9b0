// The batch form's waits for the disk, seen through the file calls of the real executable
// (recorded by tests/support/file_call_shim.cpp): a group of files is flushed together before
// any of them is renamed, and a flush that reports an error falls back to one flush per file.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/converter_runs.h"
#include "support/temporary_folder.h"

namespace {

using converter_runs::Bytes;
using converter_runs::Launch;
using converter_runs::Result;
using converter_runs::RunExecutable;

constexpr int kInputs = 150;

// One recorded call: its name, the paths it names and its result.
struct Call {
  std::string name;
  std::vector<std::string> paths;
  long result = 0;
};

std::vector<Call> ReadCalls(const std::string& log) {
  std::vector<Call> calls;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    for (std::string field; std::getline(parts, field, '\t');)
      fields.push_back(field);
    if (fields.size() < 3) continue;
    Call call{fields.front(), {fields.begin() + 1, fields.end() - 1}, std::stol(fields.back())};
    calls.push_back(call);
  }
  return calls;
}

// A temporary file by its name, or an unnamed one (O_TMPFILE) as /proc shows it: "#INODE
// (deleted)".
bool IsTemporary(const std::string& path) {
  const std::string name = path.substr(path.rfind('/') + 1);
  return (name.starts_with(".") && name.ends_with(".tmp")) ||
         (name.starts_with("#") && name.ends_with(" (deleted)"));
}

// What the recorded calls show about the waits for the disk.
struct Flushes {
  int fileSystem = 0;      // syncfs
  int temporaryFiles = 0;  // fsync of a temporary file
  int folder = 0;          // fsync of the output folder
  std::set<std::string> renamedTargets;
};

// Checks the order the promise rests on and counts the flushes: a temporary file is renamed only
// after a successful flush that came after its last write (its own fsync, or a syncfs of the
// file system); a file written in place is flushed after its last write; the folder is flushed
// after the last rename.
Flushes CheckOrder(const std::vector<Call>& calls, const std::string& folder,
                   const std::string& what) {
  Flushes flushes;
  std::map<std::string, bool> onDisk;  // each file written: whether its last write was flushed
  bool renamesOnDisk = true;
  for (const Call& call : calls) {
    const std::string& path = call.paths.front();
    if (call.name == "pwrite") {
      onDisk[path] = false;
    } else if (call.name == "syncfs") {
      ++flushes.fileSystem;
      if (call.result != 0) continue;
      for (auto& [written, flushed] : onDisk)
        flushed = true;
      renamesOnDisk = true;
    } else if (call.name == "fsync" || call.name == "fdatasync") {
      if (path == folder) {
        ++flushes.folder;
        renamesOnDisk = renamesOnDisk || call.result == 0;
      } else {
        flushes.temporaryFiles += IsTemporary(path);
        if (call.result == 0) onDisk[path] = true;
      }
    } else if (call.name == "linkat" && call.result == 0) {
      // An unnamed temporary file given its name: the data flushed stay flushed.
      const auto unnamed = onDisk.find(path);
      const bool flushed = unnamed != onDisk.end() && unnamed->second;
      if (unnamed != onDisk.end()) onDisk.erase(unnamed);
      onDisk[call.paths.back()] = flushed;
    } else if ((call.name == "renameat" || call.name == "rename") && call.result == 0) {
      EXPECT_TRUE(onDisk.contains(path) && onDisk[path])
          << what << ": " << path << " renamed before a flush covered its data";
      onDisk.erase(path);
      flushes.renamedTargets.insert(call.paths.back());
      renamesOnDisk = false;
    }
  }
  EXPECT_TRUE(renamesOnDisk) << what << ": the folder is not flushed after the last rename";
  for (const auto& [written, flushed] : onDisk) {
    if (IsTemporary(written))
      EXPECT_FALSE(std::filesystem::exists(written)) << what << ": " << written << " left";
    else
      EXPECT_TRUE(flushed) << what << ": " << written << " written in place but not flushed";
  }
  return flushes;
}

// kInputs bitmaps, every fifth named "lost…" (the others "kept…"), and an output folder in which
// every other output exists already; with `linked`, one more input whose output has a second
// hard link, so that it is written in place.
struct Batch {
  TemporaryFolder folder;
  std::string out = folder / "out";
  std::string log = folder / "calls.log";
  Bytes saved = converter_runs::SaveOf(converter_runs::PaletteDrawing(clWhite), clWhite);
  Bytes old = Bytes(700, 0x5A);
  std::vector<std::string> stems;
  std::vector<std::string> args;

  explicit Batch(bool linked = false) {
    std::filesystem::create_directory(out);
    out = std::filesystem::canonical(out).string();  // as /proc names the folder
    const Bytes bitmap = converter_runs::BitmapOf(converter_runs::PaletteDrawing(clWhite));
    args = {"--to", "ico", "--out-dir", out};
    for (int i = 0; i < kInputs; ++i) {
      char number[8];
      std::snprintf(number, sizeof number, "%03d", i);
      stems.push_back((i % 5 == 2 ? "lost" : "kept") + std::string(number));
    }
    if (linked) stems.push_back("linked");
    for (const std::string& stem : stems) {
      WriteBytes(folder / (stem + ".bmp"), bitmap);
      args.push_back(folder / (stem + ".bmp"));
    }
  }
  std::string output(std::size_t i) const { return out + "/" + stems[i] + ".ico"; }
  void resetOutputs() const {
    for (const auto& entry : std::filesystem::directory_iterator(out))
      std::filesystem::remove(entry.path());
    for (std::size_t i = 0; i < stems.size(); i += 2)
      WriteBytes(output(i), old);
    if (stems.back() == "linked") {
      WriteBytes(output(stems.size() - 1), old);
      std::filesystem::remove(folder / "other-link");
      std::filesystem::create_hard_link(output(stems.size() - 1), folder / "other-link");
    }
    std::filesystem::remove(log);
  }
  bool isLost(std::size_t i) const { return stems[i].starts_with("lost"); }
  // The outputs as they were before the run: old, or none.
  bool untouched(std::size_t i) const {
    return i % 2 == 0 ? ReadBytes(output(i)) == old : !std::filesystem::exists(output(i));
  }
  std::vector<std::string> temporaryFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out))
      if (IsTemporary(entry.path().string())) names.push_back(entry.path().filename().string());
    return names;
  }
};

// The converter's file calls recorded, under a descriptor limit; with `named`, on a file system
// that makes no unnamed files.
Launch Recorded(const Batch& batch, const std::string& mode, rlim_t descriptors,
                bool named = false) {
  Launch launch = converter_runs::WithFileCalls(mode);
  if (named) launch.environment.push_back(file_call_shim::NoUnnamedFiles());
  launch.environment.emplace_back("ICONDRAW_TEST_FILE_CALLS_LOG", batch.log);
  launch.prepare = [descriptors] {
    const rlimit limit{descriptors, descriptors};
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(125);
  };
  return launch;
}

// Under descriptor limits that give one group, groups of 64 and groups of one file: every output
// is written, no temporary file is renamed before the flush that covers its data, and the disk
// is waited for once per group (the file system's flush, then the folder's), a group of one
// file being flushed on its own. The output with a second hard link is written in place with
// its own flush, after the group before it is flushed. The same with temporary files unnamed
// until their rename and with temporary files named from the start.
TEST(ConvertBatchFlushes, OneFlushPerGroupCoversEveryFileBeforeItsRename) {
  Batch batch(/*linked=*/true);
  const struct {
    const char* name;
    rlim_t descriptors;
    int groupSize;
    bool named;
  } cases[] = {{"one group", 1024, 1016, false},      {"groups of 64", 72, 64, false},
               {"groups of one", 9, 1, false},        {"one group, named", 1024, 1016, true},
               {"groups of 64, named", 72, 64, true}, {"groups of one, named", 9, 1, true}};
  for (const auto& c : cases) {
    batch.resetOutputs();
    const Result result = RunExecutable(batch.args, Recorded(batch, "", c.descriptors, c.named));
    ASSERT_EQ(result.status, 0) << c.name << "\n" << result.err;
    for (std::size_t i = 0; i < batch.stems.size(); ++i)
      EXPECT_EQ(ReadBytes(batch.output(i)), batch.saved) << c.name << ": " << batch.stems[i];
    EXPECT_EQ(ReadBytes(batch.folder / "other-link"), batch.saved) << c.name;
    EXPECT_EQ(batch.temporaryFiles(), std::vector<std::string>{}) << c.name;

    const Flushes flushes = CheckOrder(ReadCalls(batch.log), batch.out, c.name);
    const int groups = (kInputs + c.groupSize - 1) / c.groupSize;
    EXPECT_EQ(flushes.renamedTargets.size(), std::size_t{kInputs}) << c.name;
    EXPECT_FALSE(flushes.renamedTargets.contains(batch.out + "/linked.ico")) << c.name;
    EXPECT_EQ(flushes.fileSystem, c.groupSize > 1 ? groups : 0) << c.name;
    EXPECT_EQ(flushes.temporaryFiles, c.groupSize > 1 ? 0 : kInputs) << c.name;
    EXPECT_EQ(flushes.folder, groups) << c.name;
  }
}

// The file system's flush fails: each file of the group is flushed on its own. Those whose data
// were lost (their own flush fails too) are reported by name, keep their old output and leave no
// temporary file; the others are written. No file is renamed before its own flush succeeded.
// Also when nothing was lost (the error was another file's), and in groups of 64. The files are
// told apart by their temporary names, so these are named from the start.
TEST(ConvertBatchFlushes, FailingFileSystemFlushFallsBackToAFlushPerFile) {
  Batch batch;
  const struct {
    const char* name;
    const char* mode;
    rlim_t descriptors;
    bool lose;
  } cases[] = {{"lost files, one group", "eio-for:/.lost", 1024, true},
               {"lost files, groups of 64", "eio-for:/.lost", 72, true},
               {"nothing lost", "eio-for:/.none", 1024, false}};
  for (const auto& c : cases) {
    batch.resetOutputs();
    const Result result =
        RunExecutable(batch.args, Recorded(batch, c.mode, c.descriptors, /*named=*/true));
    std::string expectedErr;
    for (std::size_t i = 0; i < batch.stems.size(); ++i) {
      if (c.lose && batch.isLost(i)) {
        expectedErr += "icondraw-convert: " + batch.output(i) + ": Stream write error.\n";
        EXPECT_TRUE(batch.untouched(i)) << c.name << ": " << batch.stems[i];
      } else {
        EXPECT_EQ(ReadBytes(batch.output(i)), batch.saved) << c.name << ": " << batch.stems[i];
      }
    }
    EXPECT_EQ(result.status, c.lose ? 1 : 0) << c.name;
    EXPECT_EQ(result.err, expectedErr) << c.name;
    EXPECT_EQ(batch.temporaryFiles(), std::vector<std::string>{}) << c.name;

    const Flushes flushes = CheckOrder(ReadCalls(batch.log), batch.out, c.name);
    EXPECT_EQ(flushes.temporaryFiles, kInputs) << c.name;
    EXPECT_EQ(flushes.renamedTargets.size(), std::size_t(c.lose ? kInputs - kInputs / 5 : kInputs))
        << c.name;
  }
}

}  // namespace
