// The error box's text and caption, and the guard around handlers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <stdexcept>

#include "codecs/file_error.h"
#include "platform/application.h"

namespace {

// The last character decides. ')' (0x29) sorts before '.' (0x2E), so that message stays as it is;
// 'é' ends in the UTF-8 byte 0xA9, which must not be compared as a negative char or its stop would
// be lost. An empty message stays empty.
TEST(ErrorBox, AddsAFullStopOnlyAfterCharactersThatSortAfterIt) {
  const struct {
    const char* message;
    const char* shown;
  } cases[] = {
      {"Stream write error", "Stream write error."},
      {"Cannot create file /tmp/a.ico", "Cannot create file /tmp/a.ico."},
      {"Ends with a stop.", "Ends with a stop."},
      {"Ends with a dash -", "Ends with a dash -"},     // '-' is 0x2D
      {"Ends with a slash /", "Ends with a slash /."},  // '/' is 0x2F
      {"Unknown picture file extension ()", "Unknown picture file extension ()"},
      {"Cannot open file /tmp/ábécé", "Cannot open file /tmp/ábécé."},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WithFullStop(c.message), c.shown) << c.message;
}

// Only the last path component counts, so the stop in "x.y" cuts nothing: "IconDRAW.Release.bin"
// becomes "IconDRAW", then "Icondraw". The first letter keeps its case, and letters outside ASCII
// are lowered too.
TEST(ErrorBox, TitleIsTheProgramNameCutAtItsFirstStopWithTheRestInLowerCase) {
  EXPECT_EQ(ApplicationTitleFromPath("/usr/bin/icondraw"), "icondraw");
  EXPECT_EQ(ApplicationTitleFromPath("/opt/x.y/IconDRAW.Release.bin"), "Icondraw");
  EXPECT_EQ(ApplicationTitleFromPath("/usr/bin/.hidden"), "");
  EXPECT_EQ(ApplicationTitleFromPath("relative/ÉKEZET"), "Ékezet");
  // Holds only while the test executable is called gui_tests.
  EXPECT_EQ(ApplicationTitle(), "gui_tests");
}

TEST(ErrorBox, GuardShowsFileErrorsExhaustedMemoryAndAnyOtherException) {
  std::vector<std::string> texts;
  // The hook holds a reference to the local `texts`, so it must be cleared before the test
  // returns.
  SetErrorBoxHook(
      [&](const QString&, const QString& text) { texts.push_back(text.toStdString()); });
  bool ranAfter = false;
  RunGuarded([] { throw FileError("Icon image is not valid"); });
  RunGuarded([] { throw std::bad_alloc(); });
  RunGuarded([] { throw std::runtime_error("Something else broke"); });
  // 0xE9 alone is not valid UTF-8, so the path is shown shell-quoted with that byte in octal
  // (351).
  RunGuarded([] { throw FileError("Cannot open file ", "/tmp/caf\xE9.ico"); });
  RunGuarded([&] { ranAfter = true; });
  SetErrorBoxHook({});
  EXPECT_EQ(texts, (std::vector<std::string>{"Icon image is not valid.", "Out of system resources.",
                                             "Something else broke.",
                                             "Cannot open file '/tmp/caf'$'\\351''.ico'."}));
  EXPECT_TRUE(ranAfter);
}

}  // namespace
