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

std::shared_ptr<const UnmodifiedDrawing> Unmodified(std::string origin) {
  return std::make_shared<const UnmodifiedDrawing>(
      UnmodifiedDrawing{EncodeIconFile(Drawing(clBlack)), std::move(origin)});
}

TEST(RecoveryWriter, WritesAModifiedDrawingAndRemovesAnUnmodifiedOne) {
  TemporaryFolder state;
  RecoveryWriter writer(state.path());
  writer.Keep({Drawing(clBlack), clWhite, Unmodified("")});
  writer.Wait();
  EXPECT_EQ(writer.path(), "");  // nothing to keep: no file, no lock yet
  writer.Keep({Drawing(clRed), clYellow, Unmodified("/a.ico")});
  writer.Wait();
  const std::string path = writer.path();
  ASSERT_NE(path, "");
  const std::optional<RecoveryRecord> kept = DecodeRecovery(ReadBytes(path));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->icon, EncodeIconFile(Drawing(clRed)));
  EXPECT_EQ(kept->transparent, clYellow);
  EXPECT_EQ(kept->origin, "/a.ico");
  writer.Keep({Drawing(clBlack), clWhite, Unmodified("")});  // undone back
  writer.Wait();
  EXPECT_FALSE(std::filesystem::exists(path));
  writer.Keep({Drawing(clRed), clWhite, Unmodified("")});
  writer.RemoveAll();
  EXPECT_EQ(state.names(), std::vector<std::string>{});
}

// The writer's own end keeps what it has written: only RemoveAll throws a drawing away.
TEST(RecoveryWriter, ItsEndKeepsTheFile) {
  TemporaryFolder state;
  std::string path;
  {
    RecoveryWriter writer(state.path());
    writer.Keep({Drawing(clRed), clWhite, Unmodified("")});
    writer.Wait();
    path = writer.path();
  }
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_TRUE(FindAbandonedDrawing(state.path()));
}

}  // namespace
