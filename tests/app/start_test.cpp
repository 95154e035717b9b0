// The editor started as a child process under the offscreen platform: a file named on the
// command line is opened once the window shows, bad command lines end without a window, the
// toolkit's own options no longer reach it, and a signal during Save leaves nothing behind.
// On an X server of its own, the icon entry the screen's depth picks.
#include <gtest/gtest.h>

#include <QImage>

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "codecs/bitmap/bitmap_writer.h"
#include "codecs/icon/icon_writer.h"
#include "files/recovery_store.h"
#include "picture/cell_geometry.h"
#include "picture/colour.h"
#include "picture/composition.h"
#include "support/child_process.h"
#include "support/file_builders.h"
#include "support/file_call_shim.h"
#include "support/temporary_folder.h"

namespace {

// Where the surface's top-left corner lies in the unscrolled window.
const QPoint kSurfaceOrigin(72, 48);

struct ChildRun {
  int status = -1;
  std::string out, err;
  std::vector<std::string> errorBoxes;  // the probe's error box texts, from standard error
  QImage screenshot;
};

// `program` with `args` (bytes, passed as they are) in `folder`. Only the environment variable
// makes the platform offscreen: there is no display to fall back on, unless `display` names one.
child_process::Program Child(const char* program, const std::vector<std::string>& args,
                             const TemporaryFolder& folder, const std::string& platform,
                             const std::string& display = {}) {
  child_process::Program child;
  child.argv = {program};
  child.argv.insert(child.argv.end(), args.begin(), args.end());
  child.environment = {{"QT_QPA_PLATFORM", platform},
                       {"DISPLAY", display.empty() ? std::nullopt : std::optional(display)},
                       {"WAYLAND_DISPLAY", std::nullopt},
                       {"XDG_STATE_HOME", folder / "state"},
                       {"ICONDRAW_PROBE_SCREENSHOT", folder / "screenshot.png"}};
  child.workingDirectory = folder.path();
  return child;
}

// Runs `program` with `args` in `folder` (see Child) to its end.
ChildRun Start(const char* program, const std::vector<std::string>& args,
               const TemporaryFolder& folder, const std::string& platform = "offscreen",
               const std::string& display = {}) {
  const std::string screenshot = folder / "screenshot.png";
  const child_process::Finished finished =
      child_process::Run(Child(program, args, folder, platform, display));
  ChildRun run;
  run.status = finished.status;
  run.out = finished.out;
  run.err = finished.err;
  for (const QByteArray& line : QByteArray::fromStdString(run.err).split('\n')) {
    if (line.startsWith("error box: ")) run.errorBoxes.push_back(line.mid(11).toStdString());
  }
  run.screenshot.load(QString::fromStdString(screenshot));
  return run;
}

// The colour that cell (cx, cy) shows on the screenshot.
Colour CellOnScreen(const QImage& screenshot, int cx, int cy) {
  const QRgb rgb = screenshot.pixel(kSurfaceOrigin + QPoint(CellCentre(cx), CellCentre(cy)));
  return RGBColour(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

TEST(Start, OpensTheFileNamedOnTheCommandLineWithItsFullPath) {
  TemporaryFolder folder;
  Raster picture(32, 32, clWhite);
  picture.setPixel(0, 0, clRed);
  picture.setPixel(31, 0, clBlue);
  picture.setPixel(5, 30, clLime);
  WriteBytes(folder / "picture.bmp", EncodeBitmap24(picture));
  const ChildRun run = Start(ICONDRAW_START_PROBE_PATH, {"picture.bmp"}, folder);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.errorBoxes, std::vector<std::string>{});
  EXPECT_EQ(run.out, "open dialog: " + (folder / "picture.bmp") + "\n");
  ASSERT_FALSE(run.screenshot.isNull());
  for (int cy = 0; cy < 32; ++cy)
    for (int cx = 0; cx < 32; ++cx)
      ASSERT_EQ(CellOnScreen(run.screenshot, cx, cy), picture.pixel(cx, cy)) << cx << "," << cy;
}

// A file on the command line is opened without the recovery question (the probe would wait on
// it for ever), and a dead run's drawing stays where it is for a later start.
TEST(Start, AFileOnTheCommandLineNeverAsksAboutADeadRunsDrawing) {
  TemporaryFolder folder;
  Raster picture(32, 32, clWhite);
  picture.setPixel(2, 2, clBlue);
  WriteBytes(folder / "picture.bmp", EncodeBitmap24(picture));
  Raster left(32, 32, clWhite);
  left.setPixel(9, 9, clRed);
  const RecoveryRecord record{EncodeIconFile(ComposeIconImage(left, clWhite, IconSize{})), clWhite,
                              ""};
  std::string kept;
  {
    OwnRecoveryFile dead(folder / "state/icondraw");
    ASSERT_TRUE(dead.Write(record));
    kept = dead.path();
  }
  const ChildRun run = Start(ICONDRAW_START_PROBE_PATH, {"picture.bmp"}, folder);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.errorBoxes, std::vector<std::string>{});
  ASSERT_FALSE(run.screenshot.isNull());
  EXPECT_EQ(CellOnScreen(run.screenshot, 2, 2), clBlue);
  EXPECT_EQ(CellOnScreen(run.screenshot, 9, 9), clWhite);
  EXPECT_EQ(ReadBytes(kept), EncodeRecovery(record));
}

// Qt's own texts are Hungarian from the start, before any dialog: the scroll bars' menus and the
// error box's button come from Qt.
TEST(Start, QtsOwnTextsAreHungarianFromTheStart) {
  TemporaryFolder folder;
  child_process::Program child = Child(ICONDRAW_START_PROBE_PATH, {}, folder, "offscreen");
  child.environment.push_back({"ICONDRAW_PROBE_QT_TEXT", "1"});
  child.environment.push_back({"LANGUAGE", "en"});  // whatever the system's language
  child.environment.push_back({"LANG", "C.UTF-8"});
  const child_process::Finished finished = child_process::Run(child);
  ASSERT_EQ(finished.status, 0) << finished.err;
  EXPECT_EQ(finished.out.substr(0, finished.out.find('\n')), "qt text: Görgetés itt");
}

// The name is resolved as the system resolves it: with "l" a link to "a/b", "l/../x.bmp" is
// "a/x.bmp" (folding the text would make it "x.bmp").
TEST(Start, ANameThroughALinkAndDotDotOpensTheFileTheSystemFinds) {
  TemporaryFolder folder;
  std::filesystem::create_directories(folder / "a/b");
  std::filesystem::create_directory_symlink("a/b", folder / "l");
  WriteBytes(folder / "a/x.bmp", EncodeBitmap24(Raster(32, 32, clRed)));
  WriteBytes(folder / "x.bmp", EncodeBitmap24(Raster(32, 32, clBlue)));
  const ChildRun run = Start(ICONDRAW_START_PROBE_PATH, {"l/../x.bmp"}, folder);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.errorBoxes, std::vector<std::string>{});
  EXPECT_EQ(run.out, "open dialog: " + (folder / "a/x.bmp") + "\n");
  ASSERT_FALSE(run.screenshot.isNull());
  EXPECT_EQ(CellOnScreen(run.screenshot, 0, 0), clRed);

