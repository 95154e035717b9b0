// libpng behind a C-style boundary. libpng reports an error by a longjmp back to the setjmp of
// the function that called it, across its own frames and our callbacks. No C++ object with a
// destructor may live in those frames: the functions that call libpng (DecodeInto, EncodeInto)
// and the callbacks hold plain pointers and numbers only. Every buffer is made before them by
// the C++ functions at the end of this file, which free it whatever the outcome, and no
// exception ever leaves a callback: a failure of the byte source is caught there, kept aside
// and thrown again once libpng has returned.
#include "codecs/png/png_codec.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>

namespace {

// Ancillary chunks are skipped, so these only bound what a stream may ask libpng to allocate
// and keep: one chunk's data (about the pixels of the largest image) and how many it keeps.
constexpr png_alloc_size_t kChunkMallocMax = 4 * 1024 * 1024;
constexpr png_uint_32 kChunkCacheMax = 128;
// How much of the source one read fetches for libpng.
constexpr std::size_t kReadWindow = 64 * 1024;

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

void OnPngError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

// libpng takes all its memory (its structures, its row buffers, zlib's state) through these, so
// that a failure that follows an allocation refused is told apart from damaged data: the flag
// behind png_get_mem_ptr is set once any allocation has failed.
png_voidp AllocateForPng(png_structp png, png_alloc_size_t size) {
  void* memory = std::malloc(size);
  if (memory == nullptr) *static_cast<bool*>(png_get_mem_ptr(png)) = true;
  return memory;
}

void FreeForPng(png_structp, png_voidp memory) {
  std::free(memory);
}

// The progressive reader reports a zlib failure once the last row is in (a checksum that
// disagrees with the inflated rows among them) by this warning only, where it would stop with an
// error before the last row. It is damage all the same.
constexpr char kDamagePastTheRows[] = "Truncated compressed data in IDAT";

void OnPngWarning(png_structp png, png_const_charp message) {
  if (std::strcmp(message, kDamagePastTheRows) == 0) png_error(png, message);
}

// --- Decoding -------------------------------------------------------------------------------
//
// libpng's progressive reader is fed the PNG's bytes a window at a time. It inflates only what
// the rows need and skips compressed data past the last row at its first byte, where the
// sequential reader would inflate all of it, however far it expands.

// The PNG's bytes [next, end) of the source, fetched a window at a time. `failure` receives an
// exception the source threw.
struct PngInput {
  ByteSource* source;
  std::uint64_t next;
  std::uint64_t end;
  std::uint8_t* window;
  std::exception_ptr* failure;
};

// Fetches the window from `next`; how many bytes it holds, 0 at the end or when the source
// fails. Nothing is thrown.
std::size_t Fetch(PngInput& in) noexcept {
  const auto want =
      static_cast<std::size_t>(std::min<std::uint64_t>(kReadWindow, in.end - in.next));
  if (want == 0) return 0;
  try {
    return in.source->readAt(in.next, {in.window, want});
  } catch (...) {
    *in.failure = std::current_exception();
    return 0;
  }
}

// What the decoding expects and has had, shared with libpng's callbacks. libpng reports every
// row of the picture in every pass it runs, in order, so the image is whole once the last row
// of the last pass (pass 6 of an interlaced image, else 0) has been reported.
struct PngDecoding {
  png_uint_32 width;
  png_uint_32 height;
  png_bytep* rows;  // height rows of width · 4 bytes
  int finalPass;
  bool whole;
  bool ended;  // the end chunk was read
};

void OnInfo(png_structp png, png_infop info) {
  auto* decoding = static_cast<PngDecoding*>(png_get_progressive_ptr(png));
  if (png_get_image_width(png, info) != decoding->width ||
      png_get_image_height(png, info) != decoding->height)
    png_error(png, "PNG size differs");
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);  // opaque where the image has no alpha
  decoding->finalPass = png_set_interlace_handling(png) - 1;
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != std::size_t{decoding->width} * 4) png_error(png, "not RGBA");
}

// Called for every row of every pass; `row` is null where the pass brings nothing new.
void OnRow(png_structp png, png_bytep row, png_uint_32 number, int pass) {
  auto* decoding = static_cast<PngDecoding*>(png_get_progressive_ptr(png));
  if (number >= decoding->height) png_error(png, "row out of the picture");
  if (row != nullptr) png_progressive_combine_row(png, decoding->rows[number], row);
  decoding->whole = pass == decoding->finalPass && number == decoding->height - 1;
}

void OnEnd(png_structp png, png_infop) {
  static_cast<PngDecoding*>(png_get_progressive_ptr(png))->ended = true;
}

