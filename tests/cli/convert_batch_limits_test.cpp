// The batch form under the limits a process can meet: few descriptors and little memory. Each
// runs the real executable in a child process with the limit set, against a batch of 200.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/converter_runs.h"
#include "support/address_sanitizer.h"
#include "support/temporary_folder.h"

namespace {

using converter_runs::Bytes;
using converter_runs::Launch;
using converter_runs::Result;
using converter_runs::RunExecutable;

constexpr int kInputs = 200;

// 200 bitmaps and an output folder "out" in which every other output exists already.
struct BatchOf200 {
  TemporaryFolder folder;
  std::string out = folder / "out";
  Bytes saved = converter_runs::SaveOf(converter_runs::PaletteDrawing(clWhite), clWhite);
  Bytes old = Bytes(700, 0x5A);
  std::vector<std::string> stems;
  std::vector<std::string> args;

  // Inputs named `prefix` followed by a three-digit number (so that no stem is a part of another).
  explicit BatchOf200(const std::string& prefix) {
    std::filesystem::create_directory(out);
    const Bytes bitmap = converter_runs::BitmapOf(converter_runs::PaletteDrawing(clWhite));
    args = {"--to", "ico", "--out-dir", out};
    for (int i = 0; i < kInputs; ++i) {
      char number[8];
      std::snprintf(number, sizeof number, "%03d", i);
      stems.push_back(prefix + number);
      WriteBytes(folder / (stems.back() + ".bmp"), bitmap);
      args.push_back(folder / (stems.back() + ".bmp"));
    }
  }
  std::string output(int i) const { return out + "/" + stems[i] + ".ico"; }
  void resetOutputs() const {
    for (const auto& entry : std::filesystem::directory_iterator(out))
      std::filesystem::remove(entry.path());
    for (int i = 0; i < kInputs; i += 2)
      WriteBytes(output(i), old);
  }
  std::vector<std::string> temporaryFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out))
      if (entry.path().filename().string().ends_with(".tmp"))
        names.push_back(entry.path().filename().string());
    return names;
  }
  int convertedCount() const {
    int converted = 0;
    for (int i = 0; i < kInputs; ++i)
      converted += std::filesystem::exists(output(i)) && ReadBytes(output(i)) == saved;
    return converted;
  }
  // Every output is either what the conversion writes or as it was before (old, or missing).
  void expectEachOutputCompleteOrUntouched(const std::string& what) const {
    for (int i = 0; i < kInputs; ++i) {
      if (!std::filesystem::exists(output(i))) {
        EXPECT_EQ(i % 2, 1) << what << ": " << stems[i] << " was removed";
        continue;
      }
      const Bytes bytes = ReadBytes(output(i));
      EXPECT_TRUE(bytes == saved || (i % 2 == 0 && bytes == old))
          << what << ": " << stems[i] << " holds " << bytes.size() << " other bytes";
    }
  }
};

Launch WithLimit(int resource, rlim_t limit) {
  Launch launch;
  launch.prepare = [resource, limit] {
    const rlimit value{limit, limit};
    if (::setrlimit(resource, &value) != 0) ::_exit(125);
  };
  return launch;
}

// A single conversion needs six descriptors; the batch converts every input with eight, holding
// fewer temporary files open together. Also when descriptors it did not count take part of the
// limit (six inherited from the parent under a limit of twelve): the system then runs out of
// descriptors before the batch's own count does, and the batch renames what it holds and goes
// on with fewer; one save at a time would find no descriptor for an existing output's temporary
// file. That case leaves no descriptor to spare for a sanitizer's run-time, which needs some of
// its own, and runs only without one.
TEST(ConvertBatchUnderLimits, FewDescriptorsConvertEveryInput) {
  BatchOf200 batch("icon");
  const struct {
    const char* name;
    rlim_t limit;
    int inherited;
  } cases[] = {{"8 descriptors", 8, 0}, {"12 descriptors, 6 of them taken", 12, 6}};
  for (const auto& c : cases) {
    if (kAddressSanitizer && c.inherited > 0) continue;
    batch.resetOutputs();
    Launch launch;
    launch.prepare = [c] {
      for (int fd = 3; fd < 3 + c.inherited; ++fd)
        if (::dup2(STDERR_FILENO, fd) != fd) ::_exit(125);
      const rlimit value{c.limit, c.limit};
      if (::setrlimit(RLIMIT_NOFILE, &value) != 0) ::_exit(125);
    };
    const Result result = RunExecutable(batch.args, launch);
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_EQ(result.err, "") << c.name;
    EXPECT_EQ(batch.convertedCount(), kInputs) << c.name;
    EXPECT_EQ(batch.temporaryFiles(), std::vector<std::string>{}) << c.name;
  }
}

// The address space limited, step by step, over the range where the batch runs out of memory
// part of the way: no run ends other than with status 0 or 1, none leaves a temporary file, every
// output is complete or untouched, and every input left unconverted is named on standard error.
// Long names make the memory the batch holds grow from one input to the next. Below that range
// the program runs out before it converts anything (where, with too little memory for its
// run-time even to throw, it may end at once); the steps end there.
TEST(ConvertBatchUnderLimits, LittleMemoryFailsFileByFileAndLeavesNoDebris) {
  if (kAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer's shadow memory takes more address space than any limit";
  BatchOf200 batch(std::string(230, 'n'));
  const auto run = [&](rlim_t limit) {
    batch.resetOutputs();
    return RunExecutable(batch.args, WithLimit(RLIMIT_AS, limit));
  };
  constexpr rlim_t kStep = 32 << 10;
  // The least address space in which the whole batch is converted, to half a step: doubled from
  // 1 MB until it is enough, then halved.
  rlim_t enough = rlim_t{1} << 20;
  while (run(enough).status != 0)
    ASSERT_LT(enough *= 2, rlim_t{1} << 31) << "the batch needs more than 1 GB";
  rlim_t tooLittle = enough / 2;
  while (enough - tooLittle > kStep / 2) {
    const rlim_t middle = (tooLittle + enough) / 2;
    (run(middle).status == 0 ? enough : tooLittle) = middle;
  }

  int partial = 0;
  for (rlim_t limit = enough - kStep / 4; limit > kStep; limit -= kStep) {
    const Result result = run(limit);
    const std::string what = "limit " + std::to_string(limit);
    ASSERT_EQ(batch.temporaryFiles(), std::vector<std::string>{}) << what;
    batch.expectEachOutputCompleteOrUntouched(what);
    const int converted = batch.convertedCount();
    if (converted == 0 && result.status != 0) break;  // nothing started
    ASSERT_TRUE(result.status == 0 || result.status == 1) << what << ": " << result.status << "\n"
                                                          << result.err;
    if (result.status == 0) {
      EXPECT_EQ(converted, kInputs) << what;
      continue;
    }
    ++partial;
    for (int i = 0; i < kInputs; ++i) {
      if (ReadBytes(batch.output(i)) == batch.saved) continue;
      EXPECT_NE(result.err.find(batch.stems[i]), std::string::npos)
          << what << ": " << batch.stems[i] << " is not reported";
    }
  }
  EXPECT_GT(partial, 0) << "no limit stopped the batch part of the way";
}

}  // namespace