  const ChildRun missing = Start(ICONDRAW_START_PROBE_PATH, {"l/../missing.ico"}, folder);
  ASSERT_EQ(missing.status, 0) << missing.err;
  EXPECT_EQ(missing.errorBoxes,
            std::vector<std::string>{"Cannot open file " + (folder / "a/missing.ico") + "."});
}

TEST(Start, AFileThatCannotBeOpenedGivesTheErrorBoxOverTheBlankWindow) {
  TemporaryFolder folder;
  const ChildRun run = Start(ICONDRAW_START_PROBE_PATH, {"missing.ico"}, folder);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.errorBoxes,
            std::vector<std::string>{"Cannot open file " + (folder / "missing.ico") + "."});
  ASSERT_FALSE(run.screenshot.isNull());
  EXPECT_EQ(CellOnScreen(run.screenshot, 0, 0), clWhite);
  EXPECT_EQ(CellOnScreen(run.screenshot, 31, 31), clWhite);
}

// A name that is not UTF-8 (here a Latin-1 "é", byte 0xE9) reaches the file system byte for
// byte. The error box shows such a name quoted and escaped, as the converter's messages do, and
// the Open dialog starts in the file's folder.
TEST(Start, ANameThatIsNotUtf8IsOpenedByteForByte) {
  TemporaryFolder folder;
  Raster picture(32, 32, clWhite);
  picture.setPixel(2, 3, clRed);
  WriteBytes(folder / "k\xE9p.bmp", EncodeBitmap24(picture));
  const ChildRun run = Start(ICONDRAW_START_PROBE_PATH, {"k\xE9p.bmp"}, folder);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.errorBoxes, std::vector<std::string>{});
  EXPECT_TRUE(run.out.starts_with("open dialog: " + folder.path().string() + "/k")) << run.out;
  ASSERT_FALSE(run.screenshot.isNull());
  EXPECT_EQ(CellOnScreen(run.screenshot, 2, 3), clRed);
  EXPECT_EQ(CellOnScreen(run.screenshot, 3, 3), clWhite);

  const ChildRun missing = Start(ICONDRAW_START_PROBE_PATH, {"missing\xE9\n.ico"}, folder);
  ASSERT_EQ(missing.status, 0) << missing.err;
  EXPECT_EQ(missing.errorBoxes,
            std::vector<std::string>{"Cannot open file '" + (folder / "missing") +
                                     "'$'\\351\\n''.ico'."});
}

