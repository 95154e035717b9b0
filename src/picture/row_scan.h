// Searches along a row of 32-bit pixels in the compiler's vector types (GCC and Clang; 16 bytes,
// which every x86-64 and ARM64 processor handles natively): sixteen pixels per step as four
// vectors whose differences are combined before one test, then one by one near the answer. The
// flood fill, the copy of one raster onto another and the screen image's refresh walk whole rows
// with these.
#pragma once

#include <cstdint>
#include <cstring>

namespace row_scan {

using Four = std::uint32_t __attribute__((vector_size(16)));
constexpr int kBlock = 16;

inline Four Load(const std::uint32_t* p) {
  Four v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// True when any lane of a 16-byte vector (pixels, or the result of comparing them) is not zero.
template <typename Vector>
bool AnyLane(Vector v) {
  static_assert(sizeof v == 16);
  std::uint64_t words[2];
  std::memcpy(words, &v, sizeof words);
  return (words[0] | words[1]) != 0;
}

// Whether a block of sixteen pixels holds a lane for which `lane(k)`, the vector made from the
// block's pixels k to k + 3, is not zero.
template <typename Lane>
bool BlockHas(Lane lane) {
  return AnyLane(lane(0) | lane(4) | lane(8) | lane(12));
}

// The first x in [x, end) where a[x] != b[x], or end.
inline int FirstDifference(const std::uint32_t* a, const std::uint32_t* b, int x, int end) {
  for (; x + kBlock <= end; x += kBlock) {
    const auto differs = [&](int k) { return Load(a + x + k) ^ Load(b + x + k); };
    if (BlockHas(differs)) break;
  }
  while (x < end && a[x] == b[x])
    ++x;
  return x;
}

// One past the last x in [begin, end) where a[x] != b[x], or begin.
inline int EndOfDifferences(const std::uint32_t* a, const std::uint32_t* b, int begin, int end) {
  for (; end - kBlock >= begin; end -= kBlock) {
    const int x = end - kBlock;
    const auto differs = [&](int k) { return Load(a + x + k) ^ Load(b + x + k); };
    if (BlockHas(differs)) break;
  }
  while (end > begin && a[end - 1] == b[end - 1])
    --end;
  return end;
}

// The first x in [x, end) where line[x] is not `value`, or end.
inline int EndOfRun(const std::uint32_t* line, int x, int end, std::uint32_t value) {
  for (; x + kBlock <= end; x += kBlock) {
    const auto other = [&](int k) { return Load(line + x + k) ^ value; };
    if (BlockHas(other)) break;
  }
  while (x < end && line[x] == value)
    ++x;
  return x;
}

// The start of the run of `value` that ends at x - 1, going back no further than begin.
inline int StartOfRun(const std::uint32_t* line, int x, int begin, std::uint32_t value) {
  for (; x - kBlock >= begin; x -= kBlock) {
    const int from = x - kBlock;
    const auto other = [&](int k) { return Load(line + from + k) ^ value; };
    if (BlockHas(other)) break;
  }
  while (x > begin && line[x - 1] == value)
    --x;
  return x;
}

// The first x in [x, end) where line[x] is `value`, or end.
inline int NextOf(const std::uint32_t* line, int x, int end, std::uint32_t value) {
  for (; x + kBlock <= end; x += kBlock) {
    const auto same = [&](int k) { return Load(line + x + k) == value; };
    if (BlockHas(same)) break;
  }
  while (x < end && line[x] != value)
    ++x;
  return x;
}

}  // namespace row_scan
