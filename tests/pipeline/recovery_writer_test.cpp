// The recovery writer over real files: a modified drawing is written on the writer's thread, an
// unmodified one has its file removed, and the end removes everything.
#include "pipeline/recovery_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "codecs/icon/icon_writer.h"
#include "support/temporary_folder.h"

namespace {

IconImage Drawing(Colour cell) {
  Raster colour(32, 32, clBlack), mask(32, 32, clBlack);
  colour.setPixel(0, 0, cell);
  return {mask, colour};
}

TEST(RecoveryWriter, WritesAModifiedDrawingAndRemovesAnUnmodifiedOne) {
  TemporaryFolder state;
  const std::vector<std::uint8_t> unmodified = EncodeIconFile(Drawing(clBlack));
  RecoveryWriter writer(state.path());
  writer.Keep({Drawing(clBlack), clWhite, "", unmodified});
  writer.Wait();
  EXPECT_EQ(writer.path(), "");  // nothing to keep: no file, no lock yet
  writer.Keep({Drawing(clRed), clYellow, "/a.ico", unmodified});
  writer.Wait();
  const std::string path = writer.path();
  ASSERT_NE(path, "");
  const std::optional<RecoveryRecord> kept = DecodeRecovery(ReadBytes(path));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->icon, EncodeIconFile(Drawing(clRed)));
  EXPECT_EQ(kept->transparent, clYellow);
  EXPECT_EQ(kept->origin, "/a.ico");
  writer.Keep({Drawing(clBlack), clWhite, "", unmodified});  // undone back
  writer.Wait();
  EXPECT_FALSE(std::filesystem::exists(path));
  writer.Keep({Drawing(clRed), clWhite, "", unmodified});
  writer.RemoveAll();
  EXPECT_EQ(state.names(), std::vector<std::string>{});
}

// The writer's own end keeps what it has written: only RemoveAll throws a drawing away.
TEST(RecoveryWriter, ItsEndKeepsTheFile) {
  TemporaryFolder state;
  std::string path;
  {
    RecoveryWriter writer(state.path());
    writer.Keep({Drawing(clRed), clWhite, "", EncodeIconFile(Drawing(clBlack))});
    writer.Wait();
    path = writer.path();
  }
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_TRUE(FindAbandonedDrawing(state.path()));
}

}  // namespace
