// The converter where a wrong field, a replaced link or a name kept too long would still give
// the right pixels: the header of an enlarged bitmap, outputs in the batch's folder that are
// links or not files at all, and an input that runs out of memory after its output name was
// given to it. All run the real executable.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/converter_runs.h"
#include "support/address_sanitizer.h"
#include "support/temporary_folder.h"

namespace {

using converter_runs::BitmapOf;
using converter_runs::Bytes;
using converter_runs::Launch;
using converter_runs::PaletteDrawing;
using converter_runs::Result;
using converter_runs::RunExecutable;
using converter_runs::SaveOf;

std::uint32_t U32At(const Bytes& b, std::size_t at) {
  return b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 |
         static_cast<std::uint32_t>(b.at(at + 3)) << 24;
}
std::uint16_t U16At(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b.at(at) | b.at(at + 1) << 8);
}

// Every field of the file and info headers, against what the file holds: a reader that trusts
// the declared sizes (many do) reads exactly the rows that are there.
::testing::AssertionResult HeaderDeclaresItsData(const Bytes& b, int side) {
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(side) * 3 + 3) / 4 * 4;
  const struct {
    const char* field;
    std::uint32_t value, want;
  } fields[] = {
      {"signature", U16At(b, 0), 0x4D42},
      {"file size", U32At(b, 2), static_cast<std::uint32_t>(b.size())},
      {"reserved", U32At(b, 6), 0},
      {"pixel offset", U32At(b, 10), 54},
      {"header size", U32At(b, 14), 40},
      {"width", U32At(b, 18), static_cast<std::uint32_t>(side)},
      {"height", U32At(b, 22), static_cast<std::uint32_t>(side)},
      {"planes", U16At(b, 26), 1},
      {"bits per pixel", U16At(b, 28), 24},
      {"compression", U32At(b, 30), 0},
      {"image size", U32At(b, 34), rowBytes * side},
      {"colours used", U32At(b, 46), 0},
      {"data after the headers", static_cast<std::uint32_t>(b.size() - 54), rowBytes * side},
  };
  for (const auto& f : fields)
    if (f.value != f.want)
      return ::testing::AssertionFailure() << f.field << " " << f.value << ", want " << f.want;
  return ::testing::AssertionSuccess();
}

TEST(ConvertEdges, AnEnlargedBitmapDeclaresTheSizeOfItsData) {
  TemporaryFolder folder;
  const std::string input = folder / "drawing.bmp";
  WriteBytes(input, BitmapOf(PaletteDrawing(clWhite)));
  std::filesystem::create_directory(folder / "out");
  for (const int scale : {1, 2, 5, 64}) {
    SCOPED_TRACE(::testing::Message() << "scale " << scale);
    const std::string factor = std::to_string(scale);
    const Result single = RunExecutable({"--scale", factor, input, folder / "single.bmp"});
    ASSERT_EQ(single.status, 0) << single.err;
    EXPECT_TRUE(HeaderDeclaresItsData(ReadBytes(folder / "single.bmp"), 32 * scale));
    const Result batch =
        RunExecutable({"--scale", factor, "--to", "bmp", "--out-dir", folder / "out", input});
    ASSERT_EQ(batch.status, 0) << batch.err;
    EXPECT_TRUE(HeaderDeclaresItsData(ReadBytes(folder / "out/drawing.bmp"), 32 * scale));
  }
}

