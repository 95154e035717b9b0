// The Open command in the window: the dialog, the picture copied into the cells, the previews,
// the scratch images, and what a file that cannot be read leaves behind.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QSysInfo>
#include <QUrl>
#include <filesystem>
#include <functional>

#include "codecs/bitmap/bitmap_writer.h"
#include "codecs/icon/icon_writer.h"
#include "picture/composition.h"
#include "support/file_builders.h"
#include "support/pointer.h"
#include "support/rgba_picture.h"
#include "support/temporary_folder.h"
#include "support/window_fixture.h"
#include "support/window_seen.h"

namespace {

using Open = WindowTest;

void PaintCell(TIconDraw& w, int cx, int cy) {
  Pointer::Press(w.Image1, At(cx, cy));
  Pointer::Release(w.Image1, At(cx, cy));
}

std::vector<std::string> Texts(const std::vector<QString>& texts) {
  std::vector<std::string> result;
  for (const QString& text : texts)
    result.push_back(text.toStdString());
  return result;
}

// A picture whose every pixel differs from its neighbours.
Raster Gradient(int width, int height) {
  Raster picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.setPixel(x, y, RGBColour(8 * x, 8 * y, 0x40));
  return picture;
}

TEST_F(Open, CancelRightAfterStartComposesTheFirstIconAndSaveThenWorks) {
  TemporaryFolder folder;
  ASSERT_EQ(window->ImIcon->IconPicture(), nullptr);
  Pointer::Click(window->BuOpen);  // Cancel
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
  EXPECT_EQ(window->OpenDialog1->Filter,
            "Ikonok (*.ico)|*.ico|Képek (*.bmp)|*.bmp|Minden fájl (*.*)|*.*");
  EXPECT_EQ(window->OpenDialog1->DefaultExt, "");
  EXPECT_FALSE(window->OpenDialog1->OverwritePrompt());
  nextAnswer = FileDialogAnswer{first, 2};
  Pointer::Click(window->BuOpen);
  Pointer::Click(window->BuOpen);  // Cancel
  nextAnswer = FileDialogAnswer{QString::fromStdString(folder / "missing.ico"), 3};
  Pointer::Click(window->BuOpen);  // fails, but the dialog confirmed the name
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

TEST_F(Open, ASavedIconOpensToTheSameCellsWithTheTransparentOnesInTheCurrentBackground) {
  TemporaryFolder folder;
  // Cells in palette colours picked on the swatches; the rest stay white, the background.
  TShape* const swatches[] = {window->Shape10, window->Shape5, window->Shape1,
                              window->Shape12, window->Shape9, window->Shape7};
  for (int i = 0; i < 6; ++i) {
    Pointer::Click(swatches[i]);
    PaintCell(*window, i * 6, 31 - i * 6);
    PaintCell(*window, 31 - i, i);
  }
  const Raster drawn = *window->ImPre->Bitmap();
  const std::string path = folder / "drawing.ico";
  nextAnswer = FileDialogAnswer{QString::fromStdString(path), 1};
  Pointer::Click(window->BuSave);
  Pointer::Click(window->BuNew);
  Pointer::Click(window->Shape11);  // lime becomes the background
  Pointer::Click(window->STransparent);
  ASSERT_EQ(window->State().TransparentColor, clLime);

  nextAnswer = FileDialogAnswer{QString::fromStdString(path), 1};
  Pointer::Click(window->BuOpen);
  ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
  for (int cy = 0; cy < 32; ++cy) {
    for (int cx = 0; cx < 32; ++cx) {
      const Colour expected = drawn.pixel(cx, cy) == clWhite ? clLime : drawn.pixel(cx, cy);
      ASSERT_EQ(Cell(cx, cy), expected) << cx << "," << cy;
    }
  }
  // The grid lines stay; the preview and the scratch picture match the cells; the icon is
  // transparent where the file is; ImLoad holds the icon read.
  EXPECT_EQ(window->Image1->Bitmap()->pixel(8, 13), clBlack);
  EXPECT_EQ(window->Image1->Bitmap()->pixel(13, 8), clBlack);
  EXPECT_TRUE(SamePixels(*window->ImTrans->Bitmap(), *window->ImPre->Bitmap()));
  EXPECT_EQ(window->ImPre->Bitmap()->pixel(0, 31), clRed);
  const IconImage& icon = window->ImIcon->IconPicture()->image();
  EXPECT_EQ(icon.mask.pixel(1, 1), clWhite);  // transparent
  EXPECT_EQ(icon.mask.pixel(0, 31), clBlack);
  ASSERT_NE(window->ImLoad->IconPicture(), nullptr);
  EXPECT_EQ(window->ImLoad->IconPicture()->image().colour.pixel(0, 31), clRed);
  EXPECT_EQ(window->ImLoad->IconPicture()->image().mask.pixel(1, 1), clWhite);
}

TEST_F(Open, ASmallBitmapLeavesTheOtherCellsBlackAndIconOpensStayWhole) {
  TemporaryFolder folder;
  const Raster small = Gradient(20, 10);
  WriteBytes(folder / "small.BMP", EncodeBitmap24(small));
  nextAnswer = FileDialogAnswer{QString::fromStdString(folder / "small.BMP"), 2};
  Pointer::Click(window->BuOpen);
  ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
  for (int cy = 0; cy < 32; ++cy) {
    for (int cx = 0; cx < 32; ++cx) {
      const Colour expected = cx < 20 && cy < 10 ? small.pixel(cx, cy) : clBlack;
      ASSERT_EQ(Cell(cx, cy), expected) << cx << "," << cy;
    }
  }
  EXPECT_EQ(window->ImTrans->Bitmap()->width(), 32);
  EXPECT_FALSE(window->ImLoad->HasPicture());  // no icon has loaded

  // A later icon open fills every cell: nothing of the bitmap carries over.
  Pointer::Click(window->BuNew);
  PaintCell(*window, 31, 31);
  nextAnswer = FileDialogAnswer{QString::fromStdString(folder / "black.ico"), 1};
  Pointer::Click(window->BuSave);
  nextAnswer = FileDialogAnswer{QString::fromStdString(folder / "black.ico"), 1};
  Pointer::Click(window->BuOpen);
  EXPECT_EQ(Cell(0, 0), clWhite);
  EXPECT_EQ(Cell(25, 25), clWhite);
  EXPECT_EQ(Cell(31, 31), clBlack);
  EXPECT_TRUE(SamePixels(*window->ImTrans->Bitmap(), *window->ImPre->Bitmap()));
}

TEST_F(Open, ThePaintColourPickedOnASwatchSurvivesTheCopyIntoTheCells) {
  TemporaryFolder folder;
  Raster picture(32, 32, clWhite);
  picture.setPixel(31, 31, clBlue);  // the last cell the copy fills
  WriteBytes(folder / "blue-corner.bmp", EncodeBitmap24(picture));
  Pointer::Click(window->Shape10);  // red
  nextAnswer = FileDialogAnswer{QString::fromStdString(folder / "blue-corner.bmp"), 2};
  Pointer::Click(window->BuOpen);
  ASSERT_EQ(Cell(31, 31), clBlue);
  EXPECT_EQ(window->SaLMB->BrushColour(), clRed);
  PaintCell(*window, 3, 3);
  EXPECT_EQ(Cell(3, 3), clRed);
}

TEST_F(Open, StoresTheDrawingItReplacesForUndo) {
  TemporaryFolder folder;
  WriteBytes(folder / "picture.bmp", EncodeBitmap24(Gradient(32, 32)));
  PaintCell(*window, 1, 1);
  const Raster withOneCell = *window->Image1->Bitmap();
  PaintCell(*window, 2, 2);  // stores the drawing with one cell
  const Raster withTwoCells = *window->Image1->Bitmap();
  const Seen beforeOpen(*window);
  nextAnswer = FileDialogAnswer{QString::fromStdString(folder / "picture.bmp"), 2};
  Pointer::Click(window->BuOpen);
  ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
  EXPECT_EQ(Changes(beforeOpen, Seen(*window)),
            (std::vector<std::string>{"surface", "preview", "mask", "colours", "thumbnail", "undo1",
                                      "undo2", "icon colour", "icon mask", "scratch", "undo3"}));
  EXPECT_TRUE(SamePixels(*window->ImUndo1->Bitmap(), withTwoCells));
  EXPECT_EQ(window->ImUndoTo->Bitmap()->pixel(2, 2), clBlack);  // what the next Undo restores
  Pointer::Click(window->BuUndo);
  EXPECT_TRUE(SamePixels(*window->Image1->Bitmap(), withTwoCells));
  EXPECT_EQ(window->ImPre->Bitmap()->pixel(1, 1), clBlack);
  EXPECT_EQ(window->ImPre->Bitmap()->pixel(2, 2), clBlack);
  Pointer::Click(window->BuUndo);
  EXPECT_TRUE(SamePixels(*window->Image1->Bitmap(), withOneCell));
}

struct FailedOpen {
  const char* name;
  std::string file;                 // in the test's folder
  std::vector<std::uint8_t> bytes;  // written unless `missing`
  bool missing;
  std::string message;  // "%s" stands for the full path
};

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
  nextAnswer = FileDialogAnswer{QString::fromStdString(folder / "start.ico"), 1};
  Pointer::Click(window->BuOpen);
  nextAnswer = FileDialogAnswer{QString::fromStdString(folder / "start.bmp"), 2};
  Pointer::Click(window->BuOpen);
  Pointer::Click(window->Shape10);  // red
  PaintCell(*window, 7, 9);
  Pointer::Click(window->Shape13);  // blue, the background
  Pointer::Click(window->STransparent);
  Pointer::Click(window->Shape1);  // black, the paint colour
  ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
  ASSERT_TRUE(window->ImLoad->IconPicture() && window->ImUndo2->HasPicture());
  const Seen before(*window);

  const std::string path = folder / c.file;
  if (!c.missing) WriteBytes(path, c.bytes);
  nextAnswer = FileDialogAnswer{QString::fromStdString(path), 3};
  Pointer::Click(window->BuOpen);

  std::string message = c.message;
  if (const auto at = message.find("%s"); at != std::string::npos) message.replace(at, 2, path);
  EXPECT_EQ(Texts(errors), (std::vector<std::string>{message}));
  EXPECT_EQ(Changes(before, Seen(*window)), std::vector<std::string>{});
  EXPECT_EQ(Cell(7, 9), clRed);
  // The window carries on.
  PaintCell(*window, 0, 0);
  EXPECT_EQ(window->ImPre->Bitmap()->pixel(0, 0), clBlack);
}

const std::vector<std::uint8_t> kNotAPicture = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
// The signature and a header of 100000 × 100000 pixels.
const std::vector<std::uint8_t> kPngClaimingAHugeSize = {
    0x89, 'P', 'N', 'G',  0x0D, 0x0A, 0x1A, 0x0A, 0,    0, 0, 13, 'I', 'H', 'D',
    'R',  0,   1,   0x86, 0xA0, 0,    1,    0x86, 0xA0, 8, 6, 0,  0,   0,   0};

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenFails,
    ::testing::Values(
        FailedOpen{"MissingIcon", "missing.ico", {}, true, "Cannot open file %s."},
        FailedOpen{"MissingBitmap", "missing.bmp", {}, true, "Cannot open file %s."},
        FailedOpen{"Gif", "picture.gif", kNotAPicture, false,
                   "Unknown picture file extension (.GIF)"},
        FailedOpen{"PngOfText", "picture.png", kNotAPicture, false, "PNG image is not valid."},
        FailedOpen{"PngClaimingAHugeSize", "huge.PNG", kPngClaimingAHugeSize, false,
                   "PNG image is larger than 1024 x 1024 pixels."},
        FailedOpen{"NoExtension", "picture", kNotAPicture, false,
                   "Unknown picture file extension ()"},
        FailedOpen{"EmptyBitmap", "empty.bmp", {}, false, "Bitmap image is not valid."},
        FailedOpen{"ShortBitmap", "short.bmp", kNotAPicture, false, "Stream read error."},
        FailedOpen{"IconOfText", "text.ico", kNotAPicture, false, "Icon image is not valid."}),
    [](const auto& info) { return std::string(info.param.name); });

