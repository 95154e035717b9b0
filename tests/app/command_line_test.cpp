// The editor's command line: what it asks for, and what is printed without a window.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Action = StartRequest::Action;

// One command line, without the program name, and the parse it must give; a file of nullopt means
// that none may be reported.
struct Case {
  std::vector<std::string> args;
  Action action;
  std::optional<std::string> file;
};

TEST(ParseStartArguments, TakesOneFileHelpVersionAndDoubleDash) {
  // After "--" each argument is a file name, even "--help" or a second "--". Of help and version
  // the first one given wins. Help outranks a surplus file, but an unknown option outranks help.
  const Case cases[] = {
      {{}, Action::Run, std::nullopt},
      {{"a.ico"}, Action::Run, "a.ico"},
      {{"/tmp/x y/pic.BMP"}, Action::Run, "/tmp/x y/pic.BMP"},
      {{"--", "-reverse"}, Action::Run, "-reverse"},
      {{"--", "--help"}, Action::Run, "--help"},
      {{"--", "-"}, Action::Run, "-"},
      {{"a.ico", "--"}, Action::Run, "a.ico"},
      {{"--help"}, Action::Help, std::nullopt},
      {{"--version"}, Action::Version, std::nullopt},
      {{"--version", "--help"}, Action::Version, std::nullopt},
      {{"a", "b", "--help"}, Action::Help, std::nullopt},
      {{"a", "b"}, Action::UsageError, std::nullopt},
      {{"a", "--", "b"}, Action::UsageError, std::nullopt},
      {{"-reverse"}, Action::UsageError, std::nullopt},
      {{"-style", "fusion"}, Action::UsageError, std::nullopt},
      {{"-platform", "xcb", "a.ico"}, Action::UsageError, std::nullopt},
      {{"-"}, Action::UsageError, std::nullopt},
      {{"--help", "-x"}, Action::UsageError, std::nullopt},
      {{"--helpme"}, Action::UsageError, std::nullopt},
      {{"a.ico", "--", "--"}, Action::UsageError, std::nullopt},
  };
  for (const Case& c : cases) {
    // Brackets keep the argument borders visible in a failure message: {"--", "-"} shows as
    // [--][-].
    std::string shown;
    for (const std::string& arg : c.args)
      shown += "[" + arg + "]";
    const StartRequest request = ParseStartArguments(c.args);
    EXPECT_EQ(request.action, c.action) << shown;
    EXPECT_EQ(request.file, c.file) << shown;
  }
}

TEST(AnswerWithoutWindow, PrintsHelpAndVersionOnOutputAndUsageErrorsOnErrors) {
  struct Expected {
    std::vector<std::string> args;
    // No status means that nothing was answered and start-up may go on; both streams must then
    // stay empty.
    std::optional<int> status;
    std::string out, err;
  };
  // Status 0 goes with text on out, 2 with text on err. An apostrophe in an option closes the
  // quotes, follows escaped, and opens them again.
  const Expected cases[] = {
      {{"a.ico"}, std::nullopt, "", ""},
      {{"--version"}, 0, "icondraw " ICONDRAW_VERSION "\n", ""},
      {{"-reverse"}, 2, "", "icondraw: unknown option '-reverse'\nUsage: icondraw [FILE]\n"},
      // Quoted as the converter quotes: an escape sequence never reaches the terminal.
      {{"-\x1b[31mred"},
       2,
       "",
       "icondraw: unknown option '-'$'\\033''[31mred'\nUsage: icondraw [FILE]\n"},
      {{"--it's"}, 2, "", "icondraw: unknown option '--it'\\''s'\nUsage: icondraw [FILE]\n"},
      {{"a", "b"}, 2, "", "icondraw: only one FILE can be opened\nUsage: icondraw [FILE]\n"},
  };
  for (const Expected& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(AnswerWithoutWindow(ParseStartArguments(c.args), out, err), c.status);
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(err.str(), c.err);
  }
  // Help is checked only for its first line and a mention of --version, so the rest of its wording
  // can change freely.
  std::ostringstream out, err;
  EXPECT_EQ(AnswerWithoutWindow(ParseStartArguments({"--help"}), out, err), 0);
  EXPECT_TRUE(out.str().starts_with("Usage: icondraw [FILE]\n")) << out.str();
  EXPECT_NE(out.str().find("--version"), std::string::npos);
  EXPECT_EQ(err.str(), "");
}

// Status 1 sets a failed write apart from a usage error, which gives 2.
TEST(AnswerWithoutWindow, AnOutputThatCannotBeWrittenFailsWithAMessage) {
  for (const char* option : {"--help", "--version"}) {
    std::ostringstream broken, err;
    // With badbit set every insertion fails, which stands in for a closed or full standard output.
    broken.setstate(std::ios::badbit);
    EXPECT_EQ(AnswerWithoutWindow(ParseStartArguments({option}), broken, err), 1) << option;
    EXPECT_EQ(err.str(), "icondraw: cannot write to standard output\n");
  }
}

}  // namespace
