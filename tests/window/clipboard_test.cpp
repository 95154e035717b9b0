// Copy and Paste through the real keys on the real window, with the application's clipboard
// (Qt's own on the offscreen platform) as the other program would see it.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QMimeData>

#include "cli/convert.h"
#include "support/allocation_count.h"
#include "support/captured_console.h"
#include "support/clipboard_pictures.h"
#include "support/pointer.h"
#include "support/rgba_picture.h"
#include "support/temporary_folder.h"
#include "support/window_fixture.h"
#include "support/window_seen.h"

namespace {

using clipboard_pictures::Bitmap;
using clipboard_pictures::GifClaiming;
using clipboard_pictures::kAllocationSlack;
using clipboard_pictures::Pixmap;
using rgba_picture::Made;
using rgba_picture::Rgba;

class Clipboard : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    QGuiApplication::clipboard()->clear();
  }
  void Copy() { QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier); }
  void Paste() { QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier); }
  void PaintCell(int cx, int cy) {
    Pointer::Press(window->Image1, At(cx, cy));
    Pointer::Release(window->Image1, At(cx, cy));
  }
  // Offers `bytes` as `type`, alone, as another program would.
  static void Offer(const char* type, const QByteArray& bytes) {
    auto* data = new QMimeData;
    data->setData(type, bytes);
    QGuiApplication::clipboard()->setMimeData(data);
  }
  static void OfferPng(const QByteArray& bytes) { Offer("image/png", bytes); }
  // The bytes taken from the heap while `bytes` offered as `type` are pasted: a figure no load
  // on the machine moves.
  std::uint64_t AllocatedWhilePasting(const char* type, const QByteArray& bytes) {
    Offer(type, bytes);
    StartCountingAllocations();
    Paste();
    return AllocatedBytes();
  }
  static QByteArray Bytes(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
  }
  // The cells on the surface, one pixel a cell.
  Raster Cells() const {
    Raster cells(32, 32);
    for (int cy = 0; cy < 32; ++cy)
      for (int cx = 0; cx < 32; ++cx)
        cells.setPixel(cx, cy, Cell(cx, cy));
    return cells;
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> texts;
    for (const QString& e : errors)
      texts.push_back(e.toStdString());
    return texts;
  }
};

// A drawing of black and red cells on a blue background, the white cells opaque.
TEST_F(Clipboard, CopyOffersTheDrawingAsThePngTheConverterWritesAndAsAnImage) {
  PaintCell(2, 2);
  Pointer::Click(window->Shape10);  // red
  PaintCell(3, 3);
  Pointer::Click(window->Shape13);  // blue, the background
  Pointer::Click(window->STransparent);
  PaintCell(4, 4);
  Copy();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->hasFormat("image/png"));
  ASSERT_TRUE(data->hasImage());
  const QByteArray png = data->data("image/png");
  for (const QImage& image :
       {QImage::fromData(png, "PNG"), qvariant_cast<QImage>(data->imageData())}) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(argb.size(), QSize(32, 32));
    EXPECT_EQ(argb.pixel(2, 2), qRgba(0, 0, 0, 255));
    EXPECT_EQ(argb.pixel(3, 3), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(argb.pixel(4, 4)), 0);  // blue, the background
    EXPECT_EQ(argb.pixel(0, 0), qRgba(255, 255, 255, 255));
    int transparent = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        transparent += qAlpha(argb.pixel(x, y)) == 0;
    EXPECT_EQ(transparent, 1);
  }
  // The converter writes the same PNG for the icon Save writes of this drawing.
  TemporaryFolder folder;
  nextAnswer = FileDialogAnswer{QString::fromStdString(folder / "drawing.ico"), 1};
  QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
  CapturedConsole console;
  ASSERT_EQ(RunConvert({"--transparent", "0000FF", folder / "drawing.ico", folder / "drawing.png"},
                       console),
            0)
      << console.err;
  const std::vector<std::uint8_t> converted = ReadBytes(folder / "drawing.png");
  EXPECT_EQ(png, Bytes(converted));
  EXPECT_TRUE(errors.empty());
}