// The toolkit would mirror the window for "-reverse"; here it is a file name after "--", and the
// surface stays where the layout puts it.
TEST(Start, TheToolkitsOptionsDoNotReachIt) {
  TemporaryFolder folder;
  Raster picture(32, 32, clYellow);
  WriteBytes(folder / "-reverse", EncodeBitmap24(picture));
  const ChildRun run = Start(ICONDRAW_START_PROBE_PATH, {"--", "-reverse"}, folder);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.errorBoxes, std::vector<std::string>{"Unknown picture file extension ()"});
  ASSERT_FALSE(run.screenshot.isNull());
  // The blank surface at its place: white cells, black grid lines, navy to its left.
  EXPECT_EQ(CellOnScreen(run.screenshot, 0, 0), clWhite);
  EXPECT_EQ(CellOnScreen(run.screenshot, 31, 31), clWhite);
  EXPECT_EQ(run.screenshot.pixel(kSurfaceOrigin + QPoint(248, 100)), qRgb(0, 0, 0));
  EXPECT_EQ(run.screenshot.pixel(kSurfaceOrigin + QPoint(-4, 100)), qRgb(0, 0, 128));
}

TEST(Start, BadCommandLinesEndWithoutAWindow) {
  TemporaryFolder folder;
  // A platform that does not exist: making a window would abort.
  const std::string noPlatform = "no-such-platform";
  const std::vector<std::vector<std::string>> commandLines = {
      {"a", "b"}, {"-reverse"}, {"-style", "fusion"}, {"-"}, {"-\x1b]2;title\a\x1b[2J"}};
  for (const std::vector<std::string>& args : commandLines) {
    const ChildRun run = Start(ICONDRAW_PATH, args, folder, noPlatform);
    EXPECT_EQ(run.status, 2) << args.front();
    EXPECT_TRUE(run.err.starts_with("icondraw: ")) << run.err;
    EXPECT_NE(run.err.find("Usage: icondraw [FILE]\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    // An option is echoed quoted: no control character reaches the terminal.
    for (const char c : run.err)
      EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << run.err;
  }
  const ChildRun help = Start(ICONDRAW_PATH, {"--help"}, folder, noPlatform);
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: icondraw [FILE]\n")) << help.out;
  const ChildRun version = Start(ICONDRAW_PATH, {"--version"}, folder, noPlatform);
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("icondraw ")) << version.out;
}

TEST(Start, HelpFailsWhenStandardOutputCannotBeWritten) {
  TemporaryFolder folder;
  for (const char* option : {"--help", "--version"}) {
    child_process::Program program;
    program.argv = {ICONDRAW_PATH, option};
    program.standardOutput = "/dev/full";
    const child_process::Finished finished = child_process::Run(program);
    EXPECT_EQ(finished.status, 1) << option;
    EXPECT_EQ(finished.err, "icondraw: cannot write to standard output\n");
  }
}

// An X server of its own with one screen of `depth` bits, for as long as the object lives.
// display() is empty when Xvfb is not installed or does not start.
class VirtualScreen {
 public:
  explicit VirtualScreen(int depth) {
    std::optional<std::string> server;
    std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
    for (std::string folder; !server && std::getline(path, folder, ':');)
      if (::access((folder + "/Xvfb").c_str(), X_OK) == 0) server = folder + "/Xvfb";
    int number[2];
    if (!server || ::pipe2(number, O_CLOEXEC) != 0) return;
    // Everything the child needs is made before the fork.
    std::vector<std::string> args = {*server,     "-displayfd", std::to_string(number[1]),
                                     "-screen",   "0",          "640x480x" + std::to_string(depth),
                                     "-nolisten", "tcp",        "-noreset"};
    std::vector<char*> argv;
    for (std::string& arg : args)
      argv.push_back(arg.data());
    argv.push_back(nullptr);
    server_ = ::fork();
    if (server_ == 0) {
      ::fcntl(number[1], F_SETFD, 0);
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, STDOUT_FILENO);
      ::dup2(quiet, STDERR_FILENO);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(number[1]);
    // The server writes its display number once it takes connections.
    const std::string written = server_ > 0 ? child_process::ReadToEnd(number[0]) : "";
    ::close(number[0]);
    if (!written.empty() && written.back() == '\n')
      display_ = ":" + written.substr(0, written.size() - 1);
  }
  ~VirtualScreen() {
    if (server_ <= 0) return;
    ::kill(server_, SIGTERM);
    child_process::Wait(server_);
  }
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;

  const std::string& display() const { return display_; }

 private:
  pid_t server_ = -1;
  std::string display_;
};

// On a file system that makes no unnamed files, SIGINT, SIGTERM or SIGHUP while Save writes its
// temporary file, or right after the file is made and before it is registered for removal, while
// the editor holds the signals (the editor held there): the file is removed before the editor ends
// as the signal would, and the old icon stays. On an X server the editor has threads besides the
// one that saves (the toolkit's), and the system may give the signal to any of them.
TEST(Start, AnInterruptDuringSaveLeavesNoTemporaryFile) {
  const VirtualScreen screen(24);
  const struct {
    const char* platform;
    const char* hold;
  } cases[] = {{"offscreen", "hold"}, {"xcb", "hold"}, {"xcb", "hold-create"}};
  for (const auto& c : cases) {
    const bool onX = c.platform == std::string("xcb");
    if (onX && screen.display().empty())
      GTEST_SKIP() << "no X server: Xvfb is missing or did not start";
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      const std::string what =
          c.platform + (" " + (c.hold + (" " + std::string(strsignal(signal)))));
      TemporaryFolder folder;
      WriteBytes(folder / "picture.bmp", EncodeBitmap24(Raster(32, 32, clRed)));
      const std::vector<std::uint8_t> old(700, 0x5A);
      WriteBytes(folder / "saved.ico", old);
      child_process::Program probe = Child(ICONDRAW_START_PROBE_PATH, {"picture.bmp"}, folder,
                                           c.platform, onX ? screen.display() : "");
      probe.environment.emplace_back("ICONDRAW_PROBE_SAVE", folder / "saved.ico");
      probe.environment.push_back(file_call_shim::NoUnnamedFiles());
      std::vector<std::string> duringTheWrite;
      const child_process::Finished finished =
          file_call_shim::RunHeld(probe, c.hold, 1, [&](pid_t child) {
            duringTheWrite = folder.names();
            ::kill(child, signal);
          });
      EXPECT_EQ(finished.status, -signal) << what << ": " << finished.err;
      ASSERT_EQ(duringTheWrite.size(), 3u) << what;
      EXPECT_TRUE(duringTheWrite[0].starts_with(".saved.ico.")) << duringTheWrite[0];
      EXPECT_EQ(folder.names(), (std::vector<std::string>{"picture.bmp", "saved.ico"})) << what;
      EXPECT_EQ(ReadBytes(folder / "saved.ico"), old) << what;
    }
  }
}

