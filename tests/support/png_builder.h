// PNG bytes for tests and seeds, made with libpng's own writer (not with the code under test),
// and raw chunks for streams no writer makes (sizes that no image could have, damaged CRCs).
//
//   PngFields png;                      auto bytes = BuildPng(png);
//   png.width = png.height = 2;         for (const PngChunkPlace& chunk : PngChunks(bytes)) ...
//   png.samples = {255, 0, 0, 255, ...};
#pragma once

#include <png.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "picture/colour.h"

namespace png_builder {

using Bytes = std::vector<std::uint8_t>;

struct PngFields {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  int colourType = PNG_COLOR_TYPE_RGB_ALPHA;  // or _GRAY, _GRAY_ALPHA, _RGB, _PALETTE
  int bitDepth = 8;
  bool interlaced = false;
  // Row by row, top row first: as many samples a pixel as the colour type has channels (red,
  // green, blue, alpha; grey, alpha; a palette index), each below 2 ^ bitDepth.
  std::vector<std::uint16_t> samples;
  std::vector<Colour> palette;             // PLTE
  std::vector<std::uint8_t> paletteAlpha;  // tRNS of a palette image
  // tRNS of a grey (first value) or RGB image: the one colour that is transparent.
  std::optional<std::array<std::uint16_t, 3>> transparentColour;
  std::vector<std::pair<std::string, std::string>> texts;  // tEXt chunks before the pixels
  std::size_t idatSize = 8192;                             // the largest IDAT chunk written
};

inline int PngChannels(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
      return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    default:
      return 4;
  }
}

// The PNG file of `f`. A misuse of libpng is a broken test: it ends the program.
inline Bytes BuildPng(const PngFields& f) {
  const int channels = PngChannels(f.colourType);
  const std::size_t rowBytes = (std::size_t(f.width) * channels * f.bitDepth + 7) / 8;
  std::vector<Bytes> rows(f.height, Bytes(rowBytes, 0));
  for (std::uint32_t y = 0; y < f.height; ++y) {
    for (std::size_t i = 0; i < std::size_t(f.width) * channels; ++i) {
      const std::uint16_t v = f.samples.at(y * std::size_t(f.width) * channels + i);
      if (f.bitDepth == 16) {
        rows[y][2 * i] = v >> 8;
        rows[y][2 * i + 1] = v & 0xFF;
      } else {
        const std::size_t bit = i * f.bitDepth;
        rows[y][bit / 8] |= static_cast<std::uint8_t>(v << (8 - f.bitDepth - bit % 8));
      }
    }
  }
  std::vector<png_bytep> rowPointers;
  for (Bytes& row : rows)
    rowPointers.push_back(row.data());

  Bytes out;
  png_structp png = png_create_write_struct(
      PNG_LIBPNG_VER_STRING, nullptr,
      [](png_structp, png_const_charp message) {
        std::fprintf(stderr, "png_builder: %s\n", message);
        std::abort();
      },
      [](png_structp, png_const_charp) {});
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, std::size_t count) {
        auto* bytes = static_cast<Bytes*>(png_get_io_ptr(p));
        bytes->insert(bytes->end(), data, data + count);
      },
      [](png_structp) {});
  png_set_compression_buffer_size(png, f.idatSize);
  png_set_IHDR(png, info, f.width, f.height, f.bitDepth, f.colourType,
               f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (Colour c : f.palette)
    palette.push_back({RedOf(c), GreenOf(c), BlueOf(c)});
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_color_16 transparent{};
  if (f.transparentColour) {
    transparent.gray = (*f.transparentColour)[0];
    transparent.red = (*f.transparentColour)[0];
    transparent.green = (*f.transparentColour)[1];
    transparent.blue = (*f.transparentColour)[2];
  }
  if (!f.paletteAlpha.empty() || f.transparentColour)
    png_set_tRNS(png, info, f.paletteAlpha.empty() ? nullptr : f.paletteAlpha.data(),
                 static_cast<int>(f.paletteAlpha.size()),
                 f.transparentColour ? &transparent : nullptr);
  std::vector<png_text> texts;
  for (const auto& [key, text] : f.texts) {
    png_text t{};
    t.compression = PNG_TEXT_COMPRESSION_NONE;
    t.key = const_cast<char*>(key.c_str());
    t.text = const_cast<char*>(text.c_str());
    texts.push_back(t);
  }
  if (!texts.empty()) png_set_text(png, info, texts.data(), static_cast<int>(texts.size()));
  png_write_info(png, info);
  png_write_image(png, rowPointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// --- Raw chunks ------------------------------------------------------------------------------

inline Bytes PngSignature() {
  return {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
}

inline void AppendU32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Appends a chunk: length, type, data and the CRC of type and data.
inline void AppendChunk(Bytes& png, const char* type, const Bytes& data) {
  AppendU32(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  AppendU32(png, static_cast<std::uint32_t>(
                     crc32(0, png.data() + typeAt, static_cast<uInt>(4 + data.size()))));
}

inline Bytes IhdrData(std::uint32_t width, std::uint32_t height, int bitDepth = 8,
                      int colourType = PNG_COLOR_TYPE_RGB_ALPHA, bool interlaced = false) {
  Bytes data;
  AppendU32(data, width);
  AppendU32(data, height);
  data.push_back(static_cast<std::uint8_t>(bitDepth));
  data.push_back(static_cast<std::uint8_t>(colourType));
  data.push_back(0);  // compression
  data.push_back(0);  // filter method
  data.push_back(interlaced ? 1 : 0);
  return data;
}

// A zlib stream of `data`; level 0 stores the data uncompressed, in stored blocks.
inline Bytes Deflated(const Bytes& data, int level = 9) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), level) != Z_OK)
    std::abort();
  out.resize(size);
  return out;
}

// Where a chunk lies in a PNG: `at` is the offset of its length field.
struct PngChunkPlace {
  std::string type;
  std::size_t at;
  std::uint32_t length;
  std::size_t crcAt() const { return at + 8 + length; }
};

// The chunks of a well-formed PNG, in file order.
inline std::vector<PngChunkPlace> PngChunks(const Bytes& png) {
  std::vector<PngChunkPlace> chunks;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length =
        (std::uint32_t(png[at]) << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    chunks.push_back({std::string(png.begin() + at + 4, png.begin() + at + 8), at, length});
    at += 12 + std::size_t(length);
  }
  return chunks;
}

}  // namespace png_builder