// 64 × 64: each cell two by two pixels, its left column opaque (alphas 255 and 128), its right
// column transparent (127 and 0); cells in the top row wholly transparent. Each cell is then the
// average of its left column: (8 cx, 8 cy + 2, 200).
QByteArray Picture64() {
  const auto pixel = [](int x, int y) {
    static constexpr std::uint8_t kAlphas[] = {255, 127, 128, 0};
    if (y < 2) return Rgba{9, 9, 9, 0};
    return Rgba{std::uint8_t(4 * x), std::uint8_t(4 * y), 200, kAlphas[(y % 2) * 2 + x % 2]};
  };
  const auto png = rgba_picture::PngOf(Made(64, 64, pixel));
  return QByteArray(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()));
}

Colour Picture64Cell(int cx, int cy, Colour transparent) {
  return cy == 0 ? transparent : RGBColour(8 * cx, 8 * cy + 2, 200);
}

TEST_F(Clipboard, PasteMakesAPngTheDrawingAsAnEditThatUndoTakesBack) {
  PaintCell(5, 5);
  const Raster before = Cells();
  Pointer::Click(window->Shape10);  // red, the paint colour: it stays
  Pointer::Click(window->Shape12);  // yellow
  Pointer::Click(window->STransparent);
  Pointer::Click(window->Shape10);
  OfferPng(Picture64());
  Paste();
  EXPECT_TRUE(errors.empty());
  for (int cy = 0; cy < 32; ++cy)
    for (int cx = 0; cx < 32; ++cx)
      ASSERT_EQ(Cell(cx, cy), Picture64Cell(cx, cy, clYellow)) << cx << "," << cy;
  // The previews follow: the drawing at actual size, the mask (the top row transparent), and the
  // undo thumbnail shows what Undo brings back.
  EXPECT_TRUE(SamePixels(*window->ImPre->Bitmap(), Cells()));
  EXPECT_EQ(window->ImAnd->Bitmap()->pixel(7, 0), clWhite);
  EXPECT_EQ(window->ImAnd->Bitmap()->pixel(7, 1), clBlack);
  const Raster* thumbnail = window->ImUndoTo->Bitmap();
  ASSERT_NE(thumbnail, nullptr);
  for (int cy = 0; cy < 32; ++cy)
    for (int cx = 0; cx < 32; ++cx)
      ASSERT_EQ(thumbnail->pixel(cx, cy), before.pixel(cx, cy)) << cx << "," << cy;
  EXPECT_EQ(window->SaLMB->BrushColour(), clRed);
  EXPECT_EQ(window->State().TransparentColor, clYellow);
  // A pencil press after it paints in the paint colour.
  PaintCell(9, 9);
  EXPECT_EQ(Cell(9, 9), clRed);
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Cell(9, 9), Picture64Cell(9, 9, clYellow));
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(SamePixels(Cells(), before));
  EXPECT_TRUE(SamePixels(*window->ImPre->Bitmap(), before));
}

TEST_F(Clipboard, AnImageOfAnotherTypeFollowsTheSameRule) {
  // 16 × 16, not PNG: each pixel repeated over 2 × 2 cells; alpha below 128 transparent.
  QImage image(16, 16, QImage::Format_ARGB32);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      image.setPixel(x, y, qRgba(16 * x, 16 * y, 77, (x + y) % 3 == 0 ? 127 : 128));
  auto* data = new QMimeData;
  data->setImageData(image);
  QGuiApplication::clipboard()->setMimeData(data);
  ASSERT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat("image/png"));
  Paste();
  EXPECT_TRUE(errors.empty());
  for (int cy = 0; cy < 32; ++cy) {
    for (int cx = 0; cx < 32; ++cx) {
      const int x = cx / 2, y = cy / 2;
      const Colour want = (x + y) % 3 == 0 ? clWhite : RGBColour(16 * x, 16 * y, 77);
      ASSERT_EQ(Cell(cx, cy), want) << cx << "," << cy;
    }
  }
}

