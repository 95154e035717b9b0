// The Open command in the window: the dialog, the picture copied into the cells, the previews,
// the scratch images, and what a file that cannot be read leaves behind.
#include "icon/formats/bitmap_writer.h"
#include "support/file_builders.h"
#include "support/pointer.h"
#include "support/temporary_folder.h"
#include "support/window_fixture.h"

namespace {

using Open = WindowTest;

// Presses and releases on the same spot, so one cell takes the surface's current brush colour.
// Callers that want another colour set the brush first.
void PaintCell(TIconDraw& w, int cx, int cy) {
  Pointer::Press(w.Image1, At(cx, cy));
  Pointer::Release(w.Image1, At(cx, cy));
}

// Converted to std::string so that a failed comparison prints readable text.
std::vector<std::string> Texts(const std::vector<QString>& texts) {
  std::vector<std::string> result;
  for (const QString& text : texts)
    result.push_back(text.toStdString());
  return result;
}

// A picture whose every pixel differs from its neighbours.
Raster Gradient(int width, int height) {
  // Steps of 8 keep both channels within a byte up to 32 pixels a side: 8 * 31 is 248. Pixel (3,
  // 2) is red 24, green 16, blue 0x40.
  Raster picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.setPixel(x, y, RGBColour(8 * x, 8 * y, 0x40));
  return picture;
}

// Everything the user can see of the drawing, and the stores an Open writes.
struct Seen {
  // Held by value, so a snapshot taken before an open keeps the old pixels while the window
  // changes.
  Raster surface, preview, mask, colourImage, scratch, iconColour, iconMask, loaded;
  Colour paint;

  // Image1 must have a bitmap, since it is dereferenced directly; the other pictures may be
  // absent.
  explicit Seen(const TIconDraw& w)
      : surface(*w.Image1->Bitmap()),
        preview(Or(w.ImPre->Bitmap())),
        mask(Or(w.ImAnd->Bitmap())),
        colourImage(Or(w.ImOr->Bitmap())),
        scratch(Or(w.ImTrans->Bitmap())),
        paint(w.Image1->Bitmap()->brush.colour) {
    if (const Icon* icon = w.ImIcon->IconPicture()) {
      iconColour = icon->image().colour;
      iconMask = icon->image().mask;
    }
    // Without a loaded icon this stays a default Raster of width 0.
    if (const Icon* icon = w.ImLoad->IconPicture()) loaded = icon->image().colour;
  }
  // Stands in an empty Raster for an absent picture, so snapshots can be compared without null
  // checks.
  static Raster Or(const Raster* r) { return r ? *r : Raster(); }