// A 64 × 64 PNG whose cells are the 32 × 32 gradient: each cell two by two pixels of its colour,
// one of them transparent (alpha 0), which leaves the cell's colour.
std::vector<std::uint8_t> GradientPng() {
  return rgba_picture::PngOf(rgba_picture::Made(64, 64, [](int x, int y) {
    const Colour c = RGBColour(8 * (x / 2), 8 * (y / 2), 0x40);
    return rgba_picture::Rgba{RedOf(c), GreenOf(c), BlueOf(c),
                              std::uint8_t(x % 2 && y % 2 ? 0 : 255)};
  }));
}

TEST_F(Open, APngChosenThroughEveryFileIsFittedToTheCellsAndTheDrawingBeforeItStored) {
  TemporaryFolder folder;
  const std::string png = folder / "picture.Png";
  WriteBytes(png, GradientPng());
  PaintCell(*window, 9, 9);
  const Raster beforeOpen = *window->Image1->Bitmap();
  nextAnswer = FileDialogAnswer{QString::fromStdString(png), 3};
  Pointer::Click(window->BuOpen);
  EXPECT_EQ(Texts(errors), std::vector<std::string>{});
  EXPECT_TRUE(SamePixels(*window->ImPre->Bitmap(), Gradient(32, 32)));
  EXPECT_EQ(Cell(9, 9), RGBColour(72, 72, 0x40));
  EXPECT_TRUE(SamePixels(*window->ImUndo1->Bitmap(), beforeOpen));
  EXPECT_EQ(window->ImUndoTo->Bitmap()->pixel(9, 9), clBlack);
  // The filters stay as they were.
  EXPECT_EQ(window->OpenDialog1->Filter,
            "Ikonok (*.ico)|*.ico|Képek (*.bmp)|*.bmp|Minden fájl (*.*)|*.*");
}