// Decodes the PNG in `input` into decoding->rows; true when the stream, up to its end chunk,
// was read and delivered every row. `outOfMemory` is set when an allocation of libpng's failed.
bool DecodeInto(PngInput* input, PngDecoding* decoding, bool* outOfMemory) {
  png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, OnPngError,
                                             OnPngWarning, outOfMemory, AllocateForPng, FreeForPng);
  if (png == nullptr) {
    *outOfMemory = true;  // the one other cause, a libpng of another version, is not linked
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_progressive_read_fn(png, decoding, OnInfo, OnRow, OnEnd);
  png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
  png_set_chunk_cache_max(png, kChunkCacheMax);
  png_set_chunk_malloc_max(png, kChunkMallocMax);
  // A CRC error in any chunk ends the decoding, as any other damage does.
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  // Every chunk but IHDR, PLTE, tRNS, IDAT and IEND is skipped unread (its CRC still checked):
  // no text, profile or gamma is decompressed or applied; the stored samples are the colours.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);

  while (!decoding->ended) {
    const std::size_t fetched = Fetch(*input);
    if (fetched == 0) {  // cut short, or the source failed
      png_destroy_read_struct(&png, &info, nullptr);
      return false;
    }
    png_process_data(png, info, input->window, fetched);
    input->next += fetched;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return decoding->whole;
}

// --- Encoding -------------------------------------------------------------------------------

// The bytes libpng writes, in a buffer of the C allocator.
struct PngOutput {
  std::uint8_t* bytes;
  std::size_t size;
  std::size_t capacity;
};

void WriteToOutput(png_structp png, png_bytep data, std::size_t count) {
  auto* out = static_cast<PngOutput*>(png_get_io_ptr(png));
  if (count > out->capacity - out->size) {
    const std::size_t capacity = std::max(2 * out->capacity, out->size + count);
    void* grown = std::realloc(out->bytes, capacity);
    if (grown == nullptr) png_error(png, "out of memory");
    out->bytes = static_cast<std::uint8_t*>(grown);
    out->capacity = capacity;
  }
  std::memcpy(out->bytes + out->size, data, count);
  out->size += count;
}

void FlushNothing(png_structp) {}

// Writes the 8-bit RGBA `rows` as a PNG into `output`; false when libpng fails (memory).
bool EncodeInto(PngOutput* output, png_uint_32 width, png_uint_32 height, png_bytep* rows) {
  bool outOfMemory = false;
  png_structp png =
      png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning,
                                &outOfMemory, AllocateForPng, FreeForPng);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, output, WriteToOutput, FlushNothing);
  // Every row filtered by the row above it (Up): an enlarged drawing repeats each row, which Up
  // turns into zeros. libpng's default, trying all five filters on every row, takes twice the
  // time for an enlargement and makes no smaller file (bench/README.md).
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool IsPngSide(int side) {
  return side >= 1 && side <= kMaxPngSide;
}

}  // namespace

bool StartsWithPngSignature(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= sizeof kSignature &&
         std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

std::optional<std::vector<std::uint8_t>> DecodePngRgba(ByteSource& source, std::uint64_t offset,
                                                       std::uint64_t size, int width, int height) {
  if (!IsPngSide(width) || !IsPngSide(height) || offset > source.size()) return std::nullopt;
  const std::uint64_t end = offset + std::min(size, source.size() - offset);
  // Sized by the caller's width and height alone, at most kMaxPngSide squared.
  std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
  std::vector<png_bytep> rows(height);
  for (int y = 0; y < height; ++y)
    rows[y] = rgba.data() + std::size_t(y) * width * 4;
  std::vector<std::uint8_t> window(kReadWindow);
  std::exception_ptr failure;
  PngInput input{&source, offset, end, window.data(), &failure};
  PngDecoding decoding{png_uint_32(width), png_uint_32(height), rows.data(), 0, false, false};
  bool outOfMemory = false;
  const bool decoded = DecodeInto(&input, &decoding, &outOfMemory);
  if (failure) std::rethrow_exception(failure);
  // A stream that failed where libpng could not take memory says nothing about the file.
  if (!decoded && outOfMemory) throw std::bad_alloc();
  if (!decoded) return std::nullopt;
  return rgba;
}

std::vector<std::uint8_t> EncodePngRgba(int width, int height, std::span<const std::uint8_t> rgba) {
  if (width < 1 || height < 1 || rgba.size() != std::size_t(width) * std::size_t(height) * 4)
    throw std::invalid_argument("EncodePngRgba: no picture of that size");
  std::vector<const std::uint8_t*> rows(height);
  for (int y = 0; y < height; ++y)
    rows[y] = rgba.data() + std::size_t(y) * width * 4;
  return EncodePngRows(width, rows);
}

std::vector<std::uint8_t> EncodePngRows(int width, std::span<const std::uint8_t* const> rows) {
  // Any size: the limit is the decoder's, and the converter's enlargements go beyond it.
  if (width < 1 || rows.empty() || rows.size() > PNG_UINT_31_MAX)
    throw std::invalid_argument("EncodePngRows: no picture of that size");
  // libpng copies the rows it is given; it never writes them.
  std::vector<png_bytep> pointers(rows.size());
  for (std::size_t y = 0; y < rows.size(); ++y)
    pointers[y] = const_cast<png_bytep>(rows[y]);
  PngOutput output{nullptr, 0, 0};
  const bool encoded =
      EncodeInto(&output, png_uint_32(width), png_uint_32(rows.size()), pointers.data());
  const std::unique_ptr<std::uint8_t, decltype(&std::free)> owned(output.bytes, &std::free);
  if (!encoded) throw std::bad_alloc();
  return std::vector<std::uint8_t>(output.bytes, output.bytes + output.size);
}