  // A field added to the struct has to be added here as well, or a change in it goes unnoticed.
  friend bool operator==(const Seen& a, const Seen& b) {
    return SamePixels(a.surface, b.surface) && SamePixels(a.preview, b.preview) &&
           SamePixels(a.mask, b.mask) && SamePixels(a.colourImage, b.colourImage) &&
           SamePixels(a.scratch, b.scratch) && SamePixels(a.iconColour, b.iconColour) &&
           SamePixels(a.iconMask, b.iconMask) && SamePixels(a.loaded, b.loaded) &&
           a.paint == b.paint;
  }
};

TEST_F(Open, CancelRightAfterStartComposesTheFirstIconAndSaveThenWorks) {
  TemporaryFolder folder;
  ASSERT_EQ(window->ImIcon->IconPicture(), nullptr);
  // With no nextAnswer set, the dialog counts as cancelled; an answer serves one dialog only.
  Pointer::Click(window->BuOpen);  // Cancel
  // The icon is composed although nothing was opened, and the save below depends on it: an icon
  // without an image is refused.
  ASSERT_NE(window->ImIcon->IconPicture(), nullptr);
  EXPECT_TRUE(SamePixels(*window->ImPre->Bitmap(), Raster(32, 32, clWhite)));
  EXPECT_FALSE(window->ImTrans->HasPicture());  // nothing was cleared
  nextAnswer = FileDialogAnswer{QString::fromStdString(folder / "blank.ico"), 1};
  Pointer::Click(window->BuSave);
  EXPECT_EQ(Texts(errors), std::vector<std::string>{});
  EXPECT_EQ(ReadBytes(folder / "blank.ico").size(), 766u);
}

TEST_F(Open, TheDialogHasTheThreeFiltersAndRemembersOnlyWhatWasConfirmed) {
  TemporaryFolder folder;
  const QString first = QString::fromStdString(folder / "a.bmp");
  WriteBytes(first.toStdString(), EncodeBitmap24(Gradient(4, 4)));
  // Filter indexes count from 1 in this order: 1 for icons, 2 for bitmaps, 3 for all files.
  EXPECT_EQ(window->OpenDialog1->Filter,
            "Ikonok (*.ico)|*.ico|Képek (*.bmp)|*.bmp|Minden fájl (*.*)|*.*");
  EXPECT_EQ(window->OpenDialog1->DefaultExt, "");
  EXPECT_FALSE(window->OpenDialog1->OverwritePrompt());
  nextAnswer = FileDialogAnswer{first, 2};
  Pointer::Click(window->BuOpen);
  Pointer::Click(window->BuOpen);  // Cancel
  nextAnswer = FileDialogAnswer{QString::fromStdString(folder / "missing.ico"), 3};
  Pointer::Click(window->BuOpen);  // fails, but the dialog confirmed the name
  // Each dialogsSeen entry holds what a dialog was opened with, so the effect of one click shows
  // only in the next entry. This fourth click is there to reveal what the failed open left.
  Pointer::Click(window->BuOpen);
  ASSERT_EQ(dialogsSeen.size(), 4u);
  EXPECT_EQ(dialogsSeen[0].kind, FileDialogKind::Open);
  EXPECT_EQ(dialogsSeen[0].fileName, "");
  EXPECT_EQ(dialogsSeen[0].filterIndex, 1);
  EXPECT_EQ(dialogsSeen[1].fileName, first);
  EXPECT_EQ(dialogsSeen[1].filterIndex, 2);
  EXPECT_EQ(dialogsSeen[2].fileName, first);  // Cancel changed nothing
  EXPECT_EQ(dialogsSeen[3].fileName, QString::fromStdString(folder / "missing.ico"));
  EXPECT_EQ(dialogsSeen[3].filterIndex, 3);
}

TEST_F(Open, ASavedIconOpensToTheSameCells) {
  TemporaryFolder folder;
  // Cells in palette colours, as the palette sets the surface's brush; the rest stay white.
  const Colour colours[] = {clRed, clNavy, clBlack, clYellow, clSilver, clTeal};
  Raster& surface = window->Image1->Canvas();
  // Two diagonals of cells: i = 0 paints (0, 31) and (31, 0), i = 1 paints (6, 25) and (30, 1).
  // Cell (30, 1) is painted again at i = 5, so it ends teal instead of navy.
  for (int i = 0; i < 6; ++i) {
    surface.brush.colour = colours[i];
    PaintCell(*window, i * 6, 31 - i * 6);
    PaintCell(*window, 31 - i, i);
  }
  surface.brush.colour = clBlack;
  // Copied before New clears the preview; everything after the open is compared with this.
  const Raster drawn = *window->ImPre->Bitmap();
  const std::string path = folder / "drawing.ico";
  nextAnswer = FileDialogAnswer{QString::fromStdString(path), 1};
  Pointer::Click(window->BuSave);
  Pointer::Click(window->BuNew);
  // This cell was red, so a match after the open cannot come from cells that were never cleared.
  ASSERT_EQ(Cell(0, 31), clWhite);

  nextAnswer = FileDialogAnswer{QString::fromStdString(path), 1};
  Pointer::Click(window->BuOpen);
  ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
  for (int cy = 0; cy < 32; ++cy)
    for (int cx = 0; cx < 32; ++cx)
      ASSERT_EQ(Cell(cx, cy), drawn.pixel(cx, cy)) << cx << "," << cy;
  // The grid lines stay; the previews, the scratch picture and the loaded icon match the file.
  EXPECT_EQ(window->Image1->Bitmap()->pixel(8, 13), clBlack);
  EXPECT_EQ(window->Image1->Bitmap()->pixel(13, 8), clBlack);
  EXPECT_TRUE(SamePixels(*window->ImPre->Bitmap(), drawn));
  EXPECT_TRUE(SamePixels(*window->ImTrans->Bitmap(), drawn));
  ASSERT_NE(window->ImLoad->IconPicture(), nullptr);
  EXPECT_EQ(window->ImLoad->IconPicture()->image().colour.pixel(0, 31), clRed);
  // Cell (1, 1) was never painted, and its white background comes back as transparent; (0, 31) was
  // painted and is opaque.
  EXPECT_EQ(window->ImIcon->IconPicture()->image().mask.pixel(1, 1), clWhite);  // transparent
  EXPECT_EQ(window->ImIcon->IconPicture()->image().mask.pixel(0, 31), clBlack);
}

TEST_F(Open, ASmallBitmapLeavesTheOtherCellsInTheBackgroundColourAndIconOpensStayWhole) {
  TemporaryFolder folder;
  const Raster small = Gradient(20, 10);
  // The upper-case extension also checks that the reader is chosen without regard to case.
  WriteBytes(folder / "small.BMP", EncodeBitmap24(small));
  nextAnswer = FileDialogAnswer{QString::fromStdString(folder / "small.BMP"), 2};
  Pointer::Click(window->BuOpen);
  ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
  for (int cy = 0; cy < 32; ++cy) {
    for (int cx = 0; cx < 32; ++cx) {
      // Cell (19, 9) is the last one inside the picture, with red 152 and green 72; (20, 9) and
      // (19, 10) are already outside and must be white.
      const Colour expected = cx < 20 && cy < 10 ? small.pixel(cx, cy) : clWhite;
      ASSERT_EQ(Cell(cx, cy), expected) << cx << "," << cy;
    }
  }
  // The scratch picture has the full 32 cells of width, not the 20 of the file.
  EXPECT_EQ(window->ImTrans->Bitmap()->width(), 32);
  EXPECT_FALSE(window->ImLoad->HasPicture());  // no icon has loaded

  // A later icon open fills every cell: nothing of the bitmap carries over.
  Pointer::Click(window->BuNew);
  PaintCell(*window, 31, 31);
  nextAnswer = FileDialogAnswer{QString::fromStdString(folder / "black.ico"), 1};
  Pointer::Click(window->BuSave);
  nextAnswer = FileDialogAnswer{QString::fromStdString(folder / "black.ico"), 1};
  Pointer::Click(window->BuOpen);
  // (0, 0) lay inside the bitmap and (25, 25) outside it; (31, 31) is the one cell painted since
  // New.
  EXPECT_EQ(Cell(0, 0), clWhite);
  EXPECT_EQ(Cell(25, 25), clWhite);
  EXPECT_EQ(Cell(31, 31), clBlack);
  EXPECT_TRUE(SamePixels(*window->ImTrans->Bitmap(), *window->ImPre->Bitmap()));
}

TEST_F(Open, ThePaintColourSurvivesTheCopyIntoTheCells) {
  TemporaryFolder folder;
  Raster picture(32, 32, clWhite);
  picture.setPixel(31, 31, clRed);  // the last cell the copy fills
  WriteBytes(folder / "red-corner.bmp", EncodeBitmap24(picture));
  nextAnswer = FileDialogAnswer{QString::fromStdString(folder / "red-corner.bmp"), 2};
  Pointer::Click(window->BuOpen);
  ASSERT_EQ(Cell(31, 31), clRed);
  PaintCell(*window, 3, 3);
  // A copy that left its last colour in the surface's brush would paint this cell red.
  EXPECT_EQ(Cell(3, 3), window->SaLMB->BrushColour());
  // Needed beside the check above, which would also hold if the brush and its indicator had both
  // turned red.
  EXPECT_EQ(Cell(3, 3), clBlack);
}

struct FailedOpen {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  std::string file;                 // in the test's folder
  std::vector<std::uint8_t> bytes;  // written unless `missing`
  bool missing;
  std::string message;  // "%s" stands for the full path
};

// GoogleTest finds this by its name and prints the case's short name instead of dumping the
// fields.
void PrintTo(const FailedOpen& c, std::ostream* out) {
  *out << c.name;
}

class OpenFails : public WindowTest, public ::testing::WithParamInterface<FailedOpen> {};

TEST_P(OpenFails, ShowsTheReadersMessageAndKeepsEverything) {
  const FailedOpen& c = GetParam();
  TemporaryFolder folder;
  // A state worth keeping: an icon and a bitmap opened, then a stroke in red.
  Raster picture = Gradient(32, 32);
  WriteBytes(folder / "start.bmp", EncodeBitmap24(picture));
  PaintCell(*window, 2, 2);
  nextAnswer = FileDialogAnswer{QString::fromStdString(folder / "start.ico"), 1};
  Pointer::Click(window->BuSave);
  // The icon is opened before the bitmap, because only an icon fills ImLoad. Afterwards ImLoad
  // holds the icon and the cells hold the gradient, so each has contents of its own to lose.
  nextAnswer = FileDialogAnswer{QString::fromStdString(folder / "start.ico"), 1};
  Pointer::Click(window->BuOpen);
  nextAnswer = FileDialogAnswer{QString::fromStdString(folder / "start.bmp"), 2};
  Pointer::Click(window->BuOpen);
  window->Image1->Canvas().brush.colour = clRed;
  PaintCell(*window, 7, 9);
  window->Image1->Canvas().brush.colour = clBlack;
  ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
  const Seen before(*window);
  // With an empty loaded picture, the comparison below would prove nothing about ImLoad.
  ASSERT_NE(before.loaded.width(), 0);

  const std::string path = folder / c.file;
  // An empty byte list still creates a file of length zero, which is a different case from a
  // missing one.
  if (!c.missing) WriteBytes(path, c.bytes);
  nextAnswer = FileDialogAnswer{QString::fromStdString(path), 3};
  Pointer::Click(window->BuOpen);

  std::string message = c.message;
  // The folder's path is known only at run time, so it is filled in here; messages without the
  // placeholder stay as they are.
  if (const auto at = message.find("%s"); at != std::string::npos) message.replace(at, 2, path);
  EXPECT_EQ(Texts(errors), (std::vector<std::string>{message}));
  // Covers the brush colour as well as the pixels, so a failed open may not change the paint
  // colour either.
  EXPECT_TRUE(Seen(*window) == before);
  EXPECT_EQ(Cell(7, 9), clRed);
  // The window carries on.
  PaintCell(*window, 0, 0);
  // The gradient's pixel here has blue 0x40, so black proves that the new stroke reached the
  // preview.
  EXPECT_EQ(window->ImPre->Bitmap()->pixel(0, 0), clBlack);
}

// Nine bytes, fewer than the 14 of a bitmap file header, so reading them as a bitmap runs out of
// data. An empty bitmap file gets a different message.
const std::vector<std::uint8_t> kNotAPicture = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};

// The extension alone selects the reader, and the message gives it in upper case with its dot:
// "picture.png" gives (.PNG), a name without an extension gives ().
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenFails,
    ::testing::Values(
        FailedOpen{"MissingIcon", "missing.ico", {}, true, "Cannot open file %s."},
        FailedOpen{"MissingBitmap", "missing.bmp", {}, true, "Cannot open file %s."},
        FailedOpen{"Png", "picture.png", kNotAPicture, false,
                   "Unknown picture file extension (.PNG)"},
        FailedOpen{"NoExtension", "picture", kNotAPicture, false,
                   "Unknown picture file extension ()"},
        FailedOpen{"EmptyBitmap", "empty.bmp", {}, false, "Bitmap image is not valid."},
        FailedOpen{"ShortBitmap", "short.bmp", kNotAPicture, false, "Stream read error."},
        FailedOpen{"IconOfText", "text.ico", kNotAPicture, false, "Icon image is not valid."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