TEST_F(Clipboard, APictureThatCannotBeReadIsReportedAndChangesNothing) {
  PaintCell(1, 1);
  PaintCell(2, 1);
  OfferPng(Picture64());
  Paste();
  PaintCell(3, 1);
  const Seen before(*window);
  // A PNG claiming 100000 × 100000 pixels, behind it a few rows.
  QByteArray huge = Picture64();
  huge[16] = 0;
  huge[17] = 1;
  huge[18] = char(0x86);
  huge[19] = char(0xA0);
  huge[20] = 0;
  huge[21] = 1;
  huge[22] = char(0x86);
  huge[23] = char(0xA0);
  QByteArray cut = Picture64();
  cut.truncate(cut.size() / 2);
  const struct {
    const char* what;
    QByteArray png;
    const char* message;
  } cases[] = {
      {"100000 × 100000", huge, "PNG image is larger than 1024 x 1024 pixels."},
      {"cut in half", cut, "PNG image is not valid."},
      {"text", QByteArray("not a picture"), "PNG image is not valid."},
  };
  for (const auto& c : cases) {
    errors.clear();
    OfferPng(c.png);
    Paste();
    EXPECT_EQ(Errors(), std::vector<std::string>{c.message}) << c.what;
    EXPECT_EQ(Changes(before, Seen(*window)), std::vector<std::string>{}) << c.what;
  }
}

TEST_F(Clipboard, AClipboardWithoutAPictureChangesNothingAndShowsNothing) {
  PaintCell(6, 6);
  const Seen before(*window);
  Paste();  // empty
  QGuiApplication::clipboard()->setText("some text");
  Paste();
  auto* data = new QMimeData;
  data->setData("image/png", QByteArray());  // offered, but empty
  QGuiApplication::clipboard()->setMimeData(data);
  Paste();
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(Changes(before, Seen(*window)), std::vector<std::string>{});
}

TEST_F(Clipboard, NeitherKeyActsWhileAButtonIsHeld) {
  QGuiApplication::clipboard()->setText("before");
  Pointer::Press(window->Image1, At(8, 8));
  Pointer::Move(window->Image1, At(9, 8));
  Copy();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
  OfferPng(Picture64());
  Paste();
  Pointer::Move(window->Image1, At(10, 8));
  Pointer::Release(window->Image1, At(10, 8));
  for (int cx : {8, 9, 10})
    EXPECT_EQ(Cell(cx, 8), clBlack) << cx;
  EXPECT_EQ(Cell(0, 1), clWhite);  // not pasted
  // Once the button is up, both act.
  Paste();
  EXPECT_EQ(Cell(0, 1), Picture64Cell(0, 1, clWhite));
  Copy();
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("image/png"));
}

// A bitmap on the clipboard is read by the reader Open uses, with Open's rules: its top-left
// 32 × 32 pixels, one a cell, on black; a bitmap Open refuses is refused with Open's message.
TEST_F(Clipboard, ABitmapIsReadAsOpenReadsIt) {
  TemporaryFolder folder;
  const struct {
    const char* what;
    QByteArray bmp;
  } cases[] = {
      {"64 × 64", Bitmap(64, 64)},
      {"8 × 8", Bitmap(8, 8)},
      {"not a bitmap", QByteArray("BX not a bitmap at all")},
      {"5000 × 5000, 100 bytes of pixels", Bitmap(5000, 5000, 100)},
  };
  for (const auto& c : cases) {
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    const std::string path = folder / "picture.bmp";
    WriteBytes(path, std::vector<std::uint8_t>(c.bmp.begin(), c.bmp.end()));
    errors.clear();
    nextAnswer = FileDialogAnswer{QString::fromStdString(path), 1};
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    const Raster opened = Cells();
    const std::vector<std::string> openErrors = Errors();
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    errors.clear();
    Offer("image/bmp", c.bmp);
    Paste();
    EXPECT_EQ(Errors(), openErrors) << c.what;
    EXPECT_TRUE(SamePixels(Cells(), opened)) << c.what;
  }
  // The first two are read at all: the corner of the larger, the smaller on black.
  QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
  Offer("image/bmp", Bitmap(64, 64));
  Paste();
  EXPECT_EQ(Cell(31, 5), RGBColour(124, 20, 100));
  Offer("image/x-ms-bmp", Bitmap(8, 8));
  Paste();
  EXPECT_EQ(Cell(7, 7), RGBColour(28, 28, 100));
  EXPECT_EQ(Cell(8, 7), clBlack);
  EXPECT_TRUE(errors.empty());
}

