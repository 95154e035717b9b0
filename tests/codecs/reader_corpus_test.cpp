// The fuzz seeds and the BMP Suite fed to both readers, and valid files cut at every length:
// each gives a picture or a FileError, never a crash or another exception. The PNG picture seeds
// likewise through the PNG picture's reading. Run under the
// sanitizers (the fuzz build) this also checks that nothing is read outside the data.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "codecs/bitmap/bitmap_reader.h"
#include "codecs/file_error.h"
#include "codecs/icon/icon_reader.h"
#include "codecs/png/png_picture_reader.h"
#include "support/temporary_folder.h"

namespace {

const std::filesystem::path kTestData = ICONDRAW_TEST_DATA;
const std::filesystem::path kSeeds = kTestData.parent_path().parent_path() / "fuzz" / "corpus";

// Feeds `bytes` to both readers; false when one of them throws anything but a FileError.
bool BothReadersCope(const std::vector<std::uint8_t>& bytes) {
  MemorySource source(bytes);
  try {
    ReadBitmap(source);
  } catch (const FileError&) {
  } catch (...) {
    return false;
  }
  try {
    Raster target(32, 32);
    DrawIconAt(target, 0, 0, ReadIcon(source, {}, kTrueColourDisplay));
  } catch (const FileError&) {
  } catch (...) {
    return false;
  }
  return true;
}

std::vector<std::filesystem::path> FilesIn(const std::vector<std::filesystem::path>& folders) {
  std::vector<std::filesystem::path> files;
  for (const auto& folder : folders)
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.is_regular_file()) files.push_back(entry.path());
  return files;
}

TEST(ReaderCorpus, EverySeedGivesAPictureOrAnError) {
  const auto files = FilesIn({kSeeds / "bitmap", kSeeds / "icon", kTestData / "bmpsuite/g",
                              kTestData / "bmpsuite/q", kTestData / "bmpsuite/b"});
  ASSERT_FALSE(files.empty());
  for (const auto& file : files)
    EXPECT_TRUE(BothReadersCope(ReadBytes(file))) << file;
}

TEST(ReaderCorpus, ValidFilesCutAtEveryLengthGiveAPictureOrAnError) {
  const std::filesystem::path files[] = {
      kTestData / "bmpsuite/g/pal8rle.bmp",
      kTestData / "bmpsuite/g/pal4rle.bmp",
      kTestData / "bmpsuite/g/rgb16-565.bmp",
      kTestData / "bmpsuite/g/pal8os2.bmp",
      kTestData / "bmpsuite/g/pal1.bmp",
      kSeeds / "icon/three-entries.ico",
      kSeeds / "icon/16x16x8.ico",
      kSeeds / "icon/64x64x1.ico",
      kSeeds / "icon/png-beside-bitmaps.ico",
      kSeeds / "icon/png-16x16-palette-interlaced.ico",
  };
  for (const auto& file : files) {
    const std::vector<std::uint8_t> whole = ReadBytes(file);
    ASSERT_FALSE(whole.empty()) << file;
    for (std::size_t size = 0; size <= whole.size(); ++size) {
      const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + size);
      ASSERT_TRUE(BothReadersCope(cut)) << file << " cut at " << size;
    }
  }
}

// Whether `bytes` give 32 × 32 cells or a FileError, and nothing else; `cells` tells which.
bool PngPictureCopes(const std::vector<std::uint8_t>& bytes, bool& cells) {
  MemorySource source(bytes);
  try {
    const Raster drawing = ReadPngDrawing(source, clWhite);
    cells = true;
    return drawing.width() == 32 && drawing.height() == 32;
  } catch (const FileError&) {
    cells = false;
    return true;
  } catch (...) {
    return false;
  }
}

TEST(ReaderCorpus, EveryPngSeedIsAPictureAndEveryPrefixOfItAPictureOrAnError) {
  const auto files = FilesIn({kSeeds / "png"});
  ASSERT_GE(files.size(), 8u);
  for (const auto& file : files) {
    const std::vector<std::uint8_t> whole = ReadBytes(file);
    bool cells = false;
    EXPECT_TRUE(PngPictureCopes(whole, cells) && cells) << file;
    for (std::size_t size = 0; size < whole.size(); ++size) {
      const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + size);
      ASSERT_TRUE(PngPictureCopes(cut, cells)) << file << " cut at " << size;
    }
  }
}

}  // namespace