// What became of a drag and its drop.
struct Dropped {
  bool taken = false;                        // the drag and the drop were accepted
  Qt::DropAction action = Qt::IgnoreAction;  // the action the drop was answered with
  explicit operator bool() const { return taken; }
};

// A drag of `urls` over the window and, when it is accepted, the drop: real drag-and-drop events
// carrying the addresses as a file manager gives them, with the actions the source offers and
// the keys held (Shift makes the proposed action a move). The file opens once the drop has
// completed: the events queued by the drop are processed after it returns (and after
// `whenDropped`, which sees the window as the drop left it).
Dropped DragAndDrop(TIconDraw& w, const QList<QUrl>& urls, Qt::MouseButtons held = Qt::NoButton,
                    Qt::DropActions offered = Qt::CopyAction,
                    Qt::KeyboardModifiers keys = Qt::NoModifier,
                    const std::function<void()>& whenDropped = {}) {
  QMimeData data;
  data.setUrls(urls);
  const QPoint at = w.Image1->mapTo(&w, At(3, 3));
  QDragEnterEvent enter(at, offered, &data, held, keys);
  QCoreApplication::sendEvent(&w, &enter);
  QDragMoveEvent move(at, offered, &data, held, keys);
  QCoreApplication::sendEvent(&w, &move);
  if (!enter.isAccepted() || !move.isAccepted()) return {};
  QDropEvent drop(QPointF(at), offered, &data, held, keys);
  QCoreApplication::sendEvent(&w, &drop);
  if (whenDropped) whenDropped();
  QCoreApplication::processEvents();
  return {drop.isAccepted(), drop.dropAction()};
}

