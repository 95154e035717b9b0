// Every file of the BMP Suite (tests/data/bmpsuite) against what this reader's rules give: the
// pixels of a reference picture, or a message. The whole picture is decoded (a region larger
// than any file in the suite) so that all of it is compared; the default 32 × 32 corner must be
// the top-left of it.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "codecs/bitmap/bitmap_reader.h"
#include "codecs/file_error.h"
#include "support/temporary_folder.h"

namespace {

enum class Expect {
  kReference,           // the reference's colours at every pixel
  kReferenceOpaque,     // the same where the reference is not fully transparent (alpha is not read)
  kReferenceWithinOne,  // each component within 1 of the reference (rounding differs)
  kReferenceRedGreenSwapped,  // the reference with red and green exchanged
  kOtherPicture,              // a picture of the declared size that is not the suite's intended one
  kPicture,                   // a picture of the declared size; there is no reference for it
  kNotValid,                  // "Bitmap image is not valid"
};

struct SuiteCase {
  const char* file;
  Expect expect;
  const char* reference;  // under reference/, for the kReference… rows
  int width;
  int height;
};

// Names the case by its file in test output.
void PrintTo(const SuiteCase& c, std::ostream* out) {
  *out << c.file;
}

constexpr int kWhole = 256;

// clang-format off
const SuiteCase kSuite[] = {
    // g/: every file decodes to its reference.
    {"g/pal1.bmp", Expect::kReference, "pal1.png", 127, 64},
    {"g/pal1wb.bmp", Expect::kReference, "pal1.png", 127, 64},
    {"g/pal1bg.bmp", Expect::kReference, "pal1bg.png", 127, 64},
    {"g/pal4.bmp", Expect::kReference, "pal4.png", 127, 64},
    {"g/pal4gs.bmp", Expect::kReference, "pal4gs.png", 127, 64},
    {"g/pal4rle.bmp", Expect::kReference, "pal4.png", 127, 64},
    {"g/pal8.bmp", Expect::kReference, "pal8.png", 127, 64},
    {"g/pal8-0.bmp", Expect::kReference, "pal8.png", 127, 64},
    {"g/pal8gs.bmp", Expect::kReference, "pal8gs.png", 127, 64},
    {"g/pal8rle.bmp", Expect::kReference, "pal8.png", 127, 64},
    {"g/pal8w126.bmp", Expect::kReference, "pal8w126.png", 126, 63},
    {"g/pal8w125.bmp", Expect::kReference, "pal8w125.png", 125, 62},
    {"g/pal8w124.bmp", Expect::kReference, "pal8w124.png", 124, 61},
    {"g/pal8topdown.bmp", Expect::kReference, "pal8.png", 127, 64},
    // Pixels are not stretched to their aspect: the editor's ("-e") rendering, not the viewer's.
    {"g/pal8nonsquare.bmp", Expect::kReference, "pal8nonsquare-e.png", 127, 32},
    {"g/pal8os2.bmp", Expect::kReference, "pal8.png", 127, 64},
    {"g/pal8v4.bmp", Expect::kReference, "pal8.png", 127, 64},
    {"g/pal8v5.bmp", Expect::kReference, "pal8.png", 127, 64},
    {"g/rgb16.bmp", Expect::kReference, "rgb16.png", 127, 64},
    {"g/rgb16bfdef.bmp", Expect::kReference, "rgb16.png", 127, 64},
    {"g/rgb16-565.bmp", Expect::kReference, "rgb16-565.png", 127, 64},
    {"g/rgb16-565pal.bmp", Expect::kReference, "rgb16-565.png", 127, 64},
    {"g/rgb24.bmp", Expect::kReference, "rgb24.png", 127, 64},
    {"g/rgb24pal.bmp", Expect::kReference, "rgb24.png", 127, 64},
    {"g/rgb32.bmp", Expect::kReference, "rgb24.png", 127, 64},
    {"g/rgb32bfdef.bmp", Expect::kReference, "rgb24.png", 127, 64},
    {"g/rgb32bf.bmp", Expect::kReference, "rgb24.png", 127, 64},

    // q/: decided from the rules, one row each.
    // A one-entry table: index 1 lies past it and is black, which is what the reference shows.
    {"q/pal1p1.bmp", Expect::kReference, "pal1p1.png", 127, 64},
    // 2 bits per pixel is not a supported depth.
    {"q/pal2.bmp", Expect::kNotValid, nullptr, 0, 0},
    {"q/pal2color.bmp", Expect::kNotValid, nullptr, 0, 0},
    // Pixels that RLE deltas and early ends skip keep index 0: the "-0" renderings.
    {"q/pal4rletrns.bmp", Expect::kReference, "pal4rletrns-0.png", 127, 64},
    {"q/pal4rlecut.bmp", Expect::kReference, "pal4rlecut-0.png", 127, 64},
    {"q/pal8rletrns.bmp", Expect::kReference, "pal8rletrns-0.png", 127, 64},
    {"q/pal8rlecut.bmp", Expect::kReference, "pal8rlecut-0.png", 127, 64},
    // The pixel-data offset lies after the table and inside the file: honoured.
    {"q/pal8offs.bmp", Expect::kReference, "pal8.png", 127, 64},
    // A table over 256 entries is refused as unsafe.
    {"q/pal8oversizepal.bmp", Expect::kNotValid, nullptr, 0, 0},
    // The file header's size and reserved fields are not used.
    {"q/pal8os2-sz.bmp", Expect::kReference, "pal8.png", 127, 64},
    {"q/pal8os2-hs.bmp", Expect::kReference, "pal8.png", 127, 64},
    // A core header has no used-colours field: the table is read as 256 entries, running into
    // the pixels; the offset then points inside that table and is not used, so the picture is
    // read from after it and comes out shifted.
    {"q/pal8os2sp.bmp", Expect::kOtherPicture, "pal8.png", 127, 64},
    // The 64-byte OS/2 header reads as a 40-byte one.
    {"q/pal8os2v2.bmp", Expect::kReference, "pal8.png", 127, 64},
    {"q/pal8os2v2-sz.bmp", Expect::kReference, "pal8.png", 127, 64},
    {"q/pal8os2v2-40sz.bmp", Expect::kReference, "pal8.png", 127, 64},
    // An info header of 16 bytes: below 40 and not 12.
    {"q/pal8os2v2-16.bmp", Expect::kNotValid, nullptr, 0, 0},
    // OS/2 RLE24 (compression 4) and Huffman (3 at 1 bit) are not supported compressions.
    {"q/rgb24rle24.bmp", Expect::kNotValid, nullptr, 0, 0},
    {"q/pal1huffmsb.bmp", Expect::kNotValid, nullptr, 0, 0},
    // The unused top bit of 5-5-5 pixels is ignored.
    {"q/rgb16faketrns.bmp", Expect::kReference, "rgb16.png", 127, 64},
    // Odd bit fields scale over their full range.
    {"q/rgb16-231.bmp", Expect::kReference, "rgb16-231.png", 127, 64},
    {"q/rgb16-3103.bmp", Expect::kReference, "rgb16-3103.png", 127, 64},
    // Alpha masks are not read; the colours of fully transparent pixels are the file's own.
    {"q/rgba16-4444.bmp", Expect::kReferenceOpaque, "rgba16-4444.png", 127, 64},
    {"q/rgba16-5551.bmp", Expect::kReferenceOpaque, "rgba16-5551.png", 127, 64},
    {"q/rgba16-1924.bmp", Expect::kReferenceOpaque, "rgba16-1924.png", 127, 64},
    // A table over 256 entries is refused even where the pixels do not use it.
    {"q/rgb24largepal.bmp", Expect::kNotValid, nullptr, 0, 0},
    // Colour profiles are not applied: prof2 stores red and green swapped for its profile.
    {"q/rgb24prof.bmp", Expect::kReference, "rgb24.png", 127, 64},
    {"q/rgb24prof2.bmp", Expect::kReferenceRedGreenSwapped, "rgb24.png", 127, 64},
    {"q/rgb24lprof.bmp", Expect::kReference, "rgb24.png", 127, 64},
    // JPEG and PNG inside a bitmap are not supported compressions.
    {"q/rgb24jpeg.bmp", Expect::kNotValid, nullptr, 0, 0},
    {"q/rgb24png.bmp", Expect::kNotValid, nullptr, 0, 0},
    // A 52-byte header holds its masks.
    {"q/rgb32h52.bmp", Expect::kReference, "rgb24.png", 127, 64},
    {"q/rgb32-xbgr.bmp", Expect::kReference, "rgb24.png", 127, 64},
    // The fourth byte of default 32-bit pixels is ignored.
    {"q/rgb32fakealpha.bmp", Expect::kReference, "rgb24.png", 127, 64},
    // 11-bit red rounds to nearest (1690 of 2047 gives 211); the reference has 210.
    {"q/rgb32-111110.bmp", Expect::kReferenceWithinOne, "rgb24.png", 127, 64},
    {"q/rgb32-7187.bmp", Expect::kReference, "rgb32-7187.png", 127, 64},
    {"q/rgba32-1.bmp", Expect::kReferenceOpaque, "rgba32.png", 127, 64},
    {"q/rgba32-2.bmp", Expect::kReferenceOpaque, "rgba32.png", 127, 64},
    {"q/rgba32-1010102.bmp", Expect::kReferenceOpaque, "rgba32-1010102.png", 127, 64},
    {"q/rgba32-81284.bmp", Expect::kReferenceOpaque, "rgba32-81284.png", 127, 64},
    {"q/rgba32-61754.bmp", Expect::kReferenceOpaque, "rgba32-61754.png", 127, 64},
    // Compression 6 (alpha bit fields) is not supported.
    {"q/rgba32abf.bmp", Expect::kNotValid, nullptr, 0, 0},
    // A 56-byte header holds its masks.
    {"q/rgba32h56.bmp", Expect::kReferenceOpaque, "rgba32.png", 127, 64},
    // 64 bits per pixel is not a supported depth.
    {"q/rgba64.bmp", Expect::kNotValid, nullptr, 0, 0},

    // b/: no crash, no read outside the data; what each gives.
    {"b/badbitcount.bmp", Expect::kNotValid, nullptr, 0, 0},
    // Fields this reader does not use or cuts to the file: a huge image size or file size,
    // odd densities, a 66-byte header (its first 40 bytes read, the rest skipped).
    {"b/badbitssize.bmp", Expect::kReference, "pal1.png", 127, 64},
    {"b/baddens1.bmp", Expect::kReference, "pal1.png", 127, 64},
    {"b/baddens2.bmp", Expect::kReference, "pal1.png", 127, 64},
    {"b/badfilesize.bmp", Expect::kReference, "pal1.png", 127, 64},
    {"b/badheadersize.bmp", Expect::kReference, "pal1.png", 127, 64},
    {"b/badpalettesize.bmp", Expect::kNotValid, nullptr, 0, 0},
    {"b/badplanes.bmp", Expect::kNotValid, nullptr, 0, 0},
    // RLE that runs past rows and the picture is clipped.
    {"b/badrle.bmp", Expect::kPicture, nullptr, 127, 64},
    {"b/badrlebis.bmp", Expect::kPicture, nullptr, 127, 64},
    {"b/badrleter.bmp", Expect::kPicture, nullptr, 127, 64},
    {"b/badrle4.bmp", Expect::kPicture, nullptr, 127, 64},
    {"b/badrle4bis.bmp", Expect::kPicture, nullptr, 127, 64},
    {"b/badrle4ter.bmp", Expect::kPicture, nullptr, 127, 64},
    // A negative width.
    {"b/badwidth.bmp", Expect::kNotValid, nullptr, 0, 0},
    // Indexes past the 101-entry table are black.
    {"b/pal8badindex.bmp", Expect::kPicture, nullptr, 127, 64},
    // 3000000 × 2000000 declared in a 24 KB file: the corner, the rest never touched.
    {"b/reallybig.bmp", Expect::kPicture, nullptr, kWhole, kWhole},
    // 8-8-0 bit fields: blue's zero mask gives 0.
    {"b/rgb16-880.bmp", Expect::kReference, "rgb16-880.png", 127, 64},
    // RLE must be stored bottom-up.
    {"b/rletopdown.bmp", Expect::kNotValid, nullptr, 0, 0},
    // Pixel data that ends early: the rows it does not reach keep index 0.
    {"b/shortfile.bmp", Expect::kPicture, nullptr, 127, 64},
};
// clang-format on

std::string SuitePath(const std::string& name) {
  return std::string(ICONDRAW_TEST_DATA) + "/bmpsuite/" + name;
}

// The top-left corner of a suite file, read from its bytes.
Raster ReadSuiteFile(const std::string& path, int regionWidth = 32, int regionHeight = 32) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  MemorySource source(bytes);
  return ReadBitmap(source, regionWidth, regionHeight);
}

