// The platform values: the display's colour count from the screen's depth, and the values a test
// may fix.
#include "platform/system_metrics.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemMetrics, DisplayColourCountFollowsTheBitsTheScreenStoresAPixelIn) {
  const struct {
    int depth;
    int storedBits;
    std::uint16_t colourCount;
  } cases[] = {
      {1, 1, 2},   {4, 8, 256}, {8, 8, 256}, {15, 16, 0},
      {16, 16, 0}, {24, 32, 1}, {30, 32, 1}, {32, 32, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StoredBitsPerPixel(c.depth), c.storedBits) << c.depth;
    EXPECT_EQ(DisplayColourCountOfBits(StoredBitsPerPixel(c.depth)), c.colourCount) << c.depth;
  }
}

// The display colour count's own rule, for every number of bits it names.
TEST(SystemMetrics, DisplayColourCountOfBitsIsTwoToTheBitsKeptToSixteenBitsAndZeroForTwentyFour) {
  const struct {
    int bits;
    std::uint16_t colourCount;
  } cases[] = {{1, 2},  {4, 16}, {8, 256}, {15, 32768}, {16, 0},
               {24, 0}, {31, 0}, {32, 1},  {33, 2},     {65536 + 4, 16}};
  for (const auto& c : cases)
    EXPECT_EQ(DisplayColourCountOfBits(c.bits), c.colourCount) << c.bits;
}

// The offscreen screen of the tests stores 32 bits a pixel; a test may fix another count.
TEST(SystemMetrics, TheScreenGivesTrueColourUnlessATestFixesAnother) {
  EXPECT_EQ(DisplayColourCount(), kTrueColourDisplay);
  {
    SystemMetrics metrics;
    metrics.displayColourCount = 16;
    const ScopedSystemMetrics sixteenColours(metrics);
    EXPECT_EQ(DisplayColourCount(), 16);
  }
  EXPECT_EQ(DisplayColourCount(), kTrueColourDisplay);
}

}  // namespace