QUrl FileUrl(const std::string& path) {
  return QUrl::fromLocalFile(QString::fromStdString(path));
}

TEST_F(Open, ADroppedIconBitmapOrPngOpensAsOpenWouldAndTheDialogStartsFromIt) {
  TemporaryFolder folder;
  const std::string bitmap = folder / "picture.BMP";
  WriteBytes(bitmap, EncodeBitmap24(Gradient(32, 32)));
  Raster drawing(32, 32, clWhite);
  drawing.setPixel(2, 3, clRed);
  const std::string icon = folder / "drawing.ico";
  WriteBytes(icon, IconFileImage(Icon(ComposeIconImage(drawing, clWhite, {32, 32}))));

  PaintCell(*window, 9, 9);
  ASSERT_TRUE(DragAndDrop(*window, {FileUrl(bitmap)}));
  EXPECT_EQ(Cell(5, 7), RGBColour(8 * 5, 8 * 7, 0x40));
  EXPECT_TRUE(SamePixels(*window->ImPre->Bitmap(), Gradient(32, 32)));
  ASSERT_TRUE(DragAndDrop(*window, {FileUrl(icon)}));
  EXPECT_EQ(Cell(2, 3), clRed);
  EXPECT_EQ(Cell(5, 7), clWhite);
  EXPECT_TRUE(SamePixels(*window->ImPre->Bitmap(), drawing));
  EXPECT_EQ(Texts(errors), std::vector<std::string>{});
  const std::string png = folder / "picture.PNG";
  WriteBytes(png, GradientPng());
  ASSERT_TRUE(DragAndDrop(*window, {FileUrl(png)}));
  EXPECT_TRUE(SamePixels(*window->ImPre->Bitmap(), Gradient(32, 32)));
  ASSERT_TRUE(DragAndDrop(*window, {FileUrl(icon)}));
  EXPECT_EQ(Texts(errors), std::vector<std::string>{});
  // Open's dialog then starts from the dropped file.
  Pointer::Click(window->BuOpen);
  ASSERT_EQ(dialogsSeen.size(), 1u);
  EXPECT_EQ(dialogsSeen[0].fileName, QString::fromStdString(icon));
}