// An output's name in the folder that is not a plain file goes to the single save, as the
// single form would write it: a link is followed (the file it names gets the icon, a dangling
// one's file is created) and stays a link; a named pipe is left as it is and reported.
TEST(ConvertEdges, ABatchFollowsLinksInItsFolderAndReplacesNoOtherKindOfFile) {
  TemporaryFolder folder;
  const std::string out = folder / "out";
  const std::string elsewhere = folder / "elsewhere";
  std::filesystem::create_directory(out);
  std::filesystem::create_directory(elsewhere);
  const Bytes old(700, 0x5A);
  const Bytes saved = SaveOf(PaletteDrawing(clWhite), clWhite);
  const std::vector<std::string> stems = {"linked", "dangling", "pipe", "plain"};
  std::vector<std::string> args = {"--to", "ico", "--out-dir", out};
  for (const std::string& stem : stems) {
    WriteBytes(folder / (stem + ".bmp"), BitmapOf(PaletteDrawing(clWhite)));
    args.push_back(folder / (stem + ".bmp"));
  }
  WriteBytes(elsewhere + "/linked.ico", old);
  std::filesystem::create_symlink(elsewhere + "/linked.ico", out + "/linked.ico");
  std::filesystem::create_symlink(elsewhere + "/dangling.ico", out + "/dangling.ico");
  ASSERT_EQ(::mkfifo((out + "/pipe.ico").c_str(), 0644), 0);

  const Result result = RunExecutable(args);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "icondraw-convert: Cannot create file " + out + "/pipe.ico.\n");
  for (const char* link : {"linked", "dangling"}) {
    SCOPED_TRACE(link);
    const std::string name = out + "/" + link + ".ico";
    ASSERT_TRUE(std::filesystem::is_symlink(name)) << "the link was replaced";
    EXPECT_EQ(std::filesystem::read_symlink(name).string(), elsewhere + "/" + link + ".ico");
    EXPECT_EQ(ReadBytes(elsewhere + "/" + link + ".ico"), saved);
  }
  EXPECT_TRUE(std::filesystem::is_fifo(out + "/pipe.ico")) << "the pipe was replaced";
  EXPECT_EQ(ReadBytes(out + "/plain.ico"), saved);
  // The single form does the same with each.
  const Result single = RunExecutable({folder / "pipe.bmp", out + "/pipe.ico"});
  EXPECT_EQ(single.err, result.err);
}

// An input that runs out of memory gives up its output name: a later input of the same name is
// converted under it. Every allocation of the batch after the first input is opened is made to
// fail in turn, one per run; whenever the first input is reported out of memory, the second's
// picture is the output. At no step does the batch end other than with status 0 or 1.
TEST(ConvertEdges, AnInputOutOfMemoryLeavesItsOutputNameToALaterOne) {
  if (kAddressSanitizer)
    GTEST_SKIP() << "the preloaded allocation would bypass AddressSanitizer's own";
  TemporaryFolder folder;
  std::filesystem::create_directory(folder / "first");
  std::filesystem::create_directory(folder / "second");
  std::filesystem::create_directory(folder / "out");
  // Long names, so that copying one takes memory of its own.
  const std::string stem(120, 'p');
  const std::string first = folder / ("first/" + stem + ".bmp");
  const std::string second = folder / ("second/" + stem + ".bmp");
  const std::string output = folder / ("out/" + stem + ".ico");
  WriteBytes(first, BitmapOf(PaletteDrawing(clWhite)));
  WriteBytes(second, BitmapOf(PaletteDrawing(clTeal)));
  const Bytes firstSaved = SaveOf(PaletteDrawing(clWhite), clWhite);
  const Bytes secondSaved = SaveOf(PaletteDrawing(clTeal), clWhite);
  const std::string outOfMemory = "icondraw-convert: " + first + ": Out of system resources.";

  int handedOn = 0;
  for (int step = 1;; ++step) {
    ASSERT_LT(step, 5000) << "the batch never ran without a failed allocation";
    std::filesystem::remove(output);
    Launch launch;
    launch.environment = {
        {"LD_PRELOAD", ICONDRAW_ALLOCATION_SHIM_PATH},
        {"ICONDRAW_TEST_ALLOCATIONS", "fail:" + std::to_string(step) + ":/first/" + stem + ".bmp"}};
    const Result result =
        RunExecutable({"--to", "ico", "--out-dir", folder / "out", first, second}, launch);
    const std::string what = "allocation " + std::to_string(step) + "\n" + result.err;
    ASSERT_TRUE(result.status == 0 || result.status == 1) << what;
    if (result.err.find("Out of system resources") == std::string::npos) {
      // Past the last allocation: the first input took the name, the second was refused.
      EXPECT_EQ(ReadBytes(output), firstSaved) << what;
      break;
    }
    const bool firstFailed = result.err.find(outOfMemory) != std::string::npos;
    const bool secondRefused = result.err.find("not converting") != std::string::npos;
    if (firstFailed) {
      ++handedOn;
      EXPECT_FALSE(secondRefused) << what;
      ASSERT_TRUE(std::filesystem::exists(output)) << what;
      EXPECT_EQ(ReadBytes(output), secondSaved) << what;
    }
    if (std::filesystem::exists(output)) {
      const Bytes written = ReadBytes(output);
      EXPECT_TRUE(written == firstSaved || written == secondSaved) << what;
    }
  }
  EXPECT_GT(handedOn, 0) << "no failed allocation was the first input's";
}

}  // namespace
