/*
 * Checks how the converter's command line is read, by giving ParseArguments lists of strings and
 * looking at the variant it returns, which holds either Arguments or a UsageError. Two of the
 * tests walk a table, one row per command line: the first compares the fields of a successful
 * reading, the last the exact text of an error. The middle test covers the options that cut the
 * reading short, where the order of the arguments decides the outcome. In the table tests,
 * failures are labelled with the row's arguments, since the assertion's line is the same for every
 * row.
 */
#include "cli/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

// Brackets keep the boundaries and empty arguments visible: {"--scale=", "a"} gives
// "[--scale=][a]", and an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& args) {
  std::string joined;
  for (const std::string& arg : args)
    joined += "[" + arg + "]";
  return joined;
}

// The readings that succeed: the fields each form fills in.
TEST(ConvertArguments, ReadsBothFormsAndTheirOptions) {
  struct Case {
    std::vector<std::string> args;
    Colour transparent;
    int scale;  // 0: no --scale
    std::string input, output;
    PictureFormat format;  // OUTPUT's, or the batch's
    std::string outDir;
    // Also tells the loop which form the row expects: empty means INPUT and OUTPUT, so a batch row
    // must list at least one input.
    std::vector<std::string> inputs;
  };
  // Rows without --transparent expect clWhite, which pins the default colour.
  const std::vector<Case> cases = {
      {{"a.ico", "b.bmp"}, clWhite, 0, "a.ico", "b.bmp", PictureFormat::bmp, "", {}},
      {{"--transparent", "00ff80", "a.ico", "B.PNG"},
       RGBColour(0x00, 0xFF, 0x80),
       0,
       "a.ico",
       "B.PNG",
       PictureFormat::png,
       "",
       {}},
      {{"--transparent=C0C0C0", "--scale=64", "a", "b.png"},
       RGBColour(0xC0, 0xC0, 0xC0),
       64,
       "a",
       "b.png",
       PictureFormat::png,
       "",
       {}},
      {{"--scale", "1", "a.bmp", "b.bmp"},
       clWhite,
       1,
       "a.bmp",
       "b.bmp",
       PictureFormat::bmp,
       "",
       {}},
      // After "--" an operand may start with a dash; a lone "-" is always an operand.
      {{"--", "--help", "-.ico"}, clWhite, 0, "--help", "-.ico", PictureFormat::ico, "", {}},
      {{"-", "x.ico"}, clWhite, 0, "-", "x.ico", PictureFormat::ico, "", {}},
      {{"--to", "png", "--out-dir", "out", "a.ico", "b.bmp"},
       clWhite,
       0,
       "",
       "",
       PictureFormat::png,
       "out",
       {"a.ico", "b.bmp"}},
      {{"a.ico", "--to=Ico", "--out-dir=o/", "--transparent", "000000"},
       clBlack,
       0,
       "",
       "",
       PictureFormat::ico,
       "o/",
       {"a.ico"}},
      {{"--scale", "8", "--to", "bmp", "--out-dir", "o", "x"},
       clWhite,
       8,
       "",
       "",
       PictureFormat::bmp,
       "o",
       {"x"}},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseArguments(c.args);
    // Must stop the test here: std::get throws std::bad_variant_access if the variant holds the
    // other type.
    ASSERT_TRUE(std::holds_alternative<Arguments>(parsed)) << Joined(c.args);
    const Arguments& a = std::get<Arguments>(parsed);
    EXPECT_EQ(a.transparent, c.transparent) << Joined(c.args);
    // An absent scale is folded into 0, so 0 cannot stand for a given scale in the table; real
    // ones start at 1.
    EXPECT_EQ(a.scale.value_or(0), c.scale) << Joined(c.args);
    EXPECT_EQ(a.input, c.input) << Joined(c.args);
    EXPECT_EQ(a.output, c.output) << Joined(c.args);
    if (c.inputs.empty()) {
      EXPECT_EQ(a.outputFormat, c.format) << Joined(c.args);
      EXPECT_FALSE(a.batchFormat.has_value()) << Joined(c.args);
    } else {
      // An empty optional equals no format, so this also checks that the batch format was set.
      EXPECT_EQ(a.batchFormat, c.format) << Joined(c.args);
    }
    EXPECT_EQ(a.outDir, c.outDir) << Joined(c.args);
    EXPECT_EQ(a.inputs, c.inputs) << Joined(c.args);
    EXPECT_FALSE(a.help || a.version) << Joined(c.args);
  }
}

// --help and --version win over whatever follows them, bad arguments included.
TEST(ConvertArguments, HelpAndVersionEndTheReading) {
  const auto help = ParseArguments({"a.ico", "--help", "--bogus"});
  ASSERT_TRUE(std::holds_alternative<Arguments>(help));
  EXPECT_TRUE(std::get<Arguments>(help).help);
  // The 0 lies outside the 1 to 64 that --scale takes, so reading on past --version would give an
  // error instead.
  const auto version = ParseArguments({"--version", "--scale", "0"});
  ASSERT_TRUE(std::holds_alternative<Arguments>(version));
  EXPECT_TRUE(std::get<Arguments>(version).version);
  // Before them, a bad argument is still the error.
  EXPECT_TRUE(std::holds_alternative<UsageError>(ParseArguments({"--bogus", "--help"})));
}

// Each usage error says what is wrong, names quoted as the shell reads them back.
TEST(ConvertArguments, SaysWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    // Compared whole, so any change of wording in the parser's messages has to be made here too.
    std::string message;
  };
  // In the row with a newline, the name is quoted in three adjoining pieces, 'b', $'\n' and
  // '.gif', which the shell joins into one word; the C++ literal doubles the backslash.
  const std::vector<Case> cases = {
      {{}, "expected INPUT and OUTPUT"},
      {{"a.ico", "b.ico", "c.ico"}, "expected INPUT and OUTPUT"},
      {{"a.ico", "--transparent"}, "--transparent needs a colour (RRGGBB)"},
      {{"--transparent", "#FFFFFF", "a", "b.ico"}, "not a colour (RRGGBB): '#FFFFFF'"},
      {{"--scale", "65", "a", "b.png"}, "--scale takes a number from 1 to 64, not '65'"},
      {{"--scale=", "a", "b.png"}, "--scale takes a number from 1 to 64, not ''"},
      {{"--scale", "2", "a", "b.ico"}, "--scale is for .bmp and .png, not .ico: 'b.ico'"},
      {{"-x", "a", "b.ico"}, "unknown option '-x'"},
      {{"a.ico", "b\n.gif"}, "OUTPUT must end in .ico, .bmp or .png: 'b'$'\\n''.gif'"},
      {{"--to", "gif", "--out-dir", "o", "a"}, "--to takes ico, bmp or png, not 'gif'"},
      {{"--to", "ico", "a"}, "--to needs --out-dir DIR"},
      {{"--out-dir", "o", "a"}, "--out-dir needs --to ico, bmp or png"},
      {{"--to", "ico", "--out-dir="}, "--out-dir needs a folder"},
      {{"--to", "ico", "--out-dir", "o"}, "expected at least one INPUT"},
      {{"--scale", "2", "--to", "ico", "--out-dir", "o", "a"},
       "--scale is for bmp and png, not ico"},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseArguments(c.args);
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << Joined(c.args);
    EXPECT_EQ(std::get<UsageError>(parsed).message, c.message) << Joined(c.args);
  }
}

}  // namespace