// A picture in another format is read by the toolkit: a 16 × 16 PPM repeats its pixels.
TEST_F(Clipboard, APictureOfAnotherFormatIsFittedAsAPngIs) {
  Offer("image/x-portable-pixmap", Pixmap(16, 16));
  Paste();
  EXPECT_TRUE(errors.empty());
  for (int cy = 0; cy < 32; ++cy)
    for (int cx = 0; cx < 32; ++cx)
      ASSERT_EQ(Cell(cx, cy), RGBColour(cx / 2, cy / 2, 7)) << cx << "," << cy;
}

// No size a picture declares decides memory: each of these costs what a 32 × 32 bitmap costs.
// The bitmaps' corners are read; a picture of another format is refused with a message, before
// its pixels are decoded, the drawing unchanged.
TEST_F(Clipboard, APictureClaimingAHugeSizeCostsNoMoreMemoryThanASmallOne) {
  PaintCell(4, 4);
  const char* tooLarge = "Picture is larger than 1024 x 1024 pixels.";
  const struct {
    const char* what;
    const char* type;
    QByteArray bytes;
    const char* message;  // none: a bitmap, read as Open reads it (ABitmapIsReadAsOpenReadsIt)
  } cases[] = {
      {"bitmap 5000 × 5000", "image/bmp", Bitmap(5000, 5000, 100), nullptr},
      {"bitmap 30000 × 30000", "image/bmp", Bitmap(30000, 30000, 100), nullptr},
      {"bitmap 5000 × 5000, top-down", "image/bmp", Bitmap(5000, -5000, 100), nullptr},
      {"PPM 5000 × 5000", "image/x-portable-pixmap", Pixmap(5000, 5000, 100), tooLarge},
      {"GIF 30000 × 30000", "image/gif", GifClaiming(30000), tooLarge},
  };
  // Every path once before measuring, so that its code and the toolkit's plug-ins are loaded.
  for (const auto& c : cases) {
    Offer(c.type, c.bytes);
    Paste();
  }
  Offer("image/bmp", Bitmap(32, 32));
  Paste();
  // Another picture in the cells first, so that the 32 × 32 one changes the drawing as each
  // claiming one does: a paste of the picture the cells already hold writes nothing.
  Offer(cases[0].type, cases[0].bytes);
  Paste();
  const std::uint64_t small = AllocatedWhilePasting("image/bmp", Bitmap(32, 32));
  ASSERT_GT(small, 0u);
  for (const auto& c : cases) {
    errors.clear();
    const Seen before(*window);
    const std::uint64_t claiming = AllocatedWhilePasting(c.type, c.bytes);
    EXPECT_LE(claiming, small + kAllocationSlack)
        << c.what << "; a 32 × 32 bitmap: " << small << " bytes";
    if (!c.message) continue;
    EXPECT_EQ(Errors(), std::vector<std::string>{c.message}) << c.what;
    EXPECT_EQ(Changes(before, Seen(*window)), std::vector<std::string>{}) << c.what;
  }
  // The count sees a picture's memory: a 1024 × 1024 PPM takes 4 MB as an image.
  EXPECT_GE(AllocatedWhilePasting("image/x-portable-pixmap", Pixmap(1024, 1024)), 4u << 20);
}

}  // namespace
