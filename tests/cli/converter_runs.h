// The converter run by the tests: in the test's own process, or as the real executable in a
// child process (with a deadline), and the pictures its inputs are made of.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/convert.h"
#include "codecs/dib.h"
#include "codecs/icon_file.h"
#include "picture/colour.h"
#include "picture/composition.h"
#include "picture/raster.h"
#include "support/captured_console.h"
#include "support/child_process.h"
#include "support/file_builders.h"

namespace converter_runs {

using Bytes = std::vector<std::uint8_t>;

struct Result {
  int status;  // the exit status, or -signal when a signal ended the converter
  std::string out;
  std::string err;
};

inline Result RunInProcess(const std::vector<std::string>& args) {
  CapturedConsole console;
  const int status = RunConvert(args, console);
  return {status, console.out, console.err};
}

// How the real executable is started: its standard output (captured when empty), environment
// changes, and what the child process does just before it becomes the converter (limits,
// signal dispositions, identity: plain system calls only).
struct Launch {
  std::string standardOutput;
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
  std::function<void()> prepare;
};

// Runs the real executable. `started` (if given) gets the child's id at once.
inline Result RunExecutable(const std::vector<std::string>& args, const Launch& launch = {},
                            const std::function<void(pid_t)>& started = {}) {
  child_process::Program program;
  program.argv = {ICONDRAW_CONVERT_PATH};
  program.argv.insert(program.argv.end(), args.begin(), args.end());
  program.environment = launch.environment;
  program.standardOutput = launch.standardOutput;
  program.prepare = launch.prepare;
  const child_process::Finished finished = child_process::Run(program, started);
  return {finished.status, finished.out, finished.err};
}

// A launch with the stand-in fsync and pwrite (tests/support/file_call_shim.cpp) preloaded in
// the given mode.
inline Launch WithFileCalls(const std::string& mode) {
  Launch launch;
  launch.environment = {{"LD_PRELOAD", ICONDRAW_FILE_CALL_SHIM_PATH},
                        {"ICONDRAW_TEST_FILE_CALLS", mode},
                        {"ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0"}};
  return launch;
}

// Runs the real executable held at its `at`-th call of a file call ("hold" for pwrite,
// "hold-syncfs" for syncfs; see tests/support/file_call_shim.cpp). `whileHeld` runs in the test
// while the converter waits there, with its id (to look at its files, to signal it); then the
// converter goes on, unless a signal has ended it.
inline Result RunHeld(const std::vector<std::string>& args, const std::string& hold, int at,
                      Launch launch, const std::function<void(pid_t)>& whileHeld) {
  int announce[2], go[2];
  if (::pipe2(announce, O_CLOEXEC) != 0 || ::pipe2(go, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return {child_process::kMissedDeadline, "", ""};
  }
  // The child keeps only its own ends.
  ::fcntl(announce[1], F_SETFD, 0);
  ::fcntl(go[0], F_SETFD, 0);
  launch.environment.emplace_back("LD_PRELOAD", ICONDRAW_FILE_CALL_SHIM_PATH);
  launch.environment.emplace_back("ICONDRAW_TEST_FILE_CALLS",
                                  hold + ":" + std::to_string(announce[1]) + ":" +
                                      std::to_string(go[0]) + ":" + std::to_string(at));
  launch.environment.emplace_back("ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0");
  const Result result = RunExecutable(args, launch, [&](pid_t child) {
    ::close(announce[1]);
    ::close(go[0]);
    if (child_process::AwaitByte(announce[0]))
      whileHeld(child);
    else
      ADD_FAILURE() << "the converter never reached the call held";
    ::close(go[1]);  // the word to go on
  });
  ::close(announce[0]);
  return result;
}

// A 32 × 32 drawing in palette colours with some pixels in `transparent`.
inline Raster PaletteDrawing(Colour transparent) {
  Raster drawing(32, 32, transparent);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if ((x + y) % 4 != 0) drawing.setPixel(x, y, kStandardPalette[(3 * x + y) % 16]);
  return drawing;
}

// A 24-bit bottom-up bitmap file of the picture.
inline Bytes BitmapOf(const Raster& picture) {
  std::vector<std::vector<std::uint32_t>> rows(picture.height());
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      rows[y].push_back(file_builders::Bgr(picture.pixel(x, y)));
  file_builders::BmpFields fields;
  fields.width = picture.width();
  fields.height = picture.height();
  fields.pixels = file_builders::PackRows(rows, 24);
  return file_builders::BuildBmp(fields);
}

// The file the editor's Save writes once its cells hold `drawing`.
inline Bytes SaveOf(const Raster& drawing, Colour transparent) {
  return IconFileImage(Icon(ComposeIconImage(drawing, transparent, IconSize{})));
}

}  // namespace converter_runs
