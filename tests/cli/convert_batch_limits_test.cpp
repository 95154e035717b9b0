// The batch form under the limits a process can meet: few descriptors and little memory. Each
// runs the real executable in a child process with the limit set, against a batch of 200.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cli/converter_runs.h"
#include "support/file_builders.h"
#include "support/rgba_picture.h"
#include "support/temporary_folder.h"

namespace {

using converter_runs::Bytes;
using converter_runs::Launch;
using converter_runs::Result;
using converter_runs::RunExecutable;

constexpr int kInputs = 200;

// Whether this build runs under AddressSanitizer (and so, in test.sh, UBSan).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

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

// The status with which the system's loader gives up on a program it cannot load.
constexpr int kNotLoaded = 127;

// The least address-space limit, to `precision`, in which the converter run with `args` ends
// with a status `enough` accepts (`before` runs before each run): doubled from 1 MB until it is
// enough, then halved. More than 2 GB when even that is not enough.
rlim_t LeastAddressSpaceThat(
    const std::vector<std::string>& args, const std::function<bool(int status)>& enough,
    rlim_t precision, const std::function<void()>& before = [] {}) {
  const auto succeeds = [&](rlim_t limit) {
    before();
    return enough(RunExecutable(args, WithLimit(RLIMIT_AS, limit)).status);
  };
  rlim_t least = rlim_t{1} << 20;
  while (!succeeds(least))
    if ((least *= 2) > rlim_t{1} << 31) return least;
  rlim_t tooLittle = least / 2;
  while (least - tooLittle > precision) {
    const rlim_t middle = (tooLittle + least) / 2;
    (succeeds(middle) ? least : tooLittle) = middle;
  }
  return least;
}

bool Succeeded(int status) {
  return status == 0;
}

// Valid PNG pictures of several sizes (one interlaced in four) and icons whose image is a PNG,
// 300 in all, converted to PNG outputs (libpng both reads and writes) under address-space limits
// from the least at which the converter starts up to the least at which it converts the whole
// batch (below that, the converter cannot even be loaded). Memory that runs out, wherever (libpng's
// structures and row buffers, zlib's state, the converter's own), is "Out of system resources" for
// the input it concerns: no valid input is ever called invalid, every run ends with status 0 or 1
// and never by a signal, and every output is complete or absent, and every input not converted is
// named (or, with too little memory for the batch to begin, the run says so in one line).
TEST(ConvertBatchUnderLimits, ValidPicturesAreNeverCalledInvalidWhenMemoryRunsOut) {
  if (kAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer's shadow memory takes more address space than any limit";
  TemporaryFolder folder;
  const std::string out = folder / "out";
  std::filesystem::create_directory(out);
  std::vector<std::string> args = {"--to", "png", "--out-dir", out};
  std::vector<std::string> stems;
  const auto pixel = [](int x, int y) {
    return rgba_picture::Rgba{std::uint8_t(x * 7), std::uint8_t(y * 3), std::uint8_t(x ^ y),
                              std::uint8_t((x + y) % 9 == 0 ? 0 : 255)};
  };
  const int sides[] = {33, 200, 256, 640};
  for (int i = 0; i < 150; ++i) {
    const int side = sides[i % 4];
    png_builder::PngFields png;
    png.width = png.height = std::uint32_t(side);
    png.interlaced = i % 4 == 3;
    for (const rgba_picture::Rgba& p : rgba_picture::Made(side, side, pixel).pixels)
      png.samples.insert(png.samples.end(), {p.red, p.green, p.blue, p.alpha});
    char name[16];
    std::snprintf(name, sizeof name, "picture%03d", i);
    stems.push_back(name);
    WriteBytes(folder / (stems.back() + ".png"), png_builder::BuildPng(png));
    args.push_back(folder / (stems.back() + ".png"));

    png.width = png.height = 32 << (i % 3);  // 32, 64, 128
    png.samples.clear();
    for (const rgba_picture::Rgba& p :
         rgba_picture::Made(int(png.width), int(png.height), pixel).pixels)
      png.samples.insert(png.samples.end(), {p.red, p.green, p.blue, p.alpha});
    std::snprintf(name, sizeof name, "icon%03d", i);
    stems.push_back(name);
    WriteBytes(folder / (stems.back() + ".ico"),
               file_builders::BuildIco(
                   {file_builders::Entry(png_builder::BuildPng(png), 0, std::uint8_t(png.width))}));
    args.push_back(folder / (stems.back() + ".ico"));
  }
  const auto clear = [&] {
    for (const auto& entry : std::filesystem::directory_iterator(out))
      std::filesystem::remove(entry.path());
  };
  const Result unlimited = RunExecutable(args);
  ASSERT_EQ(unlimited.status, 0) << unlimited.err;
  std::map<std::string, Bytes> converted;
  for (const std::string& stem : stems)
    converted[stem] = ReadBytes(out + "/" + stem + ".png");
  const auto run = [&](const std::vector<std::string>& runArgs, rlim_t limit) {
    clear();
    return RunExecutable(runArgs, WithLimit(RLIMIT_AS, limit));
  };

  const rlim_t starts = LeastAddressSpaceThat({"--help"}, Succeeded, 128 << 10);
  const rlim_t wholeBatch = LeastAddressSpaceThat(args, Succeeded, 128 << 10, clear);
  ASSERT_LE(wholeBatch, rlim_t{1} << 31) << "the batch needs more than 2 GB";
  ASSERT_LT(starts, wholeBatch);

  constexpr int kSteps = 30;
  int outOfMemory = 0;
  for (int step = 0; step <= kSteps; ++step) {
    const rlim_t limit = starts + (wholeBatch - starts) * rlim_t(step) / kSteps;
    const Result result = run(args, limit);
    const std::string what = "limit " + std::to_string(limit);
    ASSERT_TRUE(result.status == 0 || result.status == 1)
        << what << ": status " << result.status << "\n"
        << result.err;
    EXPECT_EQ(result.err.find("not valid"), std::string::npos) << what << ":\n" << result.err;
    outOfMemory += result.err.find("Out of system resources") != std::string::npos;
    // Too little for the batch to begin: one line for the whole run.
    if (result.err == "icondraw-convert: Out of system resources.\n") {
      EXPECT_TRUE(std::filesystem::is_empty(out)) << what;
      continue;
    }
    for (const std::string& stem : stems) {
      const std::string output = out + "/" + stem + ".png";
      if (std::filesystem::exists(output))
        EXPECT_EQ(ReadBytes(output), converted[stem]) << what << ": " << stem;
      else if (result.status == 1)
        EXPECT_NE(result.err.find(stem), std::string::npos)
            << what << ": " << stem << " is neither converted nor reported";
      else
        ADD_FAILURE() << what << ": " << stem << " missing after status 0";
    }
    for (const auto& entry : std::filesystem::directory_iterator(out))
      EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << what;
  }
  EXPECT_GT(outOfMemory, 0) << "no limit ran out of memory part of the way";
}

// A thousand inputs (links to one PNG picture of 640 × 640 pixels, too large for the memory
// given) in one group, page by page from 64 pages below the least limit at which the converter
// shows its help (where the system's loader fails, or the run-time cannot take its reserve for
// exceptions) to 64 pages past the first at which the batch begins. Without that reserve the
// first failure ends the run with one line; once the batch has begun, each failure leaves its
// message and no exception behind, so the reserve is never used up. Every run the converter
// starts ends with status 1, never by a signal, and names every input as "Out of system
// resources", or says in one line that there was too little to begin.
TEST(ConvertBatchUnderLimits, AThousandInputsOutOfMemoryEachGetTheirMessage) {
  if (kAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer's shadow memory takes more address space than any limit";
  TemporaryFolder folder;
  const std::string out = folder / "out";
  std::filesystem::create_directory(out);
  png_builder::PngFields png;
  png.width = png.height = 640;
  for (const rgba_picture::Rgba& p :
       rgba_picture::Made(640, 640, [](int x, int y) {
         return rgba_picture::Rgba{std::uint8_t(x), std::uint8_t(y), std::uint8_t(x + y), 255};
       }).pixels)
    png.samples.insert(png.samples.end(), {p.red, p.green, p.blue, p.alpha});
  WriteBytes(folder / "picture.png", png_builder::BuildPng(png));
  std::vector<std::string> args = {"--to", "png", "--out-dir", out};
  for (int i = 0; i < 1000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "p%04d.png", i);
    std::filesystem::create_hard_link(folder / "picture.png", folder / name);
    args.push_back(folder / name);
  }
  constexpr rlim_t kPage = 4096;
  const rlim_t helps = LeastAddressSpaceThat({"--help"}, Succeeded, kPage);
  std::string eachOutOfMemory;
  for (std::size_t i = 4; i < args.size(); ++i)
    eachOutOfMemory += "icondraw-convert: " + args[i] + ": Out of system resources.\n";
  int named = 0;
  for (rlim_t limit = helps - 64 * kPage; named < 64 && limit < helps + 400 * kPage;
       limit += kPage) {
    const Result result = RunExecutable(args, WithLimit(RLIMIT_AS, limit));
    const std::string what = "limit " + std::to_string(limit);
    if (result.status == kNotLoaded && named == 0 &&
        (result.err.find("error while loading shared libraries") != std::string::npos ||
         result.err.find("cannot allocate TLS") != std::string::npos))
      continue;  // the system's loader gave up before the converter started
    ASSERT_EQ(result.status, 1) << what << "\n" << result.err.substr(0, 2000);
    if (result.err == "icondraw-convert: Out of system resources.\n" && named == 0) continue;
    EXPECT_EQ(result.err, eachOutOfMemory) << what;
    ++named;
  }
  EXPECT_GT(named, 0) << "no limit let the batch begin";
}

// An enlarging batch (--scale 32 --to bmp: 3 MB an output) of 40 inputs, all in one group:
// each output goes to its temporary file as it is made, so the batch's peak resident memory is
// within 1.2 × that of a batch of one, and under the least address space in which a batch of
// one converts (and 256 kB more, for the names), every input is converted.
TEST(ConvertBatchUnderLimits, AnEnlargingBatchTakesOneConversionsMemory) {
  if (kAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in its quarantine, resident, and its "
                    "shadow memory takes more address space than any limit";
  TemporaryFolder folder;
  const std::string out = folder / "out";
  std::filesystem::create_directory(out);
  const Bytes bitmap = converter_runs::BitmapOf(converter_runs::PaletteDrawing(clWhite));
  std::vector<std::string> args = {"--scale", "32", "--to", "bmp", "--out-dir", out};
  for (int i = 0; i < 40; ++i) {
    const std::string input = folder / ("in" + std::to_string(i) + ".bmp");
    WriteBytes(input, bitmap);
    args.push_back(input);
  }
  const std::vector<std::string> one(args.begin(), args.begin() + 7);
  const auto clear = [&] {
    for (const auto& entry : std::filesystem::directory_iterator(out))
      std::filesystem::remove(entry.path());
  };
  const auto convertedCount = [&] {
    int converted = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out))
      converted += std::filesystem::file_size(entry.path()) == 1024 * 1024 * 3 + 54;
    return converted;
  };

  clear();
  const Result single = RunExecutable(one);
  ASSERT_EQ(single.status, 0) << single.err;
  ASSERT_EQ(convertedCount(), 1);
  clear();
  const Result batch = RunExecutable(args);
  ASSERT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(convertedCount(), 40);
  EXPECT_LE(batch.peakResidentKb, single.peakResidentKb * 12 / 10)
      << "one input: " << single.peakResidentKb << " kB";

  const rlim_t enoughForOne = LeastAddressSpaceThat(one, Succeeded, 64 << 10, clear);
  clear();
  const Result limited = RunExecutable(args, WithLimit(RLIMIT_AS, enoughForOne + (256 << 10)));
  EXPECT_EQ(limited.status, 0) << "under " << enoughForOne << " + 256 kB:\n" << limited.err;
  EXPECT_EQ(convertedCount(), 40);
}

}  // namespace