// Counts the pixels of `picture` whose colour differs from the reference by more than
// `tolerance` in any component, skipping fully transparent reference pixels when asked.
int Differences(const Raster& picture, const QImage& reference, int tolerance, bool skipTransparent,
                bool swapRedGreen) {
  int count = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb want = reference.pixel(x, y);
      if (skipTransparent && qAlpha(want) == 0) continue;
      const Colour got = picture.pixel(x, y);
      const int red = swapRedGreen ? qGreen(want) : qRed(want);
      const int green = swapRedGreen ? qRed(want) : qGreen(want);
      if (std::abs(red - RedOf(got)) > tolerance || std::abs(green - GreenOf(got)) > tolerance ||
          std::abs(qBlue(want) - BlueOf(got)) > tolerance)
        ++count;
    }
  }
  return count;
}

class BmpSuite : public testing::TestWithParam<SuiteCase> {};

TEST_P(BmpSuite, GivesWhatTheRulesGive) {
  const SuiteCase& c = GetParam();
  const std::string path = SuitePath(c.file);
  if (c.expect == Expect::kNotValid) {
    try {
      ReadSuiteFile(path, kWhole, kWhole);
      FAIL() << "read without error";
    } catch (const FileError& e) {
      EXPECT_STREQ(e.what(), "Bitmap image is not valid");
    }
    return;
  }

  const Raster whole = ReadSuiteFile(path, kWhole, kWhole);
  ASSERT_EQ(whole.width(), c.width);
  ASSERT_EQ(whole.height(), c.height);
  const Raster corner = ReadSuiteFile(path);
  ASSERT_EQ(corner.width(), std::min(32, c.width));
  ASSERT_EQ(corner.height(), std::min(32, c.height));
  for (int y = 0; y < corner.height(); ++y)
    for (int x = 0; x < corner.width(); ++x)
      ASSERT_EQ(corner.pixel(x, y), whole.pixel(x, y)) << x << "," << y;

  if (c.reference == nullptr) return;
  const QImage reference =
      QImage(QString::fromStdString(SuitePath(std::string("reference/") + c.reference)))
          .convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(reference.width(), c.width);
  ASSERT_EQ(reference.height(), c.height);
  const bool opaqueOnly = c.expect == Expect::kReferenceOpaque;
  const int tolerance = c.expect == Expect::kReferenceWithinOne ? 1 : 0;
  const bool swapped = c.expect == Expect::kReferenceRedGreenSwapped;
  const int differences = Differences(whole, reference, tolerance, opaqueOnly, swapped);
  if (c.expect == Expect::kOtherPicture)
    EXPECT_GT(differences, whole.width() * whole.height() / 2);
  else
    EXPECT_EQ(differences, 0);
}

std::string CaseName(const testing::TestParamInfo<SuiteCase>& info) {
  std::string name;
  for (const char* p = info.param.file; *p && *p != '.'; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Files, BmpSuite, testing::ValuesIn(kSuite), CaseName);

TEST(BmpSuiteTable, HasARowForEveryFileOfTheSuite) {
  for (const char* folder : {"g", "q", "b"}) {
    for (const auto& entry : std::filesystem::directory_iterator(SuitePath(folder))) {
      const std::string name = std::string(folder) + "/" + entry.path().filename().string();
      EXPECT_TRUE(std::any_of(std::begin(kSuite), std::end(kSuite), [&](const SuiteCase& c) {
        return name == c.file;
      })) << name;
    }
  }
}

}  // namespace
