// The Save command in the window: the dialog, the file it writes and its errors.
#include <sstream>

#include "cli/convert.h"
#include "codecs/bitmap/bitmap_writer.h"
#include "pipeline/open_picture.h"
#include "platform/controls/toolkit_image.h"
#include "support/captured_console.h"
#include "support/pointer.h"
#include "support/temporary_folder.h"
#include "support/window_fixture.h"

namespace {

using Save = WindowTest;

void PaintCell(TIconDraw& w, int cx, int cy) {
  Pointer::Press(w.Image1, At(cx, cy));
  Pointer::Release(w.Image1, At(cx, cy));
}

// The icon file at `path`, read back, shows the cells the surface shows on screen: a cell in the
// background colour transparent, any other opaque in its colour.
::testing::AssertionResult FileShowsTheCells(const std::string& path, TIconDraw& w) {
  const Icon icon = LoadIconFile(path);
  const QImage screen = w.Image1->grab().toImage();
  const QColor background = ToQColor(w.State().TransparentColor);
  if (icon.width() != 32 || icon.height() != 32)
    return ::testing::AssertionFailure() << "an icon of " << icon.width() << " × " << icon.height();
  for (int cy = 0; cy < 32; ++cy) {
    for (int cx = 0; cx < 32; ++cx) {
      const QColor shown = screen.pixelColor(At(cx, cy));
      const bool transparent = shown == background;
      const Colour mask = icon.image().mask.pixel(cx, cy);
      const Colour colour = icon.image().colour.pixel(cx, cy);
      if (mask != (transparent ? clWhite : clBlack) || (!transparent && ToQColor(colour) != shown))
        return ::testing::AssertionFailure()
               << "cell " << cx << "," << cy << " shows " << shown.name().toStdString()
               << ", the file has colour " << std::hex << colour << " mask " << mask;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(Save, BeforeTheFirstCompositionFailsAndTouchesNoFile) {
  TemporaryFolder folder;
  const std::string existing = folder / "old.ico";
  WriteBytes(existing, {1, 2, 3});
  for (const std::string& path : {folder / "new.ico", existing}) {
    nextAnswer = FileDialogAnswer{QString::fromStdString(path), 1};
    Pointer::Click(window->BuSave);
  }
  EXPECT_EQ(errors, (std::vector<QString>{"Icon image is not valid.", "Icon image is not valid."}));
  EXPECT_EQ(errorCaptions.front(), ApplicationTitle());
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"old.ico"}));
  EXPECT_EQ(ReadBytes(existing), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_TRUE(window->isVisible());
}

TEST_F(Save, WritesTheComposedIconAndTheSameFileTwice) {
  TemporaryFolder folder;
  PaintCell(*window, 0, 0);
  // Neighbours in four colours of the palette (red, lime, yellow, blue), and one alone.
  TShape* const swatches[] = {window->Shape10, window->Shape11, window->Shape12, window->Shape13};
  for (int i = 0; i < 4; ++i) {
    Pointer::Click(swatches[i]);
    PaintCell(*window, 3 + i, 5);
  }
  PaintCell(*window, 30, 31);
  nextAnswer = FileDialogAnswer{QString::fromStdString(folder / "a.ico"), 1};
  Pointer::Click(window->BuSave);
  nextAnswer = FileDialogAnswer{QString::fromStdString(folder / "b.ico"), 2};
  Pointer::Click(window->BuSave);
  ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
  const std::vector<std::uint8_t> a = ReadBytes(folder / "a.ico");
  ASSERT_EQ(a.size(), 766u);
  EXPECT_EQ(a, ReadBytes(folder / "b.ico"));
  EXPECT_TRUE(FileShowsTheCells(folder / "a.ico", *window));
  // Cell (0, 0) in black: index 0 like a transparent pixel, told apart by its mask bit.
  EXPECT_EQ(a[622], 0x00);
  EXPECT_EQ(a[762], 0x7F);
  // The dialog opened first with the first filter and no name, then with the last choice.
  ASSERT_EQ(dialogsSeen.size(), 2u);
  EXPECT_EQ(dialogsSeen[0].kind, FileDialogKind::Save);
  EXPECT_EQ(dialogsSeen[0].fileName, "");
  EXPECT_EQ(dialogsSeen[0].filterIndex, 1);
  EXPECT_EQ(dialogsSeen[1].fileName, QString::fromStdString(folder / "a.ico"));
}

TEST_F(Save, CancelTouchesNothingAndSavingAfterAnotherStrokeWritesTheNewIcon) {
  TemporaryFolder folder;
  PaintCell(*window, 0, 0);
  const std::string path = folder / "x.ico";
  nextAnswer = FileDialogAnswer{QString::fromStdString(path), 1};
  Pointer::Click(window->BuSave);
  const std::vector<std::uint8_t> first = ReadBytes(path);
  PaintCell(*window, 5, 5);
  Pointer::Click(window->BuSave);  // Cancel
  EXPECT_EQ(ReadBytes(path), first);
  nextAnswer = FileDialogAnswer{QString::fromStdString(path), 1};
  Pointer::Click(window->BuSave);
  const std::vector<std::uint8_t> second = ReadBytes(path);
  EXPECT_NE(second, first);
  EXPECT_TRUE(FileShowsTheCells(path, *window));
  EXPECT_EQ(dialogsSeen[1].fileName, QString::fromStdString(path));  // Cancel kept the memory
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"x.ico"}));
}

TEST_F(Save, AFileThatCannotBeCreatedIsReportedWithItsFullPath) {
  TemporaryFolder folder;
  PaintCell(*window, 0, 0);
  const std::string path = folder / "missing-folder/a.ico";
  nextAnswer = FileDialogAnswer{QString::fromStdString(path), 1};
  Pointer::Click(window->BuSave);
  EXPECT_EQ(errors,
            (std::vector<QString>{QString::fromStdString("Cannot create file " + path + ".")}));
  // The window carries on: the next stroke paints and recomposes.
  PaintCell(*window, 1, 1);
  EXPECT_EQ(window->ImPre->Bitmap()->pixel(1, 1), clBlack);
}

TEST_F(Save, TheConverterWritesTheSameIconAsTheWindowForTheSameDrawing) {
  TemporaryFolder folder;
  // The palette sets the surface's brush; the test sets it as a palette press would.
  Raster& surface = window->Image1->Canvas();
  const Colour colours[] = {clRed, clNavy, 0x3366CC, clBlack, clYellow};
  for (int i = 0; i < 5; ++i) {
    surface.brush.colour = colours[i];
    PaintCell(*window, i * 7, 31 - i * 5);
  }
  nextAnswer = FileDialogAnswer{QString::fromStdString(folder / "window.ico"), 1};
  Pointer::Click(window->BuSave);
  // The same drawing as a picture file, converted.
  WriteBytes(folder / "drawing.bmp", EncodeBitmap24(*window->ImPre->Bitmap()));
  CapturedConsole console;
  EXPECT_EQ(RunConvert({folder / "drawing.bmp", folder / "converted.ico"}, console), 0)
      << console.err;
  EXPECT_EQ(ReadBytes(folder / "converted.ico"), ReadBytes(folder / "window.ico"));
  EXPECT_EQ(ReadBytes(folder / "window.ico").size(), 766u);
}

}  // namespace
