#include "pipeline/open_picture.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "codecs/file_error.h"
#include "codecs/icon/icon_writer.h"
#include "picture/colour.h"
#include "picture/composition.h"
#include "pipeline/picture_bytes.h"
#include "support/child_process.h"
#include "support/file_builders.h"
#include "support/rgba_picture.h"
#include "support/temporary_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using PixelFunction = std::function<Colour(int x, int y)>;

// A 24-bit bitmap file of width × height pixels, rows stored bottom-up or top-down.
Bytes Bitmap24(int width, int height, bool topDown, const PixelFunction& pixel) {
  // Row 0 is the top of the picture here; the order in the file is settled only when the rows are
  // packed.
  std::vector<std::vector<std::uint32_t>> rows(height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      rows[y].push_back(file_builders::Bgr(pixel(x, y)));
  file_builders::BmpFields fields;
  fields.width = width;
  // A negative height marks a bitmap stored top-down. It has to agree with the flag given to
  // PackRows below, or the picture comes out upside down.
  fields.height = topDown ? -height : height;
  fields.pixels = file_builders::PackRows(rows, 24, !topDown);
  return file_builders::BuildBmp(fields);
}

// A colour that differs at every pixel of a 256 × 256 picture.
Colour Gradient(int x, int y) {
  // The first two channels hold x and y themselves, so any mix-up of columns or rows shows. The
  // third is cut to a byte: at 99,79 it is 930 & 0xFF = 162.
  return RGBColour(x, y, (x * 7 + y * 3) & 0xFF);
}

// A 32 × 32 drawing in palette colours with some pixels in `transparent`.
Raster PaletteDrawing(Colour transparent) {
  // Cells the loop skips keep this fill. At 1,2 the sum is 1 · 2 + 1 = 3, so the cell stays
  // transparent; at 1,0 it is 1, so the cell takes palette entry 1. Column 0 is skipped
  // throughout.
  Raster drawing(32, 32, transparent);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if ((x * y + x) % 3 != 0) drawing.setPixel(x, y, kStandardPalette[(x + 5 * y) % 16]);
  return drawing;
}

// The transparent cells go into the icon's mask, so `transparent` must be the colour the drawing
// uses for them.
Bytes SavedFile(const Raster& drawing, Colour transparent) {
  return IconFileImage(Icon(ComposeIconImage(drawing, transparent, {32, 32})));
}

// Gives an empty string when the file opens, so an unexpected success fails the comparison with a
// message. Exceptions other than FileError pass through and fail the test.
std::string ErrorOf(const std::string& path, Colour transparent = clWhite) {
  try {
    ReadPictureForOpen(path, transparent);
  } catch (const FileError& e) {
    return e.what();
  }
  return "";
}

// A wrong size ends only this function, before the loops can ask for pixels outside the picture;
// the calling test goes on.
void ExpectPixels(const Raster& picture, const PixelFunction& expected, const std::string& what) {
  ASSERT_EQ(picture.width(), 32) << what;
  ASSERT_EQ(picture.height(), 32) << what;
  // Counts the differing cells so that at most five are reported; a picture that is wrong
  // throughout would otherwise add 1024 failures.
  int wrong = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (picture.pixel(x, y) != expected(x, y) && ++wrong <= 5)
        ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << std::hex
                      << picture.pixel(x, y) << ", expected " << expected(x, y);
}

// Whichever of the four characters comes last decides: only a full stop begins an extension. In
// a.b/bild the slash comes after the stop, so there is none, and a colon ends x.ico:stream the
// same way.
TEST(PictureExtension, FollowsTheLastFullStopBackslashColonOrSlash) {
  struct Case {
    std::string path;
    std::string extension;
  };
  const Case cases[] = {
      {"/home/u/icon.ico", ".ICO"},
      {"/home/u/icon.Ico", ".ICO"},
      {"/home/u/icon.bmp", ".BMP"},
      {"/home/u/icon.icon", ".ICON"},
      {"/home/u/icon.ico.bak", ".BAK"},
      {"/home/u/picture.png", ".PNG"},
      {"/home/u/noextension", ""},
      {"/home/u/a.b/bild", ""},
      {"/home/u/.ico", ".ICO"},
      {".ico", ".ICO"},
      {"/home/u/trailing.", "."},
      {"/home/u/a.b\\bild", ""},
      {"/home/u/drive:name", ""},
      {"/home/u/x.ico:stream", ""},
      {"/home/u/x.\xC3\xA9ico", ".\xC3\xA9ICO"},  // only a–z change
      {"/home/u/x.I_c0", ".I_C0"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PictureExtension(c.path), c.extension) << c.path;
}

// The one decision of the format by the name, for Open, a drop and the converter.
TEST(PictureFormatOf, TakesTheThreeExtensionsInAnyCaseAndNothingElse) {
  struct Case {
    std::string path;
    std::optional<PictureFormat> format;
  };
  const Case cases[] = {
      {"/home/u/icon.ico", PictureFormat::ico},
      {"/home/u/icon.BmP", PictureFormat::bmp},
      {"x.Png", PictureFormat::png},
      {"/home/u/.ico", PictureFormat::ico},
      {"/home/u/icon.icon", std::nullopt},
      {"/home/u/a.ico/bild", std::nullopt},
      {"/home/u/x.png:1", std::nullopt},
      {"/home/u/x.gif", std::nullopt},
      {"ico", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PictureFormatOf(c.path), c.format) << c.path;
  EXPECT_STREQ(FileExtensionOf(PictureFormat::ico), ".ico");
  EXPECT_STREQ(FileExtensionOf(PictureFormat::bmp), ".bmp");
  EXPECT_STREQ(FileExtensionOf(PictureFormat::png), ".png");
}

TEST(ReadPictureForOpen, OtherExtensionsAreAnErrorAndTheFileIsNotOpened) {
  TemporaryFolder folder;
  // The folder name has a full stop of its own, so a.b/bild shows that the message takes nothing
  // from the folder.
  std::filesystem::create_directory(folder / "a.b");
  const Bytes icon = SavedFile(PaletteDrawing(clWhite), clWhite);
  struct Case {
    std::string name;
    std::string extension;
  };
  const Case cases[] = {
      {"picture.icon", ".ICON"}, {"picture.ico.bak", ".BAK"},
      {"picture.gif", ".GIF"},   {"picture.png.gif", ".GIF"},
      {"picture", ""},           {"a.b/bild", ""},
  };
  for (const Case& c : cases) {
    WriteBytes(folder / c.name, icon);  // a valid icon, whatever its name says
    EXPECT_EQ(ErrorOf(folder / c.name), "Unknown picture file extension (" + c.extension + ")")
        << c.name;
  }
  // Not even opened: a missing file gives the same error, and a FIFO, which would block an
  // open for reading until a writer comes, returns at once.
  EXPECT_EQ(ErrorOf(folder / "missing.gif"), "Unknown picture file extension (.GIF)");
  // Its owner may read the FIFO, so missing permission cannot be what keeps it from being opened.
  ASSERT_EQ(::mkfifo((folder / "pipe.gif").c_str(), 0600), 0);
  EXPECT_EQ(ErrorOf(folder / "pipe.gif"), "Unknown picture file extension (.GIF)");
}

TEST(ReadPictureForOpen, PngInAnyCaseIsReadAsAPictureFittedToTheCells) {
  TemporaryFolder folder;
  // 64 × 64: each cell two pixels by two, a colour of its own at alpha 255, 128, 127 and 0 in
  // its four corners. Two opaque of four: each cell the average of its two opaque pixels.
  const auto pixel = [](int x, int y) {
    // Indexed by the pixel's place in its cell: 255 and 128 in the top row, 127 and 0 in the
    // bottom one. The limit for opaque thus lies between 127 and 128.
    static constexpr std::uint8_t kAlphas[] = {255, 128, 127, 0};
    const int cx = x / 2, cy = y / 2;
    // A difference of 2 makes the average a whole number, so the expected colour does not depend
    // on rounding.
    const std::uint8_t step = static_cast<std::uint8_t>((x % 2) * 2);  // 0 or 2 apart
    return rgba_picture::Rgba{std::uint8_t(cx * 7 + step), std::uint8_t(cy * 7),
                              std::uint8_t(100 + step), kAlphas[(y % 2) * 2 + x % 2]};
  };
  const Bytes png = rgba_picture::PngOf(rgba_picture::Made(64, 64, pixel));
  for (const std::string name : {"a.png", "b.PNG", "c.Png", ".png"}) {
    WriteBytes(folder / name, png);
    const OpenedPicture opened = ReadPictureForOpen(folder / name, clTeal);
    // Only an icon file fills in the icon; for a PNG the picture is all there is.
    EXPECT_FALSE(opened.icon.isValid()) << name;
    // The opaque pixels of a cell are its top row: x·7 and x·7 + 2 average to x·7 + 1.
    ExpectPixels(
        opened.picture, [](int x, int y) { return RGBColour(x * 7 + 1, y * 7, 101); }, name);
  }
  // Wholly transparent, it is the transparent colour.
  WriteBytes(folder / "clear.png", rgba_picture::PngOf(rgba_picture::Made(5, 5, [](int, int) {
               return rgba_picture::Rgba{0, 0, 0, 0};
             })));
  // Two colours show that the fill comes from the argument. The size check inside ExpectPixels
  // also shows that a 5 × 5 image still gives 32 × 32 cells.
  for (const Colour transparent : {clTeal, clWhite})
    ExpectPixels(
        ReadPictureForOpen(folder / "clear.png", transparent).picture,
        [&](int, int) { return transparent; }, "clear.png");
}

TEST(ReadPictureForOpen, APngFileThatCannotBeReadIsAnError) {
  TemporaryFolder folder;
  // A valid icon under a PNG name: the extension decides the reader, and the contents are not used
  // to find another.
  WriteBytes(folder / "icon.png", SavedFile(PaletteDrawing(clWhite), clWhite));
  WriteBytes(folder / "empty.png", Bytes{});
  // The data stops right after the header fields, without checksum or pixels. The size error must
  // therefore come from the stated dimensions, before anything finds the file incomplete or makes
  // room for the image.
  Bytes huge = {
      0x89, 'P', 'N', 'G',  0x0D, 0x0A, 0x1A, 0x0A, 0,    0, 0, 13, 'I', 'H', 'D',
      'R',  0,   1,   0x86, 0xA0, 0,    1,    0x86, 0xA0, 8, 6, 0,  0,   0};  // 100000 × 100000
  WriteBytes(folder / "huge.png", huge);
  ASSERT_EQ(::mkfifo((folder / "pipe.png").c_str(), 0600), 0);
  EXPECT_EQ(ErrorOf(folder / "icon.png"), "PNG image is not valid");
  EXPECT_EQ(ErrorOf(folder / "empty.png"), "PNG image is not valid");
  EXPECT_EQ(ErrorOf(folder / "huge.png"), "PNG image is larger than 1024 x 1024 pixels");
  EXPECT_EQ(ErrorOf(folder / "missing.png"), "Cannot open file " + (folder / "missing.png"));
  // Without a writer, opening the FIFO for reading could wait for ever, so here the refusal also
  // keeps the test from hanging.
  EXPECT_EQ(ErrorOf(folder / "pipe.png"), "Cannot open file " + (folder / "pipe.png"));
}

TEST(ReadPictureForOpen, IconExtensionInAnyCaseIsReadAsAnIcon) {
  TemporaryFolder folder;
  const Raster drawing = PaletteDrawing(clWhite);
  for (const std::string name : {"a.ico", "b.ICO", "c.Ico", ".ico"}) {
    WriteBytes(folder / name, SavedFile(drawing, clWhite));
    const OpenedPicture opened = ReadPictureForOpen(folder / name, clWhite);
    // For an icon file both results are filled: the icon itself and its cells drawn over the
    // transparent colour.
    EXPECT_TRUE(opened.icon.isValid()) << name;
    EXPECT_TRUE(SamePixels(opened.picture, drawing)) << name;
  }
}

TEST(ReadPictureForOpen, MissingIconNamesItsFullPath) {
  TemporaryFolder folder;
  const std::string path = folder / "missing.ico";
  EXPECT_EQ(ErrorOf(path), "Cannot open file " + path);
  // The path ends in a letter, which sorts after the full stop, so the error box adds one.
  EXPECT_EQ(WithFullStop(ErrorOf(path)), "Cannot open file " + path + ".");
}

TEST(ReadPictureForOpen, ReaderErrorsComeThrough) {
  TemporaryFolder folder;
  // One byte short of the six-byte icon header, so reading runs out of data. cursor.ico below has
  // the whole header but type 2, and so fails as an invalid icon instead.
  WriteBytes(folder / "short.ico", Bytes{0, 0, 1, 0, 1});
  WriteBytes(folder / "empty.bmp", Bytes{});
  WriteBytes(folder / "cursor.ico", Bytes{0, 0, 2, 0, 1, 0});
  EXPECT_EQ(ErrorOf(folder / "short.ico"), "Stream read error");
  EXPECT_EQ(ErrorOf(folder / "empty.bmp"), "Bitmap image is not valid");
  EXPECT_EQ(ErrorOf(folder / "cursor.ico"), "Icon image is not valid");
}

TEST(ReadPictureForOpen, SavedFileComesBackAsTheSameCellsAndTheSameBytes) {
  TemporaryFolder folder;
  // Every palette colour but yellow, which serves as the other transparent colour below.
  Raster drawing = PaletteDrawing(clWhite);
  // A yellow cell left in the drawing would count as transparent when composed against yellow, and
  // the last comparison of bytes would fail.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (drawing.pixel(x, y) == clYellow) drawing.setPixel(x, y, clOlive);
  const Bytes saved = SavedFile(drawing, clWhite);
  WriteBytes(folder / "saved.ico", saved);

  const OpenedPicture opened = ReadPictureForOpen(folder / "saved.ico", clWhite);
  EXPECT_TRUE(SamePixels(opened.picture, drawing));
  // Comparing bytes also covers the mask, which a comparison of cells alone would not show.
  EXPECT_EQ(SavedFile(opened.picture, clWhite), saved);

  // With another transparent colour the transparent cells take it, and composing against it
  // gives the same file again.
  const OpenedPicture onYellow = ReadPictureForOpen(folder / "saved.ico", clYellow);
  ExpectPixels(
      onYellow.picture,
      [&](int x, int y) { return drawing.pixel(x, y) == clWhite ? clYellow : drawing.pixel(x, y); },
      "on yellow");
  EXPECT_EQ(SavedFile(onYellow.picture, clYellow), saved);
}

TEST(ReadPictureForOpen, IconIsDrawnByItsMaskOverTheTransparentColour) {
  // Left half transparent; one transparent pixel with a colour inverts what lies beneath.
  IconImage image{Raster(32, 32, clWhite), Raster(32, 32, clBlack)};
  image.mask.brush.colour = clBlack;
  // The right and bottom edges are not included: this covers columns 16 to 31.
  image.mask.fillRect(16, 0, 32, 32);
  image.colour.brush.colour = clGreen;
  image.colour.fillRect(16, 0, 32, 32);
  image.colour.setPixel(0, 5, clRed);
  TemporaryFolder folder;
  WriteBytes(folder / "half.ico", EncodeIconFile(image));

  const OpenedPicture opened = ReadPictureForOpen(folder / "half.ico", clWhite);
  ExpectPixels(
      opened.picture,
      [](int x, int y) { return x >= 16            ? clGreen
                                : x == 0 && y == 5 ? clWhite ^ clRed
                                                   : clWhite; },
      "over white");
  // Composed again, the left half is transparent again.
  const IconImage again = ComposeIconImage(opened.picture, clWhite, {32, 32});
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(again.mask.pixel(x, y), x == 0 && y == 5 ? clBlack : clWhite) << x << "," << y;
}

TEST(ReadPictureForOpen, LargeBitmapGivesItsTopLeftCornerWhateverTheRowOrder) {
  TemporaryFolder folder;
  for (const bool topDown : {false, true}) {
    const std::string path = folder / (topDown ? "top-down.bmp" : "bottom-up.bmp");
    // More rows than the 32 cells, so taking the first stored rows of the bottom-up file would
    // give rows 79 to 48 instead of 0 to 31.
    WriteBytes(path, Bitmap24(100, 80, topDown, Gradient));
    const OpenedPicture opened = ReadPictureForOpen(path, clWhite);
    ExpectPixels(opened.picture, Gradient, path);
    EXPECT_FALSE(opened.icon.isValid());
  }
}

// The cells a bitmap does not reach are black, whatever the transparent colour.
TEST(ReadPictureForOpen, SmallBitmapLeavesTheRestBlack) {
  TemporaryFolder folder;
  WriteBytes(folder / "small.bmp", Bitmap24(20, 10, false, Gradient));
  // One pixel takes 3 bytes and rows are padded to a multiple of 4, so this file also shows that
  // padding is skipped.
  WriteBytes(folder / "column.bmp", Bitmap24(1, 32, false, Gradient));
  for (const Colour transparent : {clFuchsia, clWhite, clBlack}) {
    const OpenedPicture opened = ReadPictureForOpen(folder / "small.bmp", transparent);
    ExpectPixels(
        opened.picture, [&](int x, int y) { return x < 20 && y < 10 ? Gradient(x, y) : clBlack; },
        "20 × 10");
    const OpenedPicture column = ReadPictureForOpen(folder / "column.bmp", transparent);
    ExpectPixels(
        column.picture, [&](int x, int y) { return x < 1 ? Gradient(x, y) : clBlack; }, "1 × 32");
  }
}

TEST(ReadPictureForOpen, NothingCarriesOverFromOneCallToTheNext) {
  TemporaryFolder folder;
  WriteBytes(folder / "small.bmp", Bitmap24(20, 10, false, Gradient));
  const Raster drawing = PaletteDrawing(clWhite);
  WriteBytes(folder / "drawing.ico", SavedFile(drawing, clWhite));

  // Called only for what it might leave behind; the failing open after it adds a second chance of
  // stale state.
  ReadPictureForOpen(folder / "small.bmp", clTeal);
  EXPECT_EQ(ErrorOf(folder / "missing.bmp"), "Cannot open file " + (folder / "missing.bmp"));
  // The icon after a small bitmap still covers all 32 × 32 cells, its transparent ones in the
  // transparent colour.
  const OpenedPicture icon = ReadPictureForOpen(folder / "drawing.ico", clWhite);
  EXPECT_TRUE(SamePixels(icon.picture, drawing));
  const OpenedPicture bitmap = ReadPictureForOpen(folder / "small.bmp", clWhite);
  // The cell farthest from the 20 × 10 pixels: it would show the icon's drawing or the white
  // background if either were kept.
  EXPECT_EQ(bitmap.picture.pixel(31, 31), clBlack);
}

// Of a wide bitmap only the corner's rows are read, and of each only the corner's pixels: 32
// pieces of 96 bytes from a file of 192 kB.
TEST(LoadBitmapFile, OnlyTheCornerOfAWideBitmapIsRead) {
  std::ifstream io("/proc/self/io");
  if (!io) GTEST_SKIP() << "no read counts in /proc/self/io here";
  TemporaryFolder folder;
  const std::string path = folder / "wide.bmp";
  // Each stored row its own grey.
  const auto grey = [](int, int y) { return RGBColour(y * 3, y * 3, y * 3); };
  WriteBytes(path, Bitmap24(1000, 64, false, grey));
  const auto bytesRead = [] {
    std::ifstream counts("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    // The file holds pairs of a name and a number; rchar counts the bytes this process has asked
    // read calls for and received.
    while (counts >> key >> value)
      if (key == "rchar:") return value;
    return std::uint64_t{0};
  };
  const std::uint64_t before = bytesRead();
  const Raster corner = LoadBitmapFile(path);
  // The count includes the text of /proc/self/io, read once more: well under a kilobyte.
  EXPECT_LE(bytesRead() - before, 32u * 96 + 54 + 1024);
  // The top rows lie at the end of a bottom-up file, so the right greys show that the reader found
  // them by position.
  ExpectPixels(corner, grey, "corner");
}

TEST(LoadFiles, RealFilesAreReadAndThoseThatCannotBeOpenedReported) {
  TemporaryFolder folder;
  const std::string bitmap = folder / "picture.bmp";
  WriteBytes(bitmap, Bitmap24(2, 2, false, Gradient));
  EXPECT_EQ(LoadBitmapFile(bitmap).pixel(1, 1), Gradient(1, 1));
  const std::string icon = folder / "icon.ico";
  WriteBytes(icon, SavedFile(Raster(32, 32, clLime), clWhite));
  EXPECT_EQ(LoadIconFile(icon).image().colour.pixel(0, 0), clLime);
  // The requested size decides the width, although the file was saved from a 32 × 32 image.
  EXPECT_EQ(LoadIconFile(icon, {{48, 48}}).width(), 48);

  // Does for any loader what ErrorOf does for ReadPictureForOpen, with a text of its own for
  // success.
  const auto messageOf = [](const std::function<void()>& load) -> std::string {
    try {
      load();
    } catch (const FileError& e) {
      return e.what();
    }
    return "no error";
  };
  const std::string missing = folder / "missing.bmp";
  EXPECT_EQ(messageOf([&] { LoadBitmapFile(missing); }), "Cannot open file " + missing);
  EXPECT_EQ(messageOf([&] { LoadIconFile(missing); }), "Cannot open file " + missing);
  // Linux lets a directory be opened for reading and fails only at the read, so this message needs
  // a check of its own.
  EXPECT_EQ(messageOf([&] { LoadBitmapFile(folder.path().string()); }),
            "Cannot open file " + folder.path().string());
  // A FIFO without a writer would block an open for reading: it is refused at once.
  const std::string fifo = folder / "fifo.bmp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(messageOf([&] { LoadBitmapFile(fifo); }), "Cannot open file " + fifo);
  const std::string empty = folder / "empty.bmp";
  WriteBytes(empty, {});
  EXPECT_EQ(messageOf([&] { LoadBitmapFile(empty); }), "Bitmap image is not valid");
  const std::string cursor = folder / "cursor.ico";
  Bytes cursorBytes = SavedFile(Raster(32, 32, clLime), clWhite);
  // Changes only the type field, from icon to cursor; the rest stays valid, so nothing else can
  // cause the error.
  cursorBytes[2] = 2;
  WriteBytes(cursor, cursorBytes);
  EXPECT_EQ(messageOf([&] { LoadIconFile(cursor); }), "Icon image is not valid");
  const std::string fiveBytes = folder / "short.ico";
  WriteBytes(fiveBytes, {0, 0, 1, 0, 1});
  EXPECT_EQ(messageOf([&] { LoadIconFile(fiveBytes); }), "Stream read error");
}

// The size of the process's address space now, in bytes.
rlim_t AddressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  rlim_t pages = 0;
  statm >> pages;
  return pages * rlim_t(::sysconf(_SC_PAGESIZE));
}

// A PNG picture and an icon whose image is a PNG, read for Open in a child process whose address
// space may grow by 0 to 512 kB past what it uses, page by page. Wherever memory runs out (the
// picture's rows, libpng's own structures and buffers, zlib's state) the failure is "Out of
// system resources", never that the file is not valid; with enough, both are read. (The
// converter's test of address-space limits covers the whole program the same way.)
TEST(ReadPictureForOpen, MemoryThatRunsOutIsNeverCalledADamagedFile) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's own allocator and shadow memory take the address space";
#endif
  TemporaryFolder folder;
  const auto pixel = [](int x, int y) {
    return rgba_picture::Rgba{std::uint8_t(x * 5), std::uint8_t(y * 3), 9,
                              std::uint8_t(x % 7 == 0 ? 0 : 255)};
  };
  const std::string png = folder / "picture.png";
  WriteBytes(png, rgba_picture::PngOf(rgba_picture::Made(96, 96, pixel)));
  const std::string icon = folder / "icon.ico";
  WriteBytes(icon, file_builders::BuildIco({file_builders::Entry(
                       rgba_picture::PngOf(rgba_picture::Made(96, 96, pixel)), 0, 96)}));
  for (const std::string& path : {png, icon}) {
    std::set<std::string> messages;
    for (rlim_t extra = 0; extra <= (512 << 10); extra += 4096) {
      messages.insert(child_process::RunInChild([&] {
        // The heap grows by what is asked, no more, so that each allocation in turn is the one
        // that meets the limit.
        ::mallopt(M_TOP_PAD, 0);
        ::mallopt(M_MMAP_THRESHOLD, 256 << 10);
        ReadPictureForOpen(path, clWhite);  // the code and the heap as a second read finds them
        ::malloc_trim(0);
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        const rlim_t unlimited = limit.rlim_cur;
        limit.rlim_cur = AddressSpaceInUse() + extra;
        ::setrlimit(RLIMIT_AS, &limit);
        char outcome[128] = "read";  // taking no memory while the limit holds
        try {
          ReadPictureForOpen(path, clWhite);
        } catch (const std::exception& error) {
          const std::string_view text = MessageOf(error).text;
          text.copy(outcome, std::min(text.size(), sizeof outcome - 1));
          outcome[std::min(text.size(), sizeof outcome - 1)] = '\0';
        }
        limit.rlim_cur = unlimited;
        ::setrlimit(RLIMIT_AS, &limit);
        return std::string(outcome);
      }));
    }
    EXPECT_EQ(messages, (std::set<std::string>{kOutOfResources, "read"})) << path;
  }
}

}  // namespace

// A picture's bytes are read as a file of their format is opened: the same picture, the same
// icon, the same error.
TEST(ReadPictureBytes, GivesWhatOpenGivesForAFileOfTheFormat) {
  TemporaryFolder folder;
  const Raster drawing = PaletteDrawing(clWhite);
  const struct {
    const char* name;
    PictureFormat format;
    Bytes bytes;
  } cases[] = {
      {"a.ico", PictureFormat::ico, SavedFile(drawing, clWhite)},
      {"b.bmp", PictureFormat::bmp, Bitmap24(64, 48, false, Gradient)},
      {"c.bmp", PictureFormat::bmp, Bitmap24(8, 8, true, Gradient)},
      {"d.png", PictureFormat::png,
       rgba_picture::PngOf(rgba_picture::Made(64, 64,
                                              [](int x, int y) {
                                                return rgba_picture::Rgba{
                                                    std::uint8_t(x * 3), std::uint8_t(y * 3), 9,
                                                    std::uint8_t(x < 32 ? 255 : 0)};
                                              }))},
      {"e.bmp", PictureFormat::bmp, Bytes{'B', 'M', 1, 2}},
      {"f.png", PictureFormat::png, Bytes{0x89, 'P', 'N', 'G'}},
      {"g.ico", PictureFormat::ico, Bytes{0, 0, 1, 0, 1}},
  };
  const auto outcome = [](const std::function<OpenedPicture()>& read) {
    try {
      return std::pair(std::optional(read()), std::string());
    } catch (const FileError& e) {
      return std::pair(std::optional<OpenedPicture>(), std::string(e.what()));
    }
  };
  for (const auto& c : cases) {
    WriteBytes(folder / c.name, c.bytes);
    const auto opened = outcome([&] { return ReadPictureForOpen(folder / c.name, clTeal); });
    const auto pasted = outcome([&] { return ReadPictureBytes(c.bytes, c.format, clTeal); });
    EXPECT_EQ(pasted.second, opened.second) << c.name;
    ASSERT_EQ(pasted.first.has_value(), opened.first.has_value()) << c.name;
    if (!opened.first) continue;
    EXPECT_TRUE(SamePixels(pasted.first->picture, opened.first->picture)) << c.name;
    EXPECT_EQ(pasted.first->icon.isValid(), opened.first->icon.isValid()) << c.name;
  }
}