// SIGKILL while Save writes its temporary file, which no signal handler can clean up after: the
// file has no name yet, so nothing is left. Killed in the instant between the name it is given
// and its rename, one temporary name at most is left. Either way the old icon stays.
TEST(Start, AKillDuringSaveLeavesAtMostTheFileBeingRenamed) {
  const struct {
    const char* hold;
    std::size_t temporaryNamesAtMost;
  } cases[] = {{"hold", 0}, {"hold-rename", 1}};
  for (const auto& c : cases) {
    TemporaryFolder folder, state;
    WriteBytes(folder / "picture.bmp", EncodeBitmap24(Raster(32, 32, clRed)));
    const std::vector<std::uint8_t> old(700, 0x5A);
    WriteBytes(folder / "saved.ico", old);
    child_process::Program probe =
        Child(ICONDRAW_START_PROBE_PATH, {"picture.bmp"}, folder, "offscreen");
    probe.environment.emplace_back("ICONDRAW_PROBE_SAVE", folder / "saved.ico");
    probe.environment.emplace_back("XDG_STATE_HOME", state.path().string());
    const child_process::Finished finished =
        file_call_shim::RunHeld(probe, c.hold, 1, [&](pid_t child) { ::kill(child, SIGKILL); });
    EXPECT_EQ(finished.status, -SIGKILL) << c.hold << ": " << finished.err;
    std::vector<std::string> left;
    for (const std::string& name : folder.names())
      if (name != "picture.bmp" && name != "saved.ico") left.push_back(name);
    EXPECT_LE(left.size(), c.temporaryNamesAtMost) << c.hold;
    for (const std::string& name : left)
      EXPECT_TRUE(name.starts_with(".saved.ico.") && name.ends_with(".tmp")) << name;
    EXPECT_EQ(ReadBytes(folder / "saved.ico"), old) << c.hold;
  }
}