TEST_F(Open, ADamagedDroppedFileShowsTheBoxAndKeepsEverything) {
  TemporaryFolder folder;
  const std::string damaged = folder / "damaged.ico";
  WriteBytes(damaged, {0, 0, 1, 0, 1, 0, 1, 2, 3});
  PaintCell(*window, 4, 4);
  PaintCell(*window, 5, 4);
  const Seen before(*window);
  EXPECT_TRUE(DragAndDrop(*window, {FileUrl(damaged)}));
  EXPECT_EQ(Texts(errors), std::vector<std::string>{"Icon image is not valid."});
  EXPECT_EQ(Changes(before, Seen(*window)), std::vector<std::string>{});
}

TEST_F(Open, DropsOtherThanOneLocalPictureFileAreRefusedWhileDragged) {
  TemporaryFolder folder;
  const std::string first = folder / "first.bmp";
  const std::string second = folder / "second.ico";
  WriteBytes(first, EncodeBitmap24(Gradient(4, 4)));
  WriteBytes(second, EncodeBitmap24(Gradient(4, 4)));
  const std::string text = folder / "notes.gif";
  WriteBytes(text, EncodeBitmap24(Gradient(4, 4)));
  const std::string folderNamedLikeAnIcon = folder / "icons.ico";
  std::filesystem::create_directory(folderNamedLikeAnIcon);
  PaintCell(*window, 1, 1);
  const Seen before(*window);
  const struct {
    const char* name;
    QList<QUrl> urls;
  } cases[] = {
      {"two files", {FileUrl(first), FileUrl(second)}},
      {"a folder", {FileUrl(folderNamedLikeAnIcon)}},
      {"a remote address", {QUrl("https://example.org/picture.ico")}},
      {"a file on another host", {QUrl("file://elsewhere.example.org" + FileUrl(first).path())}},
      {"an address without a full path", {QUrl("file:first.bmp")}},
      {"a name holding a NUL byte", {QUrl("file://" + FileUrl(first).path() + "%00.bmp")}},
      {"another extension", {FileUrl(text)}},
      {"no address", {}},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(DragAndDrop(*window, c.urls)) << c.name;
  EXPECT_EQ(Changes(before, Seen(*window)), std::vector<std::string>{});
  EXPECT_EQ(Texts(errors), std::vector<std::string>{});
}

TEST_F(Open, ADropDuringAGestureIsRefused) {
  TemporaryFolder folder;
  const std::string bitmap = folder / "picture.bmp";
  WriteBytes(bitmap, EncodeBitmap24(Gradient(32, 32)));
  Pointer::Press(window->Image1, At(6, 6));
  const Seen during(*window);
  EXPECT_FALSE(DragAndDrop(*window, {FileUrl(bitmap)}, Qt::LeftButton));
  EXPECT_EQ(Changes(during, Seen(*window)), std::vector<std::string>{});
  Pointer::Release(window->Image1, At(6, 6));
  // Once the button is up, the same file is taken.
  EXPECT_TRUE(DragAndDrop(*window, {FileUrl(bitmap)}));
  EXPECT_EQ(Cell(5, 7), RGBColour(8 * 5, 8 * 7, 0x40));
}

// A drop is always taken as a copy: a drag that proposes a move (Shift held in a file manager)
// or a link is answered "copy", so that its source keeps the file; one that offers no copy is
// refused.
TEST_F(Open, ADropIsTakenAsACopyWhateverTheDragProposes) {
  TemporaryFolder folder;
  const std::string bitmap = folder / "picture.bmp";
  WriteBytes(bitmap, EncodeBitmap24(Gradient(32, 32)));
  const struct {
    const char* name;
    Qt::DropActions offered;
    Qt::KeyboardModifiers keys;
    bool taken;
  } cases[] = {
      {"copy", Qt::CopyAction, Qt::NoModifier, true},
      {"copy or move, Shift held", Qt::CopyAction | Qt::MoveAction, Qt::ShiftModifier, true},
      {"copy, move or link, Alt held", Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
       Qt::AltModifier, true},
      {"move only", Qt::MoveAction, Qt::NoModifier, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pointer::Click(window->BuNew);
    const Dropped dropped =
        DragAndDrop(*window, {FileUrl(bitmap)}, Qt::NoButton, c.offered, c.keys);
    EXPECT_EQ(dropped.taken, c.taken);
    if (c.taken) {
      EXPECT_EQ(dropped.action, Qt::CopyAction);
    }
    EXPECT_EQ(Cell(5, 7), c.taken ? RGBColour(8 * 5, 8 * 7, 0x40) : clWhite);
  }
  EXPECT_EQ(Texts(errors), std::vector<std::string>{});
}

// The dropped file opens once the drop has completed, so the program the drag came from is not
// held by a message box: during the drop nothing changes and no box shows.
TEST_F(Open, TheDroppedFileOpensOnceTheDropHasCompleted) {
  TemporaryFolder folder;
  const std::string damaged = folder / "damaged.ico";
  WriteBytes(damaged, {0, 0, 1, 0, 1, 0, 1, 2, 3});
  const std::string bitmap = folder / "picture.bmp";
  WriteBytes(bitmap, EncodeBitmap24(Gradient(32, 32)));
  PaintCell(*window, 4, 4);
  for (const std::string& name : {damaged, bitmap}) {
    SCOPED_TRACE(name);
    const Seen before(*window);
    const std::size_t errorsBefore = errors.size();
    bool unchangedDuringTheDrop = false;
    EXPECT_TRUE(
        DragAndDrop(*window, {FileUrl(name)}, Qt::NoButton, Qt::CopyAction, Qt::NoModifier, [&] {
          unchangedDuringTheDrop =
              errors.size() == errorsBefore && Changes(before, Seen(*window)).empty();
        }));
    EXPECT_TRUE(unchangedDuringTheDrop);
  }
  EXPECT_EQ(Texts(errors), std::vector<std::string>{"Icon image is not valid."});
  EXPECT_EQ(Cell(5, 7), RGBColour(8 * 5, 8 * 7, 0x40));
}

// The name of a dropped file is bytes: its address is percent-decoded to the bytes the file
// system holds, whatever their encoding, as `icondraw FILE` takes them. An address naming this
// computer ("localhost" or its own host name) is a local file too.
TEST_F(Open, ADroppedNameIsItsBytesOnThisComputer) {
  TemporaryFolder folder;
  const QByteArray folderPath = QByteArray::fromStdString(folder.path().string());
  const struct {
    const char* name;
    QByteArray file;  // the file's name in the folder, as bytes
    QByteArray host;
    Colour colour;  // of the picture it holds
  } cases[] = {
      {"Latin-1", "caf\xE9.ico", "", clRed},
      {"UTF-8", "caf\xC3\xA9.bmp", "", clLime},
      {"bytes that are no text", "\xFF\xFE\x80.ico", "", clBlue},
      {"a space and a percent sign", "a b%20c.bmp", "", clYellow},
      {"localhost", "local.ico", "localhost", clFuchsia},
      {"this computer", "here.bmp", QSysInfo::machineHostName().toUtf8(), clAqua},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (folderPath + "/" + c.file).toStdString();
    const Raster picture(32, 32, c.colour);
    if (c.file.endsWith(".ico"))
      WriteBytes(path, IconFileImage(Icon(ComposeIconImage(picture, clWhite, {32, 32}))));
    else
      WriteBytes(path, EncodeBitmap24(picture));
    const QUrl url = QUrl::fromEncoded("file://" + c.host + folderPath.toPercentEncoding("/") +
                                       "/" + c.file.toPercentEncoding());
    EXPECT_TRUE(DragAndDrop(*window, {url})) << url.toString().toStdString();
    EXPECT_EQ(Texts(errors), std::vector<std::string>{});
    EXPECT_EQ(Cell(9, 9), c.colour);
  }
}

// Every way of opening stores the drawing it replaces: the thumbnail under "Előző" shows it, Undo
// brings it back and the drawing is then modified against the opened file.
struct OpenWay {
  const char* name;
  // Opens the file through the window; `answer` is the next file dialog's answer.
  std::function<void(TIconDraw&, std::optional<FileDialogAnswer>& answer, const std::string&)> open;
};

void PrintTo(const OpenWay& c, std::ostream* out) {
  *out << c.name;
}

class OpenUndone : public WindowTest, public ::testing::WithParamInterface<OpenWay> {};

TEST_P(OpenUndone, BringsBackTheDrawingBeforeIt) {
  TemporaryFolder folder;
  const std::string bitmap = folder / "picture.bmp";
  WriteBytes(bitmap, EncodeBitmap24(Gradient(32, 32)));
  PaintCell(*window, 6, 7);
  const Raster before = *window->Image1->Bitmap();
  GetParam().open(*window, nextAnswer, bitmap);
  ASSERT_EQ(Texts(errors), std::vector<std::string>{});
  ASSERT_EQ(Cell(5, 7), RGBColour(8 * 5, 8 * 7, 0x40));
  EXPECT_FALSE(window->IsModified());
  EXPECT_TRUE(SamePixels(*window->ImUndo1->Bitmap(), before));
  EXPECT_EQ(window->ImUndoTo->Bitmap()->pixel(6, 7), clBlack);
  EXPECT_EQ(window->ImUndoTo->Bitmap()->pixel(5, 7), clWhite);
  Pointer::Click(window->BuUndo);
  EXPECT_TRUE(SamePixels(*window->Image1->Bitmap(), before));
  EXPECT_TRUE(window->IsModified());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, OpenUndone,
    ::testing::Values(OpenWay{"TheButton",
                              [](TIconDraw& w, auto& answer, const std::string& path) {
                                answer = FileDialogAnswer{QString::fromStdString(path), 2};
                                Pointer::Click(w.BuOpen);
                              }},
                      OpenWay{"TheKey",
                              [](TIconDraw& w, auto& answer, const std::string& path) {
                                answer = FileDialogAnswer{QString::fromStdString(path), 2};
                                QApplication::setActiveWindow(&w);
                                QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
                              }},
                      OpenWay{"ADrop",
                              [](TIconDraw& w, auto&, const std::string& path) {
                                EXPECT_TRUE(DragAndDrop(w, {FileUrl(path)}));
                              }},
                      OpenWay{"AFileNamedAtStart",
                              [](TIconDraw& w, auto&, const std::string& path) {
                                RunGuarded([&] { w.OpenNamedFile(path); });
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