// The folder's flush after the rename fails (a disk error that may lose the new name): Save shows
// the error box, since the new icon is not known to be kept. Its content is in place.
TEST(Start, SaveWhoseFolderFlushFailsShowsTheErrorBox) {
  TemporaryFolder folder, state;
  const Raster red(32, 32, clRed);
  WriteBytes(folder / "picture.bmp", EncodeBitmap24(red));
  WriteBytes(folder / "saved.ico", std::vector<std::uint8_t>(700, 0x5A));
  child_process::Program probe =
      Child(ICONDRAW_START_PROBE_PATH, {"picture.bmp"}, folder, "offscreen");
  probe.environment.emplace_back("ICONDRAW_PROBE_SAVE", folder / "saved.ico");
  probe.environment.emplace_back("XDG_STATE_HOME", state.path().string());
  for (auto& variable : file_call_shim::Environment("eio-folder"))
    probe.environment.push_back(variable);
  const child_process::Finished finished = child_process::Run(probe);
  EXPECT_EQ(finished.status, 0) << finished.err;
  EXPECT_NE(finished.err.find("error box: Stream write error"), std::string::npos) << finished.err;
  EXPECT_EQ(ReadBytes(folder / "saved.ico"),
            EncodeIconFile(IconImage{Raster(32, 32, clBlack), red}));
}

// The display's colour count is read from the screen: 0 on a 16-bit screen, which takes the
// first of two entries with the colour counts 0 and 16; 1 on a true-colour screen (24 bits
// stored in 32), which takes the second.
TEST(Start, TheIconEntryIsChosenForTheScreensDepth) {
  const auto imageOf = [](Colour colour) {
    const std::vector<std::uint8_t> file =
        EncodeIconFile(IconImage{Raster(32, 32, clBlack), Raster(32, 32, colour)});
    return std::vector<std::uint8_t>(file.begin() + 6 + 16, file.end());
  };
  TemporaryFolder folder;
  WriteBytes(folder / "two.ico",
             file_builders::BuildIco({file_builders::Entry(imageOf(clRed), 0),
                                      file_builders::Entry(imageOf(clBlue), 16)}));
  for (const auto& [depth, expected] : {std::pair{16, clRed}, std::pair{24, clBlue}}) {
    const VirtualScreen screen(depth);
    if (screen.display().empty()) GTEST_SKIP() << "no X server: Xvfb is missing or did not start";
    const ChildRun run =
        Start(ICONDRAW_START_PROBE_PATH, {"two.ico"}, folder, "xcb", screen.display());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.errorBoxes, std::vector<std::string>{}) << depth;
    ASSERT_FALSE(run.screenshot.isNull()) << depth;
    EXPECT_EQ(CellOnScreen(run.screenshot, 0, 0), expected) << depth;
    EXPECT_EQ(CellOnScreen(run.screenshot, 31, 31), expected) << depth;
  }
}

}  // namespace
